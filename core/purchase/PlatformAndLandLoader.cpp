/*
 * Brings back earlier purchases one at a time through a coroutine, so that the platforms do not
 * all open in the same frame. A tile counts as bought when its save key exists, and it is opened
 * through the silent form of Activate. The two static lookups are independent of this and read
 * their remote document on every call.
 */
#include "core/purchase/PlatformAndLandLoader.h"

#include <optional>

#include "core/RemoteConfigUtils.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "platform/SaveFile.h"

namespace {

// An unset tile reference counts as not bought, so gaps in the list are skipped.
bool WasBought(const engine::Ref<NewPlatformUnlock>& tile) {
    return tile && engine::SaveFile().KeyExists(tile->GetSaveKey());
}

}  // namespace

void PlatformAndLandLoader::Start() {
    StartCoroutine(Reactivate());
}

engine::Routine PlatformAndLandLoader::Reactivate() {
    co_await engine::WaitForSeconds(firstPlatformUnlockDelay);
    if (platformUnlocks.empty()) co_return;
    // The first tile is followed by a shorter pause than the others. If tiles 0, 2 and 3 of four
    // were bought, they open at about 1.2, 1.4 and 2.4 seconds; tile 1 adds no wait.
    if (WasBought(platformUnlocks[0])) {
        platformUnlocks[0]->Activate(false);
        co_await engine::WaitForSeconds(AfterFirstPlatformDelay);
    }
    for (std::size_t i = 1; i < platformUnlocks.size(); ++i) {
        if (!WasBought(platformUnlocks[i])) continue;
        // Does nothing if the player bought this tile during the waits, because Open refuses a
        // second opening.
        platformUnlocks[i]->Activate(false);
        co_await engine::WaitForSeconds(platformUnlockBetweenDelay);
    }
}

int PlatformAndLandLoader::GetRemoteConfigForExtendLimit(PlatformType type) {
    std::optional<PlatformExtendLimitRemoteConfig> limits =
        RemoteConfigUtils::GetRemoteJSONValue<PlatformExtendLimitRemoteConfig>(
            "PlatformExtendLimit");
    if (!limits) return 0;
    switch (type) {
        case PlatformType::Burger:
            return limits->burgerExtendLimit;
        case PlatformType::Cafe:
            return limits->cafeExtendLimit;
        case PlatformType::Sushi:
            return limits->sushiExtendLimit;
        case PlatformType::Pizza:
            return limits->pizzaExtendLimit;
        case PlatformType::BBQ:
            return limits->bbqExtendLimit;
        case PlatformType::Fish:
            return limits->fishExtendLimit;
        case PlatformType::Vegan:
            return limits->veganExtendLimit;
        case PlatformType::Wine:
            return limits->wineExtendLimit;
        case PlatformType::Cafe2:
            return limits->cafe2ExtendLimit;
        case PlatformType::Bakery:
            return limits->bakeryExtendLimit;
        // A new platform type ends up here until it gets both a field and a case.
        default:
            return 0;
    }
}

// Names must match exactly, and the first match wins: with Cafe listed as 3 and again as 5, Cafe
// gets 3 and an unlisted Burger gets 7. The count is returned without a range check.
int PlatformAndLandLoader::GetLevelBasedExtendCount(PlatformType type) {
    std::optional<std::vector<LevelBasedExtendCounts>> counts =
        RemoteConfigUtils::GetRemoteJSONValue<std::vector<LevelBasedExtendCounts>>(
            "LevelBasedExtendCounts");
    if (!counts) return DefaultLevelBasedExtendCount;
    const std::string name = EnumName(type);
    for (const LevelBasedExtendCounts& entry : *counts)
        if (entry.platformType == name) return entry.extendCount;
    return DefaultLevelBasedExtendCount;
}
