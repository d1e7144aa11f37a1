/*
 * Builds the records that go out with ad events and writes them as JSON text. The factory
 * functions fill in what the SDK or the request knows and leave the other members without a value;
 * callers may add to the record before ConvertToJson turns it into text. The helpers OrNull and
 * IfSet decide whether a member without a value appears as null or is left out.
 */
#include "ads/wrapper/Ilrd.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace {

// Keeps the key in the text with null, so a reader finds these fields in every record that is
// written.
template <class T>
nlohmann::ordered_json OrNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Leaves the key out altogether when there is no value, which a reader can tell apart from a
// written null.
template <class T>
void IfSet(nlohmann::ordered_json& json, const char* name, const std::optional<T>& value) {
    if (value) json[name] = *value;
}

}  // namespace

Ilrd Ilrd::CreateIlrd(const engine::MediationAdInfo* adInfo, const std::string& adFormat,
                      std::int32_t cycleId, bool isUsedEcpm) {
    Ilrd record;
    // Leaves before the format and cycle are set, so the record has cycle 0 and no format,
    // whatever the caller passed.
    if (adInfo == nullptr) return record;
    record.networkName = adInfo->networkName;
    record.adUnitId = adInfo->adUnitIdentifier;
    record.placement = adInfo->placement;
    record.networkPlacement = adInfo->networkPlacement;
    record.creativeId = adInfo->creativeIdentifier;
    record.adFormat = adFormat;
    record.cycleId = cycleId;
    // Exactly one of the two is filled: revenue 0.012 gives eCPM 12 and a null revenue, or revenue
    // 0.012 and a null eCPM.
    if (isUsedEcpm)
        record.eCPM = adInfo->revenue * 1000.0;
    else
        record.revenue = adInfo->revenue;
    return record;
}

Ilrd Ilrd::CreateIlrd(const std::string& adUnitId, const std::string& adFormat,
                      std::int32_t cycleId) {
    Ilrd record;
    record.adUnitId = adUnitId;
    record.adFormat = adFormat;
    record.cycleId = cycleId;
    return record;
}

Ilrd Ilrd::CreateError(const engine::MediationErrorInfo* errorInfo, const std::string& adUnitId,
                       const std::string& adFormat, std::int32_t cycleId) {
    if (errorInfo == nullptr) return {};
    Ilrd record = CreateIlrd(adUnitId, adFormat, cycleId);
    record.errorMessage = errorInfo->message;
    record.adLoadFailInfo = errorInfo->adLoadFailureInfo;
    return record;
}

std::string Ilrd::ConvertToJson(const Ilrd& r) {
    try {
        // The ordered type keeps keys in the order they are assigned, where the plain json type
        // would sort them by name. Moving a line below therefore changes the text sent.
        nlohmann::ordered_json json;
        json["revenue"] = OrNull(r.revenue);
        json["eCPM"] = OrNull(r.eCPM);
        json["adUnitName"] = OrNull(r.adUnitName);
        json["floorMultiplier"] = OrNull(r.floorMultiplier);
        json["previousECPM"] = OrNull(r.previousECPM);
        json["floorECPM"] = OrNull(r.floorECPM);
        json["consecutiveFailCycles"] = OrNull(r.consecutiveFailCycles);
        json["maxConsecutiveFailCycles"] = OrNull(r.maxConsecutiveFailCycles);
        IfSet(json, "isRewardedReplacement", r.isRewardedReplacement);
        IfSet(json, "replacementReason", r.replacementReason);
        IfSet(json, "displayDurationMs", r.displayDurationMs);
        IfSet(json, "grantedOnDismiss", r.grantedOnDismiss);
        IfSet(json, "recentInterstitialEcpms", r.recentInterstitialEcpms);
        IfSet(json, "recentRewardedEcpms", r.recentRewardedEcpms);
        IfSet(json, "suppressedCalls", r.suppressedCalls);
        json["networkName"] = OrNull(r.networkName);
        json["adUnitId"] = OrNull(r.adUnitId);
        json["placement"] = OrNull(r.placement);
        json["networkPlacement"] = OrNull(r.networkPlacement);
        json["creativeId"] = OrNull(r.creativeId);
        json["adFormat"] = OrNull(r.adFormat);
        json["cycleId"] = r.cycleId;
        json["isReadyToShow"] = r.isReadyToShow;
        json["errorMessage"] = OrNull(r.errorMessage);
        json["adLoadFailInfo"] = OrNull(r.adLoadFailInfo);
        // Texts from ad networks are not always valid UTF-8; replace, never throw.
        return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Ilrd could not be written: ") + e.what());
        return "";
    }
}
