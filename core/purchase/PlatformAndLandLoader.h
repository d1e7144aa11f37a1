#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/JsonRead.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class NewPlatformUnlock;

// The remote document "PlatformExtendLimit": how many extension parts each
// platform may have (0: as many as the platform's scene describes).
struct PlatformExtendLimitRemoteConfig {
    int burgerExtendLimit = 0;
    int cafeExtendLimit = 0;
    int sushiExtendLimit = 0;
    int pizzaExtendLimit = 0;
    int bbqExtendLimit = 0;
    int fishExtendLimit = 0;
    int veganExtendLimit = 0;
    int wineExtendLimit = 0;
    int cafe2ExtendLimit = 0;
    int bakeryExtendLimit = 0;
};
ENGINE_JSON_RECORD(PlatformExtendLimitRemoteConfig, burgerExtendLimit, cafeExtendLimit,
                   sushiExtendLimit, pizzaExtendLimit, bbqExtendLimit, fishExtendLimit,
                   veganExtendLimit, wineExtendLimit, cafe2ExtendLimit, bakeryExtendLimit)

// An element of the remote list "LevelBasedExtendCounts".
struct LevelBasedExtendCounts {
    std::string platformType;  // a PlatformType name, compared exactly
    int extendCount = 0;
};
ENGINE_JSON_RECORD(LevelBasedExtendCounts, platformType, extendCount)

// Re-opens, when the gameplay scene starts, the platforms bought in earlier
// runs: no payment, no events, no effects. Also answers how many extension
// parts a platform may have.
class PlatformAndLandLoader : public engine::Component {
public:
    // The pay tiles in the order they are re-opened (scene value).
    std::vector<engine::Ref<NewPlatformUnlock>> platformUnlocks;
    // Seconds of game time.
    float firstPlatformUnlockDelay = 1.2f;
    float platformUnlockBetweenDelay = 1.0f;
    // After the first tile, when it was re-opened.
    static constexpr float AfterFirstPlatformDelay = 0.2f;
    // Land-based levels without a remote count.
    static constexpr int DefaultLevelBasedExtendCount = 7;

    void Start() override;

    // "PlatformExtendLimit"'s field for the type; 0 without the document or
    // for a type without a field.
    static int GetRemoteConfigForExtendLimit(PlatformType type);
    // The first "LevelBasedExtendCounts" element naming the type, else 7.
    static int GetLevelBasedExtendCount(PlatformType type);

private:
    engine::Routine Reactivate();
};
