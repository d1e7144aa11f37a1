/*
 * Converts the backend's open response and the records nested in it to and from JSON, and splits
 * comma-separated ad parameters into lists. For each of its record types one generic lambda pairs
 * JSON keys with members, and the type's to_json and from_json pass that same lambda to sdkjson,
 * so reading and writing can't drift apart. Text enters through OpenResponse::Parse, which logs
 * JSON errors and answers none, and leaves through OpenResponse::ToJsonString. Default legal
 * addresses come from TarvelonSettings whenever an InternalConfig is constructed.
 */
#include "sdk/OpenResponse.h"

#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/requests/JsonFields.h"

using nlohmann::json;
using sdkjson::Read;

namespace {

// Member tables take the record as `auto&`, so one lambda binds to a const record when writing and
// a mutable one when reading. A renamed member stops the build, but a mistyped key string compiles
// and silently changes the format in both directions. nlohmann::json sorts object keys, so the
// order of the lines doesn't affect what is written.
constexpr auto kPlayerDataMembers = [](auto& r, auto& f) {
    f("app_id", r.app_id);
    f("player_id", r.player_id);
    f("zis_json", r.zis_json);
};

constexpr auto kGdprOptionMembers = [](auto& r, auto& f) {
    f("action", r.action);
    f("data", r.data);
};

// `value` can be unset, which GetList treats differently from an empty string.
constexpr auto kAdConfigParameterMembers = [](auto& r, auto& f) {
    f("key", r.key);
    f("value", r.value);
};

constexpr auto kInternalConfigMembers = [](auto& r, auto& f) {
    f("monitoring_enabled", r.monitoring_enabled);
    f("crash_log_enabled", r.crash_log_enabled);
    f("low_memory_logging_enabled", r.low_memory_logging_enabled);
    f("idfa_consent_enabled", r.idfa_consent_enabled);
    f("idfa_consent_type", r.idfa_consent_type);
    f("idfa_consent_delay", r.idfa_consent_delay);
    f("idfa_consent_position", r.idfa_consent_position);
    f("consent_text_body", r.consent_text_body);
    f("consent_text_action_body", r.consent_text_action_body);
    f("consent_text_action_button", r.consent_text_action_button);
    // The two address members, here and under privacy_policy_url, already hold the values from
    // TarvelonSettings when reading starts, because the constructor fills them.
    f("terms_of_service_text", r.terms_of_service_text);
    f("terms_of_service_url", r.terms_of_service_url);
    f("privacy_policy_url", r.privacy_policy_url);
    f("privacy_policy_text", r.privacy_policy_text);
    f("min_app_version", r.min_app_version);
    f("focus_interval", r.focus_interval);
    f("request_logic_enabled", r.request_logic_enabled);
    f("reachability_check_enabled", r.reachability_check_enabled);
    f("memory_usage_enabled", r.memory_usage_enabled);
    f("storage_remote_enabled", r.storage_remote_enabled);
    f("support_desk_enabled", r.support_desk_enabled);
    f("ads_disabled", r.ads_disabled);
    f("check_internet_connection", r.check_internet_connection);
    f("dynamic_events_enabled", r.dynamic_events_enabled);
};

constexpr auto kAdConfigMembers = [](auto& r, auto& f) {
    f("parameters", r.parameters);
    f("ad_callback_logs", r.ad_callback_logs);
    f("bidfloor_enabled", r.bidfloor_enabled);
    f("bidfloor_int_enabled", r.bidfloor_int_enabled);
    f("bidfloor_rw_enabled", r.bidfloor_rw_enabled);
    f("bidfloor_test_flow_enabled", r.bidfloor_test_flow_enabled);
    f("mopub_keyword", r.mopub_keyword);
    f("ad_event_enabled", r.ad_event_enabled);
    f("backup_ads_enabled", r.backup_ads_enabled);
    f("backup_interstitial_ad_unit", r.backup_interstitial_ad_unit);
    f("backup_rewarded_ad_unit", r.backup_rewarded_ad_unit);
    f("network_id_manipulation_enabled", r.network_id_manipulation_enabled);
    // These four go through f.Raw instead of the plain call, so a visitor given this table needs a
    // Raw member as well as a call operator. Moving a field from one form to the other changes how
    // it is handled in both directions.
    f.Raw("postbid_interstitial", r.postbid_interstitial);
    f.Raw("postbid_rewarded", r.postbid_rewarded);
    f.Raw("interstitial_ad_logic", r.interstitial_ad_logic);
    f.Raw("networks", r.networks);
};

// Shared by the terms and privacy records: being generic, it accepts any record that has these
// seven members. A key added here appears in both formats, and both types must then have the
// member.
constexpr auto kComplianceBaseMembers = [](auto& r, auto& f) {
    f("required", r.required);
    f("title", r.title);
    f("content", r.content);
    f("privacy_policy_text", r.privacy_policy_text);
    f("privacy_policy_url", r.privacy_policy_url);
    f("terms_of_service_text", r.terms_of_service_text);
    f("terms_of_service_url", r.terms_of_service_url);
};

constexpr auto kComplianceTosMembers = [](auto& r, auto& f) {
    // Passing on the same visitor puts the shared keys in the same JSON object as the button text,
    // not in a nested one.
    kComplianceBaseMembers(r, f);
    f("consent_text_action_button", r.consent_text_action_button);
};

constexpr auto kComplianceCcpaMembers = [](auto& r, auto& f) {
    kComplianceBaseMembers(r, f);
    f("agree_text_action_button", r.agree_text_action_button);
    f("decline_text_action_button", r.decline_text_action_button);
    f("back_to_game_text_action_button", r.back_to_game_text_action_button);
};

// Doesn't build on the shared compliance table: this record has no `required` flag and no legal
// texts or addresses, so changes to that table don't reach it.
constexpr auto kComplianceBlockedMembers = [](auto& r, auto& f) {
    f("is_blocked", r.is_blocked);
    f("title", r.title);
    f("content", r.content);
    f("warning_text", r.warning_text);
    f("button_text", r.button_text);
};

constexpr auto kComplianceMembers = [](auto& r, auto& f) {
    f("tos", r.tos);
    f("ccpa", r.ccpa);
    f("gdpr_ad_consent", r.gdpr_ad_consent);
    f("blocked", r.blocked);
    f("vppa", r.vppa);
};

constexpr auto kOpenResponseMembers = [](auto& r, auto& f) {
    f("user_id", r.user_id);
    f("campaign_name", r.campaign_name);
    f("segment_name", r.segment_name);
    f("player_id", r.player_id);
    f("player_data", r.player_data);
    f("consent_required", r.consent_required);
    f("consent_status", r.consent_status);
    f("remote_config_version", r.remote_config_version);
    f("remote_config_json", r.remote_config_json);
    f("gdpr_body_text", r.gdpr_body_text);
    f("gdpr_option_1", r.gdpr_option_1);
    f("gdpr_option_2", r.gdpr_option_2);
    f("gdpr_option_3", r.gdpr_option_3);
    f("gdpr_option_1_data", r.gdpr_option_1_data);
    f("gdpr_option_2_data", r.gdpr_option_2_data);
    f("gdpr_option_3_data", r.gdpr_option_3_data);
    f("user_country", r.user_country);
    f("country", r.country);
    f("ad_config", r.ad_config);
    f("internal_config", r.internal_config);
    f("mirror_data", r.mirror_data);
    f("compliance", r.compliance);
    f("hash", r.hash);
    f("server_time", r.server_time);
    f.Raw("age_gate", r.age_gate);
    f.Raw("segment_config", r.segment_config);
    f("age_range_blocked", r.age_range_blocked);
};

}  // namespace

