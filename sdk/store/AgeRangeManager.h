#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "sdk/BaseData.h"

// The platform's age-range results as the native layer delivers them.
struct AgeRangeAndroidResult {
    std::string userStatus;
    std::optional<std::int32_t> ageLower;
    std::optional<std::int32_t> ageUpper;
    std::string installId;
    std::optional<std::int64_t> mostRecentApprovalDate;
};
void from_json(const nlohmann::json& json, AgeRangeAndroidResult& result);

struct AgeRangeData {
    std::optional<std::int32_t> lowerBound;
    std::optional<std::int32_t> upperBound;
    std::string ageRangeDeclaration;
    std::vector<std::string> activeParentalControls;
    std::int32_t parentalControlsRawValue = 0;
};
void from_json(const nlohmann::json& json, AgeRangeData& data);

struct AgeRangeIOSResult {
    std::string response;
    AgeRangeData range;
};
void from_json(const nlohmann::json& json, AgeRangeIOSResult& result);

struct AgeRangeCheckDisplayRequest : BaseData {
    static AgeRangeCheckDisplayRequest Create(std::int64_t sessionId);
};

struct AgeRangeCheckDisplayResponse {
    bool display = false;
};
ENGINE_JSON_RECORD(AgeRangeCheckDisplayResponse, display)

// Age-range signals. Nothing asks the platform here; results the native layer
// sends anyway are reported, handed on and remembered. Main thread.
class AgeRangeManager {
public:
    // When the platform last answered "not available" (ms since 1970).
    static constexpr const char* UNAVAILABLE_COOLDOWN_FILE = "AGE_RANGE_UNAVAILABLE_COOLDOWN";
    static constexpr const char* CHECK_DISPLAY_CACHE_FILE = "AGE_RANGE_CHECK_DISPLAY_CACHE";
    static constexpr std::int64_t kDayMs = 86'400'000;

    static bool IsApiAvailable() { return false; }
    static void RequestAgeRange();
    static int GetUnavailableCooldownDays();
    static bool IsUnavailableCooldownActive();
    static void StartUnavailableCooldown();
    static void DeleteUnavailableCooldown();
    static void SendAgeRangeSkippedEvent();

    // The native results (the core's callbacks forward here).
    static void OnAndroidAgeRangeResult(const std::string& json);
    static void OniOSAgeRangeResult(const std::string& json);

    // The open record's forms; null for no result or an error.
    static nlohmann::json AndroidAgeRangeToBackendFormat(const std::string& json);
    static nlohmann::json IosAgeRangeToBackendFormat(const std::string& json);
};
