#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "social/boards/LeaderboardRecords.h"
#include "social/core/SocialOps.h"

// The leaderboard's requests, signed POSTs on the SDK core without a time-out
// of their own. `onFailed` hears an HTTP error status as the error body's
// message, `onError` a missing answer.
class LeaderboardOps : public SocialOps {
public:
    using RowCallback =
        std::function<void(const GenericResponse<TarvelonSocial::Model::BoardPlayer>&)>;
    using BoardCallback =
        std::function<void(const GenericResponse<TarvelonSocial::Model::LeaderboardContainer>&)>;

    // The own row.
    void GetScore(std::int32_t leaderboardId, RowCallback onAnswer, ErrorCallback onFailed,
                  ErrorCallback onError) const;
    void GetLeaderboard(std::int32_t leaderboardId, BoardCallback onAnswer, ErrorCallback onFailed,
                        ErrorCallback onError) const;
    // `operation` "set" or "incr".
    void UpdateScore(const TarvelonSocial::Model::BoardPlayer& boardPlayer,
                     std::int32_t leaderboardId, const std::string& operation, std::int32_t score,
                     RowCallback onAnswer, ErrorCallback onFailed, ErrorCallback onError) const;
};
