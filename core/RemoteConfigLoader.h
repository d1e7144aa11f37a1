#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RivalPlatformRemoteConfig.h"
#include "platform/Component.h"
#include "platform/JsonRead.h"

// The remote document "CustomerConfig": how long seated customers wait, in seconds.
struct CustomerConfig {
    float waitBeforeEatMinSeconds = 0.0f;
    float waitBeforeEatMaxSeconds = 0.0f;
    float waitAfterEatBeforeFeedbackSeconds = 0.0f;
    float waitAfterFeedbackBeforeLeaveSeconds = 0.0f;
};
ENGINE_JSON_RECORD(CustomerConfig, waitBeforeEatMinSeconds, waitBeforeEatMaxSeconds,
                   waitAfterEatBeforeFeedbackSeconds, waitAfterFeedbackBeforeLeaveSeconds)

// The remote document "BurgerFirstTablesPricing": the prices of the first two Burger tables.
struct BurgerFirstTablesPricing {
    int firstTablePrice = 0;
    int secondTablePrice = 0;
};
ENGINE_JSON_RECORD(BurgerFirstTablesPricing, firstTablePrice, secondTablePrice)

// Applies the remote game speed when a gameplay scene starts, and serves a
// few remote documents that have no owner of their own.
class RemoteConfigLoader : public engine::Component {
public:
    static constexpr float MinGameSpeed = 0.1f;
    static constexpr float MaxGameSpeed = 2.0f;

    // The game's time scale = remote "GameSpeed" (default 1) clamped to 0.1 .. 2.
    static void SetGameSpeed();

    static std::optional<CustomerConfig> GetCustomerConfig();
    static std::optional<std::vector<RivalPlatformRemoteConfig>> GetRivalPlatformsRemoteConfig();
    static std::optional<BurgerFirstTablesPricing> GetBurgerFirstTablesPricing();

    void Start() override;
};
