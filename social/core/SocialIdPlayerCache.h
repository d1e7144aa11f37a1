#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "social/core/GenericResponseOps.h"
#include "social/core/Player.h"

// Other players' records by social id, kept for the life of the social
// client; entries are added or replaced, never removed.
class SocialIdPlayerCache : public GenericResponseOps {
public:
    using PlayerCallback = std::function<void(const TarvelonSocial::Model::Player&)>;

    // Unless `forceRefresh`, a cached record reaches `onResponse` before the
    // call returns. Otherwise the backend is asked: an HTTP error status
    // reaches `onFailed` with the error body's message, no answer (logged)
    // or an answer without a record reaches `onError`.
    void GetPlayer(const std::string& socialId, PlayerCallback onResponse, ErrorCallback onFailed,
                   ErrorCallback onError, bool forceRefresh);

    // The cached record, or null.
    const TarvelonSocial::Model::Player* Find(const std::string& socialId) const;

private:
    std::unordered_map<std::string, TarvelonSocial::Model::Player> players_;
};
