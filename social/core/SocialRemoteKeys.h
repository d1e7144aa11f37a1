#pragma once

#include <cstdint>

#include "sdk/RemoteConfig.h"

// The social client's remote keys, read at the moment of use.
namespace SocialRemoteKeys {
// Seconds.
inline constexpr RemoteConfigKey<std::int32_t> PlayerTimeout{"social_player_timeout", 5};
inline constexpr RemoteConfigKey<bool> TeamChatEnabled{"tarvelon_team_chat_enabled", false};
inline constexpr RemoteConfigKey<bool> ChatEnabled = SdkRemoteKeys::ChatEnabled;
}  // namespace SocialRemoteKeys
