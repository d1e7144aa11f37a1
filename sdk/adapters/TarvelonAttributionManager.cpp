/*
 * Wraps the attribution SDK: builds its start configuration, turns the core's calls into SDK
 * records, and feeds results back. Data returns by two asynchronous routes, the
 * attribution-changed callback and the id request, and both write into the TarvelonCore singleton,
 * looked up when the answer arrives. The handlers on those routes are static and take the SDK as
 * an argument, so they do not depend on the adapter still being alive.
 */
#include "sdk/adapters/TarvelonAttributionManager.h"

#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"

namespace {

void Called(const char* operation) {
    TarvelonLog::Log(TarvelonAttributionManager::kTag, std::string(operation) + " is Called");
}

// The sharing options are sent as text, so booleans become "1" and "0".
const char* Flag(bool value) {
    return value ? "1" : "0";
}

}  // namespace

TarvelonAttributionManager::TarvelonAttributionManager(std::shared_ptr<IAttributionSdk> sdk)
    : sdk_(std::move(sdk)) {}

void TarvelonAttributionManager::InitAttribution(
    const std::string& appToken, bool isCvUpdateServiceEnabled,
    std::function<void(const std::string&)> deepLinkCallback, bool isLowerThanIos145) {
    Called("InitAttribution");
    if (appToken.empty()) {
        TarvelonLog::LogError(AdapterName(), "Attribution app token is missing");
        return;
    }
    const TarvelonThirdPartyIds& ids = TarvelonSettings::Get().ids;
    AttributionConfig config;
    config.appToken = ids.attributionAppToken;
    config.environment = "production";
    // The callback is handed to the SDK itself, so it holds only a weak pointer; a strong one
    // stored there would make the SDK keep itself alive.
    config.onAttributionChanged = [sdk = std::weak_ptr(sdk_)](const AttributionInfo& info) {
        if (auto live = sdk.lock()) OnAttributionChanged(*live, info);
    };
    config.appEventsAppId = ids.appEventsAppId;
    config.launchDeferredDeeplink = true;
    config.onDeferredDeeplink = std::move(deepLinkCallback);
    // Ad-network attribution is switched off only when the system is not below iOS 14.5 and the
    // remote service is enabled. With isLowerThanIos145 false and the service true the result is
    // true; any other pair gives false.
    config.adNetworkAttributionDisabled = !isLowerThanIos145 && isCvUpdateServiceEnabled;
    sdk_->Start(config);
    // Reported after Start has been called, and skipped when there is no core or no publishing
    // adapter is registered.
    if (TarvelonCore* core = TarvelonCore::Instance(); core && core->hexarPublishingAdapter)
        core->hexarPublishingAdapter->LogAttributionInitializedEvent();
}

void TarvelonAttributionManager::OnAttributionChanged(IAttributionSdk& sdk,
                                                      const AttributionInfo& attribution) {
    // Asks for the id on each attribution change, which also refreshes the core's copy through
    // RequestAdid. Going there directly avoids a "GetAdid is Called" log line for a call nobody
    // made.
    RequestAdid(sdk,
                [](const std::string& id) { TarvelonLog::Log(kTag, "Attribution id: " + id); });
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    core->networkName = attribution.network;
    core->campaignName = attribution.campaign;
    core->adGroupName = attribution.adGroup;
    core->creativeName = attribution.creative;
    // The cost is optional. When it is absent the core keeps its earlier value, whereas the four
    // names above are overwritten each time.
    if (attribution.costAmount) core->uaCost = *attribution.costAmount;
}

void TarvelonAttributionManager::GetAdid(std::function<void(const std::string&)> callback) {
    Called("GetAdid");
    RequestAdid(*sdk_, std::move(callback));
}

void TarvelonAttributionManager::RequestAdid(IAttributionSdk& sdk,
                                             std::function<void(const std::string&)> callback) {
    sdk.GetAdid([callback = std::move(callback)](const std::string& id) {
        // The core gets the id before the caller's callback runs, so that callback can already
        // rely on the core's copy. The callback may be empty; the id is stored all the same.
        if (TarvelonCore* core = TarvelonCore::Instance()) core->SetAttributionId(id);
        if (callback) callback(id);
    });
}

void TarvelonAttributionManager::TrackAttributionEvent(const std::string& token) {
    Called("TrackAttributionEvent");
    // No revenue and an empty currency: a plain milestone carries nothing but its token.
    sdk_->TrackEvent({token, std::nullopt, ""});
}

void TarvelonAttributionManager::TrackPurchaseRevenue(const std::string& token, double revenue,
                                                      const std::string& currency) {
    Called("TrackPurchaseRevenue");
    sdk_->TrackEvent({token, revenue, currency});
}

void TarvelonAttributionManager::SetTrackThirdPartySharing(bool isEea, bool adPersonalizationStatus,
                                                           bool adUserDataStatus) {
    Called("SetTrackThirdPartySharing");
    ThirdPartySharing sharing;
    // Each entry is a partner, a key and a flag. For a player in the EEA who refuses
    // personalisation but allows user data, this sends eea "1", ad_personalization "0" and
    // ad_user_data "1".
    sharing.granularOptions = {{"google_dma", "eea", Flag(isEea)},
                               {"google_dma", "ad_personalization", Flag(adPersonalizationStatus)},
                               {"google_dma", "ad_user_data", Flag(adUserDataStatus)}};
    sdk_->TrackThirdPartySharing(sharing);
}

void TarvelonAttributionManager::SetTrackThirdPartySharing(bool isEea) {
    // Without separate choices both ad signals count as granted. The log line comes from the
    // overload called here.
    SetTrackThirdPartySharing(isEea, true, true);
}

void TarvelonAttributionManager::SetTrackThirdPartySharingForCcpa(bool enabled) {
    Called("SetTrackThirdPartySharingForCcpa");
    ThirdPartySharing sharing;
    // Sets just the overall switch and adds no granular options, unlike the EEA variant above.
    sharing.enabled = enabled;
    sdk_->TrackThirdPartySharing(sharing);
}

std::string TarvelonAttributionManager::OtherMediationRevenueSource() const {
    Called("OtherMediationRevenueSource");
    return IAttributionSdk::kSourceOtherMediation;
}

std::string TarvelonAttributionManager::MediationRevenueSource() const {
    Called("MediationRevenueSource");
    return IAttributionSdk::kSourceMendora;
}

void TarvelonAttributionManager::TrackAdRevenue(
    const std::string& source, double revenue, const std::string& currency,
    const std::string& network, const std::string& unit, const std::string& placement,
    const std::string& format, const std::string& adUnitId,
    const std::optional<std::map<std::string, std::string>>& extraParams) {
    Called("TrackAdRevenue");
    AdRevenue record;
    record.source = source;
    record.revenue = revenue;
    record.currency = currency;
    record.network = network;
    record.unit = unit;
    record.placement = placement;
    // Empty format and unit id are left out rather than sent as blank parameters.
    if (!format.empty()) record.partnerParameters.emplace_back("ad_format", format);
    if (!adUnitId.empty()) record.partnerParameters.emplace_back("ad_unit_id", adUnitId);
    // Extra parameters go to the callback list, not to the partner list used for the format and
    // unit id. A missing map adds nothing.
    if (extraParams)
        for (const auto& [key, value] : *extraParams)
            record.callbackParameters.emplace_back(key, value);
    sdk_->TrackAdRevenue(record);
}

void TarvelonAttributionManager::AddSessionCallbackParameter(const std::string& key,
                                                             const std::string& value) {
    Called("AddSessionCallbackParameter");
    sdk_->AddGlobalCallbackParameter(key, value);
}
