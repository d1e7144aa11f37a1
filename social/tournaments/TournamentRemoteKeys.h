#pragma once

#include <cstdint>

#include "sdk/RemoteConfig.h"

// The tournament client's remote keys.
namespace TournamentRemoteKeys {
// Whole seconds, read at each request.
inline constexpr RemoteConfigKey<std::int32_t> BaseTimeout{"tournament_base_timeout", 30};
inline constexpr RemoteConfigKey<std::int32_t> HealthCheckTimeout{"tournament_health_check_timeout",
                                                                  5};
inline constexpr RemoteConfigKey<std::int32_t> AddScoreTimeout{"tournament_add_score_timeout", 5};
inline constexpr RemoteConfigKey<std::int32_t> AddScoresTimeout{"tournament_add_scores_timeout", 5};
// Seconds of real time between refreshes, read once when the manager starts.
inline constexpr RemoteConfigKey<float> UpdateInterval{"tournament_update_interval", 30.0f};
inline constexpr RemoteConfigKey<float> EndingSoonUpdateInterval{
    "tournament_ending_soon_update_interval", 5.0f};
}  // namespace TournamentRemoteKeys