// nlohmann::json finds these conversion pairs by argument-dependent lookup, so they must stay in
// the namespace of their types; inside the unnamed namespace above they would not be found.
void to_json(json& j, const PlayerData& d) {
    sdkjson::WriteRecord(j, d, kPlayerDataMembers);
}

void from_json(const json& j, PlayerData& d) {
    sdkjson::ReadRecord(j, "player_data", d, kPlayerDataMembers);
}

void to_json(json& j, const GdprOptionData& d) {
    sdkjson::WriteRecord(j, d, kGdprOptionMembers);
}

void from_json(const json& j, GdprOptionData& d) {
    sdkjson::ReadRecord(j, "gdpr option", d, kGdprOptionMembers);
}

void to_json(json& j, const AdConfigParameter& p) {
    sdkjson::WriteRecord(j, p, kAdConfigParameterMembers);
}

void from_json(const json& j, AdConfigParameter& p) {
    sdkjson::ReadRecord(j, "ad_config parameter", p, kAdConfigParameterMembers);
}

// Runs before any key is read, since get<T>() default-constructs the record and then calls
// from_json on it.
InternalConfig::InternalConfig()
    : terms_of_service_url(TarvelonSettings::Get().termsOfServiceUrl),
      privacy_policy_url(TarvelonSettings::Get().privacyPolicyUrl) {}

