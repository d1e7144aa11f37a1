// The wrapper's paid-impression reports: handed from the payer's thread to
// the main thread, then to attribution, the revenue forwarder, lifetime
// value, analytics, app events and the parent-firm publishing service.

#include <map>
#include <string>

#include "ads/wrapper/AdRemoteKeys.h"
#include "ads/wrapper/ImpressionRevenue.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "ads/wrapper/RevenueForwardingUtils.h"
#include "sdk/ITarvelonAdapter.h"
#include "sdk/TarvelonLog.h"
#include "sdk/events/LtvManager.h"

namespace {

// Turns one paid impression into the reports that each connected service expects. The ad format
// decides which ad record supplies the id and placement, with a rewarded replacement taking them
// from its own impression record. The session totals are updated first; everything after them
// depends on the attribution adapter, and the remaining adapters are each skipped when absent.
constexpr const char* kEventsTag = "QLADS-EVENTS";

}  // namespace

// Fetched on first use, so the threshold and percentage are read from the remote values once, and
// later changes do not pass through here. The pointer refers to the shared instance and is not
// owned.
RevenueForwardingUtils& QLAdvertisementManager::RevenueForwarder() {
    if (_revenueForwardingUtils == nullptr)
        _revenueForwardingUtils = &RevenueForwardingUtils::GetInstance(
            ReadRemote(AdRemoteKeys::RevenueForwardingThreshold),
            ReadRemote(AdRemoteKeys::RevenueForwardingFrequencyPercentage));
    return *_revenueForwardingUtils;
}

void QLAdvertisementManager::OnImpressionTrackedEvent(const engine::MediationAdInfo& adInfo,
                                                      const char* adFormat) {
    // Any thread: only the hand-over happens here. The queued report finds
    // the live wrapper when it runs.
    ExecuteOnMainThread([adInfo, adFormat] {
        if (QLAdvertisementManager* live = Live()) live->LogRevenue(adInfo, adFormat);
    });
}

void QLAdvertisementManager::LogRevenue(const engine::MediationAdInfo& adInfo,
                                        const std::string& adFormat) {
    TarvelonLog::Log(kEventsTag, "LogRevenue: " + adFormat + " " + adInfo.ToString());
    ++adImpressionsPaid_;
    adRevenue_ += adInfo.revenue;
    // Without attribution nothing below runs, including the forwarder, lifetime value and the
    // other adapters. The two totals above have counted the impression by then.
    if (!attributionAdapter_) return;

    const std::string& unitId = adInfo.adUnitIdentifier;
    std::map<std::string, std::string> extra{{"ad_format", adFormat},
                                             {"network_placement", adInfo.networkPlacement},
                                             {"creative_id", adInfo.creativeIdentifier}};
    if (adFormat == ImpressionRevenue::RewardedVideo) {
        const QuilloRewardedAd& record = _quilloRewardedAd.Impression();
        extra["ad_uuid"] = record.adUuid;
        extra["ad_placement_category"] = record._category;
        extra["ad_placement_source"] = record._source;
        extra["ad_placement_item"] = record._item;
    } else if (adFormat == ImpressionRevenue::Fullscreen && _activeReplacementImpression &&
               _activeReplacementImpression->adUnitId == unitId) {
        const ReplacementImpression& replacement = *_activeReplacementImpression;
        extra["is_rewarded_replacement"] = "true";
        extra["replacement_reason"] = replacement.reason;
        extra["ad_uuid"] = replacement.adUuid;
        extra["ad_placement_category"] = replacement.category;
        extra["ad_placement_source"] = replacement.source;
        extra["ad_placement_item"] = replacement.item;
    } else if (adFormat == ImpressionRevenue::Fullscreen) {
        const QuilloInterstitialAd& record = _quilloInterstitialAd.Impression();
        extra["ad_uuid"] = record.adUuid;
        extra["ad_placement_source"] = record._source;
    }

    attributionAdapter_->TrackAdRevenue(
        attributionAdapter_->MediationRevenueSource(), adInfo.revenue, ImpressionRevenue::Currency,
        adInfo.networkName, unitId, adInfo.placement, adInfo.format, unitId, extra);
    RevenueForwarder().UpdateRevenue(adInfo);
    // Lifetime value and app events receive the revenue narrowed to float, while attribution gets
    // the unrounded value.
    if (_ltvManager) _ltvManager->UpdateRevenue(static_cast<float>(adInfo.revenue));

    if (crashAnalyticsAdapter_) {
        const AdapterParameters parameters{
            {"ad_platform", std::string(ImpressionRevenue::AdPlatform)},
            {"ad_source", adInfo.networkName},
            {"ad_unit_name", unitId},
            {"ad_format", adFormat},
            {"value", adInfo.revenue},
            {"currency", std::string(ImpressionRevenue::Currency)}};
        // Both events carry the same parameters and differ only in name, so a change to the list
        // reaches both.
        crashAnalyticsAdapter_->LogEvent(ImpressionRevenue::AdImpressionEvent, parameters);
        crashAnalyticsAdapter_->LogEvent(ImpressionRevenue::CustomAdImpressionEvent, parameters);
    }
    if (appEventsAdapter_)
        appEventsAdapter_->LogAdImpression(static_cast<float>(adInfo.revenue),
                                           ImpressionRevenue::Currency);
    if (hexarPublishingAdapter_) {
        // Stays empty for a format that is neither full-screen nor rewarded video.
        std::optional<std::string> impressionId;
        if (adFormat == ImpressionRevenue::Fullscreen)
            impressionId = _quilloInterstitialAd.adUuid;
        else if (adFormat == ImpressionRevenue::RewardedVideo)
            impressionId = _quilloRewardedAd.adUuid;
        hexarPublishingAdapter_->LogAdImpressionEvent(
            unitId, impressionId, ImpressionRevenue::HXAdFormatOf(adFormat), adInfo.networkName,
            adInfo.networkPlacement, adInfo.revenue, adInfo.revenuePrecision);
    }
}
