#pragma once

#include <functional>
#include <string>

#include "social/core/GenericResponseOps.h"
#include "social/core/Player.h"

// The own record's requests.
class SocialOps : public GenericResponseOps {
public:
    using AnswerCallback = std::function<void(const GenericResponse<TarvelonSocial::Model::Player>&)>;

    // `onFailed` hears an HTTP error status as the error body's message,
    // `onError` a missing answer.
    void FetchPlayer(int timeoutSeconds, AnswerCallback onAnswer, ErrorCallback onFailed,
                     ErrorCallback onError) const;
    void SavePlayer(const TarvelonSocial::Model::Player& player, AnswerCallback onAnswer,
                    ErrorCallback onFailed, ErrorCallback onError) const;
};
