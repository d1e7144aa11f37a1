#include "app/AdSummary.h"

#include <memory>

#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/ads/SimulatedMediationSdk.h"

namespace app {

void AddAdSummaryFields(nlohmann::ordered_json& summary) {
    const QLAdvertisementManager* wrapper = QLAdvertisementManager::Live();
    summary["adsInitialized"] = wrapper != nullptr && wrapper->HasAnnouncedReadiness();
    const auto network = std::dynamic_pointer_cast<engine::SimulatedMediationSdk>(
        engine::MediationSdk::CurrentShared());
    summary["adLoadRequests"] = network ? network->LoadRequests() : 0;
    summary["bannerShown"] = wrapper != nullptr && wrapper->IsBannerShown();
    summary["adsLoaded"] = wrapper != nullptr ? wrapper->AdsLoaded() : 0;
    summary["adLoadFailures"] = wrapper != nullptr ? wrapper->AdLoadFailures() : 0;
}

}  // namespace app
