/*
 * Turns the native layer's age-range answers into events, core callbacks and backend records, and
 * keeps a cooldown after iOS reports the feature as not available. An answer enters as JSON text
 * through one of the two result handlers, which parse it, report it and hand the original text to
 * the core's subscribers, or may raise an error text instead. The cooldown's state is one file
 * holding its start in milliseconds; its length is read from remote config at each check, so a
 * config change also moves a cooldown already running. The two converters do not depend on the
 * handlers and rename members of the same JSON for the backend.
 */
#include "sdk/store/AgeRangeManager.h"

#include <algorithm>
#include <limits>

#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"

namespace {

constexpr const char* kTag = "AGE_RANGE";

// Accepts a number only when it uses up the whole text: "12" gives 12, "12x" gives none because
// stoll stops after two of three characters. Leading blanks pass, as stoll skips them. Text
// without digits or beyond 64 bits makes stoll throw, which also ends as none.
std::optional<std::int64_t> ParseLong(const std::string& text) {
    if (text.empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The JSON object, or none (empty text, not JSON, not an object).
std::optional<nlohmann::json> ParseObject(const std::string& json) {
    try {
        nlohmann::json parsed = nlohmann::json::parse(json);
        if (parsed.is_object()) return parsed;
    } catch (const nlohmann::json::exception&) {
    }
    // Reached both for a parse failure and for valid JSON that is not an object, such as 5 or [],
    // so callers have a single case to handle.
    return std::nullopt;
}

// A string comes back without its quotes; other JSON is written out as text, so an error sent as
// an object or a number can still be logged and raised.
std::string TextOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void RaiseError(const std::string& text) {
    TarvelonCore::OnAgeRangeError.Invoke(text);
}

std::int64_t AddSaturating(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b alone
    // tells which limit to return.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::int64_t MulSaturating(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    // Overflow needs two non-zero factors, so comparing their signs is enough: equal signs give
    // the maximum, different ones the minimum.
    if (__builtin_mul_overflow(a, b, &product))
        return (a > 0) == (b > 0) ? std::numeric_limits<std::int64_t>::max()
                                  : std::numeric_limits<std::int64_t>::min();
    return product;
}

// A member missing from the source stays missing in the target rather than becoming null; one that
// is present keeps its JSON type, even an explicit null.
void CopyMember(const nlohmann::json& from, const char* name, nlohmann::json& to,
                const char* as) {
    if (auto found = from.find(name); found != from.end()) to[as] = *found;
}

}  // namespace

void from_json(const nlohmann::json& json, AgeRangeAndroidResult& result) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "userStatus", result.userStatus);
    engine::json::Member(json, "ageLower", result.ageLower);
    engine::json::Member(json, "ageUpper", result.ageUpper);
    engine::json::Member(json, "installId", result.installId);
    engine::json::Member(json, "mostRecentApprovalDate", result.mostRecentApprovalDate);
}

void from_json(const nlohmann::json& json, AgeRangeData& data) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "lowerBound", data.lowerBound);
    engine::json::Member(json, "upperBound", data.upperBound);
    engine::json::Member(json, "ageRangeDeclaration", data.ageRangeDeclaration);
    engine::json::Member(json, "activeParentalControls", data.activeParentalControls);
    engine::json::Member(json, "parentalControlsRawValue", data.parentalControlsRawValue);
}

void from_json(const nlohmann::json& json, AgeRangeIOSResult& result) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "response", result.response);
    engine::json::Member(json, "range", result.range);
}

// The caller passes the session id, so the record is built without asking the core for the current
// session.
AgeRangeCheckDisplayRequest AgeRangeCheckDisplayRequest::Create(std::int64_t sessionId) {
    AgeRangeCheckDisplayRequest record;
    record.FillBaseData(sessionId);
    return record;
}

// Makes no platform call, in line with IsApiAvailable: it reports the missing API as an event and
// a log line. It invokes neither of the core's age-range callbacks, so a caller must not wait for
// an answer.
void AgeRangeManager::RequestAgeRange() {
    Params params;
    params.Set("api_available", "False");
    Tarvelon::Event("age_api_available", -1, params);
    TarvelonLog::LogError(kTag, "API is not available");
}

int AgeRangeManager::GetUnavailableCooldownDays() {
    return ReadRemote(SdkRemoteKeys::AgeRangeUnavailableCooldownDays);
}

