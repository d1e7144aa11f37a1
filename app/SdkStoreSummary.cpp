#include "app/SdkStoreSummary.h"

#include "sdk/TarvelonCore.h"
#include "sdk/store/TarvelonStorageManager.h"

namespace app {

void AddSdkStoreSummaryFields(nlohmann::ordered_json& summary) {
    const TarvelonCore* sdk = TarvelonCore::Instance();
    if (!sdk) return;
    summary["sdkStorageVersion"] = TarvelonStorageManager::GetInstance().LoadedStorage().version;
    summary["sdkPendingCollectibles"] = sdk->PendingCollectibleCount();
}

}  // namespace app