// The first parameter with a matching key decides; later duplicates are never looked at. `def` is
// returned when no key matches or the matching value is unset. An empty value is not unset: it
// gives a list with one empty string.
std::vector<std::string> AdConfig::GetList(const std::string& key,
                                           const std::vector<std::string>& def) const {
    for (const AdConfigParameter& parameter : parameters) {
        if (parameter.key != key) continue;
        if (!parameter.value) return def;
        std::vector<std::string> items;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = parameter.value->find(',', start);
            // Empty pieces are kept and spaces aren't trimmed. For "12,,7" the commas are at 2 and
            // 3, so the pieces are substr(0, 2) = "12", substr(3, 0) = "" and the rest from 4,
            // "7". With no comma left, npos - start is still far larger than the text and substr
            // stops at its end.
            items.push_back(parameter.value->substr(start, comma - start));
            if (comma == std::string::npos) break;
            // After a trailing comma `start` equals the length, which substr accepts, so "a,"
            // gives "a" and "".
            start = comma + 1;
        }
        return items;
    }
    return def;
}

void to_json(json& j, const InternalConfig& c) {
    sdkjson::WriteRecord(j, c, kInternalConfigMembers);
}

void from_json(const json& j, InternalConfig& c) {
    sdkjson::ReadRecord(j, "internal_config", c, kInternalConfigMembers);
}

void to_json(json& j, const AdConfig& c) {
    sdkjson::WriteRecord(j, c, kAdConfigMembers);
}

void from_json(const json& j, AdConfig& c) {
    sdkjson::ReadRecord(j, "ad_config", c, kAdConfigMembers);
}

void to_json(json& j, const ComplianceTosResponse& r) {
    sdkjson::WriteRecord(j, r, kComplianceTosMembers);
}

void from_json(const json& j, ComplianceTosResponse& r) {
    sdkjson::ReadRecord(j, "terms record", r, kComplianceTosMembers);
}

void to_json(json& j, const ComplianceCcpaResponse& r) {
    sdkjson::WriteRecord(j, r, kComplianceCcpaMembers);
}

void from_json(const json& j, ComplianceCcpaResponse& r) {
    sdkjson::ReadRecord(j, "privacy record", r, kComplianceCcpaMembers);
}

void to_json(json& j, const ComplianceBlockedResponse& r) {
    sdkjson::WriteRecord(j, r, kComplianceBlockedMembers);
}

void from_json(const json& j, ComplianceBlockedResponse& r) {
    sdkjson::ReadRecord(j, "blocked record", r, kComplianceBlockedMembers);
}

void to_json(json& j, const Compliance& c) {
    sdkjson::WriteRecord(j, c, kComplianceMembers);
}

void from_json(const json& j, Compliance& c) {
    sdkjson::ReadRecord(j, "compliance", c, kComplianceMembers);
}

void to_json(json& j, const OpenResponse& r) {
    sdkjson::WriteRecord(j, r, kOpenResponseMembers);
}

// Catches nothing itself, so an exception from a nested record also travels up to the caller of
// get, which in this file is Parse.
void from_json(const json& j, OpenResponse& r) {
    sdkjson::ReadRecord(j, "open response", r, kOpenResponseMembers);
}

std::string OpenResponse::ToJsonString() const {
    // Parentheses matter here: brace initialisation of a json value can wrap it in a one-element
    // array.
    return sdkjson::Dump(json(*this));
}

std::optional<OpenResponse> OpenResponse::Parse(const std::string& text, const char* tag) {
    // Empty text counts as no response rather than an error; json::parse would throw on it and put
    // a line in the log.
    if (text.empty()) return std::nullopt;
    try {
        return json::parse(text).get<OpenResponse>();
    } catch (const json::exception& e) {
        TarvelonLog::LogError(tag, std::string("Could not read the open response: ") + e.what());
        return std::nullopt;
    }
}
