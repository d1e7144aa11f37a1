/*
 * Collects the ad figures for the summary from the ad wrapper, the simulated network and the
 * rewarded buttons' grant counts. A missing wrapper or network gives false or zero and drops no
 * key, so readers find the same top-level keys in either case.
 */
#include "app/AdSummary.h"

#include <memory>

#include "ads/RewardedAdButtonBase.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/ads/SimulatedMediationSdk.h"

namespace app {

void AddAdSummaryFields(nlohmann::ordered_json& summary) {
    const QLAdvertisementManager* wrapper = QLAdvertisementManager::Live();
    summary["adsInitialized"] = wrapper != nullptr && wrapper->HasAnnouncedReadiness();
    // The cast gives null when another kind of SDK is installed, and the request count is then 0.
    const auto network = std::dynamic_pointer_cast<engine::SimulatedMediationSdk>(
        engine::MediationSdk::CurrentShared());
    summary["adLoadRequests"] = network ? network->LoadRequests() : 0;
    summary["bannerShown"] = wrapper != nullptr && wrapper->IsBannerShown();
    summary["adsLoaded"] = wrapper != nullptr ? wrapper->AdsLoaded() : 0;
    summary["adLoadFailures"] = wrapper != nullptr ? wrapper->AdLoadFailures() : 0;
    summary["interstitialsShown"] = wrapper != nullptr ? wrapper->InterstitialsShown() : 0;
    summary["rewardedWatched"] = wrapper != nullptr ? wrapper->RewardedFinished() : 0;
    summary["rewardedReplacements"] = wrapper != nullptr ? wrapper->RewardedReplacements() : 0;
    summary["adImpressionsPaid"] = wrapper != nullptr ? wrapper->AdImpressionsPaid() : 0;
    summary["adRevenue"] = wrapper != nullptr ? wrapper->AdRevenue() : 0.0;
    // Created explicitly as an object so that a run without grants shows {} and not null.
    nlohmann::ordered_json grants = nlohmann::ordered_json::object();
    for (const auto& [button, count] : RewardedAdButtonBase::Grants()) grants[button] = count;
    summary["rewardedGrants"] = grants;
}

}  // namespace app
