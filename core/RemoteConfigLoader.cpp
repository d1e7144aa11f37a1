/*
 * Sets the time scale from remote configuration on Start and fetches typed documents on request; a
 * document that is absent or unreadable comes back as an empty optional for the caller to handle.
 */
#include "core/RemoteConfigLoader.h"

#include "core/RemoteConfigUtils.h"
#include "platform/Math.h"
#include "platform/Time.h"

void RemoteConfigLoader::Start() {
    SetGameSpeed();
}

void RemoteConfigLoader::SetGameSpeed() {
    const float speed = RemoteConfigUtils::GetRemoteFloatValue("GameSpeed", 1.0f);
    // A remote 0 becomes 0.1, so it cannot stop the game's time, and a remote 5 becomes 2.
    engine::Time::timeScale = engine::Mathf::Clamp(speed, MinGameSpeed, MaxGameSpeed);
}

std::optional<CustomerConfig> RemoteConfigLoader::GetCustomerConfig() {
    return RemoteConfigUtils::GetRemoteJSONValue<CustomerConfig>("CustomerConfig");
}

std::optional<std::vector<RivalPlatformRemoteConfig>>
RemoteConfigLoader::GetRivalPlatformsRemoteConfig() {
    return RemoteConfigUtils::GetRemoteJSONValue<std::vector<RivalPlatformRemoteConfig>>(
        "RivalPlatformSettings");
}

std::optional<BurgerFirstTablesPricing> RemoteConfigLoader::GetBurgerFirstTablesPricing() {
    return RemoteConfigUtils::GetRemoteJSONValue<BurgerFirstTablesPricing>(
        "BurgerFirstTablesPricing");
}
