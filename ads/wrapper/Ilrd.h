#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/MediationSdk.h"

// The record of one ad step, sent as the custom data of an ad event. Members
// are in their JSON order; the seven commented "omitted when none" are left
// out of the JSON without a value, every other one is written, as null when
// it holds none.
struct Ilrd {
    std::optional<double> revenue;  // US dollars, on click, close and reward records
    std::optional<double> eCPM;     // revenue x 1000, on load and display records
    std::optional<std::string> adUnitName;
    std::optional<double> floorMultiplier;
    std::optional<double> previousECPM;
    std::optional<double> floorECPM;
    std::optional<std::int32_t> consecutiveFailCycles;
    std::optional<std::int32_t> maxConsecutiveFailCycles;
    std::optional<bool> isRewardedReplacement;                   // omitted when none
    std::optional<std::string> replacementReason;                // omitted when none
    std::optional<std::int64_t> displayDurationMs;               // omitted when none
    std::optional<bool> grantedOnDismiss;                        // omitted when none
    std::optional<std::vector<double>> recentInterstitialEcpms;  // omitted when none
    std::optional<std::vector<double>> recentRewardedEcpms;      // omitted when none
    std::optional<std::int32_t> suppressedCalls;                 // omitted when none
    std::optional<std::string> networkName;
    std::optional<std::string> adUnitId;
    std::optional<std::string> placement;
    std::optional<std::string> networkPlacement;
    std::optional<std::string> creativeId;
    std::optional<std::string> adFormat;  // "Fullscreen", "Rewarded Video" or "Banner"
    std::int32_t cycleId = 0;
    bool isReadyToShow = false;
    std::optional<std::string> errorMessage;
    std::optional<std::string> adLoadFailInfo;

    // From a served ad; "eCPM" when `isUsedEcpm`, else "revenue". No ad
    // info gives an empty record.
    static Ilrd CreateIlrd(const engine::MediationAdInfo* adInfo, const std::string& adFormat,
                           std::int32_t cycleId, bool isUsedEcpm);
    static Ilrd CreateIlrd(const std::string& adUnitId, const std::string& adFormat,
                           std::int32_t cycleId);
    // No error info gives an empty record.
    static Ilrd CreateError(const engine::MediationErrorInfo* errorInfo,
                            const std::string& adUnitId, const std::string& adFormat,
                            std::int32_t cycleId);
    // The JSON text; the empty text (logged) when it cannot be written.
    static std::string ConvertToJson(const Ilrd& record);
};