void AgeRangeManager::StartUnavailableCooldown() {
    const int days = GetUnavailableCooldownDays();
    // Zero or negative days switch the cooldown off. Deleting the file drops an earlier start,
    // which could otherwise count again once the config is raised above zero.
    if (days < 1) {
        Utils::DeleteFile(UNAVAILABLE_COOLDOWN_FILE);
        TarvelonLog::Log(kTag, "Age Range unavailable cooldown skipped because remote config "
                               "value is " + std::to_string(days));
        return;
    }
    const std::int64_t now = Utils::Timestamp();
    Utils::SaveToFile(UNAVAILABLE_COOLDOWN_FILE, std::to_string(now));
    TarvelonLog::Log(kTag, "Age Range unavailable cooldown started. days=" + std::to_string(days) +
                               ", start=" + std::to_string(now));
}

// Tells whether the cooldown still runs and tidies up on the way: a start that has run out, does
// not parse or is switched off by the config is deleted, so calling this can change the stored
// state.
bool AgeRangeManager::IsUnavailableCooldownActive() {
    const int days = GetUnavailableCooldownDays();
    const std::string text = Utils::ReadFromFile(UNAVAILABLE_COOLDOWN_FILE).value_or("");
    if (days > 0 && text.empty()) return false;
    if (days > 0) {
        if (std::optional<std::int64_t> start = ParseLong(text)) {
            const std::int64_t now = Utils::Timestamp();
            // A start later than now, for instance after the clock was set back, would stretch the
            // cooldown beyond its length. Moving it to now limits the wait to the configured days
            // from this check. Without the save, later checks would move it again until the clock
            // passed the old start.
            if (*start > now) {
                TarvelonLog::Log(kTag, "Age Range unavailable cooldown start is in the future (" +
                                           std::to_string(*start) + " > " + std::to_string(now) +
                                           "). Resetting start to now for device clock "
                                           "manipulation");
                start = now;
                Utils::SaveToFile(UNAVAILABLE_COOLDOWN_FILE, std::to_string(now));
            }
            // The end itself no longer counts: with 2 days and a start of 1,000 the cooldown holds
            // up to 172,800,999 and is over at 172,801,000.
            if (now < AddSaturating(*start, MulSaturating(days, kDayMs))) return true;
        }
    }
    Utils::DeleteFile(UNAVAILABLE_COOLDOWN_FILE);
    return false;
}

void AgeRangeManager::DeleteUnavailableCooldown() {
    Utils::DeleteFile(UNAVAILABLE_COOLDOWN_FILE);
}

// Works out the remaining time from the file again and, unlike IsUnavailableCooldownActive,
// neither corrects nor deletes the stored start. A missing or unreadable start counts as 0, which
// reports 0 days left.
void AgeRangeManager::SendAgeRangeSkippedEvent() {
    const int days = GetUnavailableCooldownDays();
    const std::int64_t start =
        ParseLong(Utils::ReadFromFile(UNAVAILABLE_COOLDOWN_FILE).value_or("")).value_or(0);
    std::int64_t remaining = 0;
    if (days > 0 && start > 0) {
        // A start in the future is not corrected here, so a very large stored value can reach this
        // sum; saturating pins the end at the 64-bit limit instead of wrapping to a negative time.
        const std::int64_t end = AddSaturating(start, MulSaturating(days, kDayMs));
        remaining = std::max<std::int64_t>(0, AddSaturating(end, -Utils::Timestamp()));
    }
    // Rounds up so that a cooldown with time left shows at least 1 day: 1 ms gives 1, 86,400,000
    // ms gives 1 and 86,400,001 ms gives 2. Zero is split off because the formula would turn it
    // into 1.
    const std::int64_t remainingDays = remaining == 0 ? 0 : (remaining - 1) / kDayMs + 1;
    Params params;
    params.Set("cooldown_days", static_cast<std::int32_t>(days));
    // Capped before the cast, since a far-off end can leave more days than 32 bits hold.
    params.Set("remaining_days", static_cast<std::int32_t>(std::min<std::int64_t>(
                                     remainingDays, std::numeric_limits<std::int32_t>::max())));
    Tarvelon::Event("age_range_skipped", -1, params);
    TarvelonLog::Log(kTag, "Age Range skipped due to unavailable cooldown. days=" +
                               std::to_string(days) + ", remaining_days=" +
                               std::to_string(remainingDays) + ", start=" + std::to_string(start));
}

