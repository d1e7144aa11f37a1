/*
 * Copies a few figures from the running SDK core, its storage manager and its live-ops adapter
 * into the JSON summary, adding nothing when there is no core.
 */
#include "app/SdkStoreSummary.h"

#include "sdk/TarvelonCore.h"
#include "sdk/store/TarvelonLiveOpsManager.h"
#include "sdk/store/TarvelonStorageManager.h"

namespace app {

void AddSdkStoreSummaryFields(nlohmann::ordered_json& summary) {
    const TarvelonCore* sdk = TarvelonCore::Instance();
    if (!sdk) return;
    summary["sdkStorageVersion"] = TarvelonStorageManager::GetInstance().LoadedStorage().version;
    summary["sdkPendingCollectibles"] = sdk->PendingCollectibleCount();
    // The cast gives null for a missing adapter or one of another type, which reports false below.
    const auto* liveOps = dynamic_cast<const TarvelonLiveOpsManager*>(sdk->liveOpsAdapter.get());
    summary["sdkOfferAssetsReady"] = liveOps != nullptr && liveOps->isOfferAssetsReady;
}

}  // namespace app