// The event and the received callback belong to the success path alone, in that order. Empty text
// and an error member are raised as error texts; the remaining early exits end here with at most a
// log line.
void AgeRangeManager::OnAndroidAgeRangeResult(const std::string& json) {
    if (json.empty()) {
        TarvelonLog::LogError(kTag, "Empty age range result");
        RaiseError("Empty age range result");
        return;
    }
    TarvelonLog::Log(kTag, "Received result: " + json);
    const std::optional<nlohmann::json> object = ParseObject(json);
    if (!object) {
        TarvelonLog::LogError(kTag, "Age range result is not a JSON object");
        return;
    }
    // Checked on the raw object before the record is read, because an error answer need not carry
    // the record's members. The member's presence decides, not its value.
    if (auto error = object->find("error"); error != object->end()) {
        const std::string text = TextOf(*error);
        TarvelonLog::LogError(kTag, "Error: " + text);
        RaiseError(text);
        return;
    }
    AgeRangeAndroidResult result;
    try {
        result = engine::json::Get<AgeRangeAndroidResult>(*object);
    } catch (const nlohmann::json::exception& e) {
        TarvelonLog::LogError(kTag, std::string("Age range result unreadable: ") + e.what());
        return;
    }
    if (result.userStatus.empty()) return;
    Params params;
    params.Set("user_status", result.userStatus);
    // The event sends 0 for a bound that was left out, while subscribers get the original JSON and
    // can still see that it was absent.
    params.Set("age_lower", result.ageLower.value_or(0));
    params.Set("age_upper", result.ageUpper.value_or(0));
    Tarvelon::Event("age_range_data", -1, params);
    TarvelonLog::Log(kTag, "Age range received: " + params.ToString());
    TarvelonCore::OnAgeRangeReceived.Invoke(json);
}

// Each failure here raises an error text: text that is not an object and a record that cannot be
// read both fall through to the common check after the parsing.
void AgeRangeManager::OniOSAgeRangeResult(const std::string& json) {
    if (json.empty()) {
        TarvelonLog::LogError(kTag, "Empty age range result");
        RaiseError("Empty age range result");
        return;
    }
    const std::optional<nlohmann::json> object = ParseObject(json);
    AgeRangeIOSResult result;
    bool parsed = false;
    if (object) {
        if (auto error = object->find("error"); error != object->end()) {
            const std::string text = TextOf(*error);
            auto type = object->find("errorType");
            // This is the one error type that starts the cooldown. It starts before the error is
            // raised, so a subscriber that checks the cooldown already finds it running.
            if (type != object->end() && type->is_string() && *type == "notAvailable")
                StartUnavailableCooldown();
            const std::string line =
                type != object->end() ? "Error: " + text + ", errorType: " + TextOf(*type)
                                      : "Error: " + text;
            TarvelonLog::LogError(kTag, line);
            RaiseError(text);
            return;
        }
        try {
            result = engine::json::Get<AgeRangeIOSResult>(*object);
            parsed = true;
        } catch (const nlohmann::json::exception&) {
        }
    }
    if (!parsed || result.response.empty()) {
        TarvelonLog::LogError(kTag, "Invalid age range data");
        RaiseError("Invalid age range data");
        return;
    }
    Params params;
    params.Set("response", result.response);
    params.Set("lower_bound", result.range.lowerBound.value_or(0));
    params.Set("upper_bound", result.range.upperBound.value_or(0));
    Tarvelon::Event("age_range_data", -1, params);
    TarvelonLog::Log(kTag, "Age range received: " + params.ToString());
    TarvelonCore::OnAgeRangeReceived.Invoke(json);
}

// No object or an error member gives JSON null, the open record's mark for no data. Otherwise only
// the five members below are taken over: {"ageLower":18,"other":1} becomes {"age_lower":18}.
nlohmann::json AgeRangeManager::AndroidAgeRangeToBackendFormat(const std::string& json) {
    const std::optional<nlohmann::json> object = ParseObject(json);
    if (!object || object->contains("error")) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    CopyMember(*object, "userStatus", out, "user_status");
    CopyMember(*object, "ageLower", out, "age_lower");
    CopyMember(*object, "ageUpper", out, "age_upper");
    CopyMember(*object, "installId", out, "install_id");
    CopyMember(*object, "mostRecentApprovalDate", out, "most_recent_approval_date");
    return out;
}

nlohmann::json AgeRangeManager::IosAgeRangeToBackendFormat(const std::string& json) {
    const std::optional<nlohmann::json> object = ParseObject(json);
    if (!object) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    CopyMember(*object, "response", out, "response");
    // The nested object needs its own renaming, so it is rebuilt instead of copied:
    // {"lowerBound":13} becomes {"lower_bound":13}. A range that is not an object is left out of
    // the result.
    if (auto range = object->find("range"); range != object->end() && range->is_object()) {
        nlohmann::json converted = nlohmann::json::object();
        CopyMember(*range, "lowerBound", converted, "lower_bound");
        CopyMember(*range, "upperBound", converted, "upper_bound");
        CopyMember(*range, "ageRangeDeclaration", converted, "age_range_declaration");
        CopyMember(*range, "activeParentalControls", converted, "active_parental_controls");
        CopyMember(*range, "parentalControlsRawValue", converted, "parental_controls_raw_value");
        out["range"] = std::move(converted);
    }
    return out;
}
