#include "sdk/OpenResponse.h"

#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/requests/JsonFields.h"

using nlohmann::json;
using sdkjson::Read;

void to_json(json& j, const PlayerData& d) {
    j = json::object();
    sdkjson::Write(j, "app_id", d.app_id);
    sdkjson::Write(j, "player_id", d.player_id);
    sdkjson::Write(j, "zis_json", d.zis_json);
}

void from_json(const json& j, PlayerData& d) {
    sdkjson::RequireObject(j, "player_data");
    Read(j, "app_id", d.app_id);
    Read(j, "player_id", d.player_id);
    Read(j, "zis_json", d.zis_json);
}

void to_json(json& j, const GdprOptionData& d) {
    j = json::object();
    sdkjson::Write(j, "action", d.action);
    sdkjson::Write(j, "data", d.data);
}

void from_json(const json& j, GdprOptionData& d) {
    sdkjson::RequireObject(j, "gdpr option");
    Read(j, "action", d.action);
    Read(j, "data", d.data);
}

void to_json(json& j, const AdConfigParameter& p) {
    j = json::object();
    sdkjson::Write(j, "key", p.key);
    sdkjson::Write(j, "value", p.value);
}

void from_json(const json& j, AdConfigParameter& p) {
    sdkjson::RequireObject(j, "ad_config parameter");
    Read(j, "key", p.key);
    Read(j, "value", p.value);
}

namespace {

void WriteBase(json& j, const ComplianceBaseResponse& r) {
    j["required"] = r.required;
    j["title"] = r.title;
    j["content"] = r.content;
    j["privacy_policy_text"] = r.privacy_policy_text;
    j["privacy_policy_url"] = r.privacy_policy_url;
    j["terms_of_service_text"] = r.terms_of_service_text;
    j["terms_of_service_url"] = r.terms_of_service_url;
}

void ReadBase(const json& j, ComplianceBaseResponse& r) {
    Read(j, "required", r.required);
    Read(j, "title", r.title);
    Read(j, "content", r.content);
    Read(j, "privacy_policy_text", r.privacy_policy_text);
    Read(j, "privacy_policy_url", r.privacy_policy_url);
    Read(j, "terms_of_service_text", r.terms_of_service_text);
    Read(j, "terms_of_service_url", r.terms_of_service_url);
}

}  // namespace

InternalConfig::InternalConfig()
    : terms_of_service_url(TarvelonSettings::Get().termsOfServiceUrl),
      privacy_policy_url(TarvelonSettings::Get().privacyPolicyUrl) {}

std::vector<std::string> AdConfig::GetList(const std::string& key,
                                           const std::vector<std::string>& def) const {
    for (const AdConfigParameter& parameter : parameters) {
        if (parameter.key != key) continue;
        if (!parameter.value) return def;
        std::vector<std::string> items;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = parameter.value->find(',', start);
            items.push_back(parameter.value->substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        return items;
    }
    return def;
}

void to_json(json& j, const InternalConfig& c) {
    j = json{{"monitoring_enabled", c.monitoring_enabled},
             {"crash_log_enabled", c.crash_log_enabled},
             {"low_memory_logging_enabled", c.low_memory_logging_enabled},
             {"idfa_consent_enabled", c.idfa_consent_enabled},
             {"idfa_consent_type", c.idfa_consent_type},
             {"idfa_consent_delay", c.idfa_consent_delay},
             {"idfa_consent_position", c.idfa_consent_position},
             {"consent_text_body", c.consent_text_body},
             {"consent_text_action_body", c.consent_text_action_body},
             {"consent_text_action_button", c.consent_text_action_button},
             {"terms_of_service_text", c.terms_of_service_text},
             {"terms_of_service_url", c.terms_of_service_url},
             {"privacy_policy_url", c.privacy_policy_url},
             {"privacy_policy_text", c.privacy_policy_text},
             {"min_app_version", c.min_app_version},
             {"focus_interval", c.focus_interval},
             {"request_logic_enabled", c.request_logic_enabled},
             {"reachability_check_enabled", c.reachability_check_enabled},
             {"memory_usage_enabled", c.memory_usage_enabled},
             {"storage_remote_enabled", c.storage_remote_enabled},
             {"support_desk_enabled", c.support_desk_enabled},
             {"ads_disabled", c.ads_disabled},
             {"check_internet_connection", c.check_internet_connection},
             {"dynamic_events_enabled", c.dynamic_events_enabled}};
}

void from_json(const json& j, InternalConfig& c) {
    sdkjson::RequireObject(j, "internal_config");
    Read(j, "monitoring_enabled", c.monitoring_enabled);
    Read(j, "crash_log_enabled", c.crash_log_enabled);
    Read(j, "low_memory_logging_enabled", c.low_memory_logging_enabled);
    Read(j, "idfa_consent_enabled", c.idfa_consent_enabled);
    Read(j, "idfa_consent_type", c.idfa_consent_type);
    Read(j, "idfa_consent_delay", c.idfa_consent_delay);
    Read(j, "idfa_consent_position", c.idfa_consent_position);
    Read(j, "consent_text_body", c.consent_text_body);
    Read(j, "consent_text_action_body", c.consent_text_action_body);
    Read(j, "consent_text_action_button", c.consent_text_action_button);
    Read(j, "terms_of_service_text", c.terms_of_service_text);
    Read(j, "terms_of_service_url", c.terms_of_service_url);
    Read(j, "privacy_policy_url", c.privacy_policy_url);
    Read(j, "privacy_policy_text", c.privacy_policy_text);
    Read(j, "min_app_version", c.min_app_version);
    Read(j, "focus_interval", c.focus_interval);
    Read(j, "request_logic_enabled", c.request_logic_enabled);
    Read(j, "reachability_check_enabled", c.reachability_check_enabled);
    Read(j, "memory_usage_enabled", c.memory_usage_enabled);
    Read(j, "storage_remote_enabled", c.storage_remote_enabled);
    Read(j, "support_desk_enabled", c.support_desk_enabled);
    Read(j, "ads_disabled", c.ads_disabled);
    Read(j, "check_internet_connection", c.check_internet_connection);
    Read(j, "dynamic_events_enabled", c.dynamic_events_enabled);
}

void to_json(json& j, const AdConfig& c) {
    j = json{{"parameters", c.parameters},
             {"ad_callback_logs", c.ad_callback_logs},
             {"bidfloor_enabled", c.bidfloor_enabled},
             {"bidfloor_int_enabled", c.bidfloor_int_enabled},
             {"bidfloor_rw_enabled", c.bidfloor_rw_enabled},
             {"bidfloor_test_flow_enabled", c.bidfloor_test_flow_enabled},
             {"mopub_keyword", c.mopub_keyword},
             {"ad_event_enabled", c.ad_event_enabled},
             {"backup_ads_enabled", c.backup_ads_enabled},
             {"backup_interstitial_ad_unit", c.backup_interstitial_ad_unit},
             {"backup_rewarded_ad_unit", c.backup_rewarded_ad_unit},
             {"network_id_manipulation_enabled", c.network_id_manipulation_enabled},
             {"postbid_interstitial", c.postbid_interstitial},
             {"postbid_rewarded", c.postbid_rewarded},
             {"interstitial_ad_logic", c.interstitial_ad_logic},
             {"networks", c.networks}};
}

void from_json(const json& j, AdConfig& c) {
    sdkjson::RequireObject(j, "ad_config");
    Read(j, "parameters", c.parameters);
    Read(j, "ad_callback_logs", c.ad_callback_logs);
    Read(j, "bidfloor_enabled", c.bidfloor_enabled);
    Read(j, "bidfloor_int_enabled", c.bidfloor_int_enabled);
    Read(j, "bidfloor_rw_enabled", c.bidfloor_rw_enabled);
    Read(j, "bidfloor_test_flow_enabled", c.bidfloor_test_flow_enabled);
    Read(j, "mopub_keyword", c.mopub_keyword);
    Read(j, "ad_event_enabled", c.ad_event_enabled);
    Read(j, "backup_ads_enabled", c.backup_ads_enabled);
    Read(j, "backup_interstitial_ad_unit", c.backup_interstitial_ad_unit);
    Read(j, "backup_rewarded_ad_unit", c.backup_rewarded_ad_unit);
    Read(j, "network_id_manipulation_enabled", c.network_id_manipulation_enabled);
    sdkjson::ReadRaw(j, "postbid_interstitial", c.postbid_interstitial);
    sdkjson::ReadRaw(j, "postbid_rewarded", c.postbid_rewarded);
    sdkjson::ReadRaw(j, "interstitial_ad_logic", c.interstitial_ad_logic);
    sdkjson::ReadRaw(j, "networks", c.networks);
}

void to_json(json& j, const ComplianceTosResponse& r) {
    j = json::object();
    WriteBase(j, r);
    j["consent_text_action_button"] = r.consent_text_action_button;
}

void from_json(const json& j, ComplianceTosResponse& r) {
    sdkjson::RequireObject(j, "terms record");
    ReadBase(j, r);
    Read(j, "consent_text_action_button", r.consent_text_action_button);
}

void to_json(json& j, const ComplianceCcpaResponse& r) {
    j = json::object();
    WriteBase(j, r);
    j["agree_text_action_button"] = r.agree_text_action_button;
    j["decline_text_action_button"] = r.decline_text_action_button;
    j["back_to_game_text_action_button"] = r.back_to_game_text_action_button;
}

void from_json(const json& j, ComplianceCcpaResponse& r) {
    sdkjson::RequireObject(j, "privacy record");
    ReadBase(j, r);
    Read(j, "agree_text_action_button", r.agree_text_action_button);
    Read(j, "decline_text_action_button", r.decline_text_action_button);
    Read(j, "back_to_game_text_action_button", r.back_to_game_text_action_button);
}

void to_json(json& j, const ComplianceBlockedResponse& r) {
    j = json{{"is_blocked", r.is_blocked},
             {"title", r.title},
             {"content", r.content},
             {"warning_text", r.warning_text},
             {"button_text", r.button_text}};
}

void from_json(const json& j, ComplianceBlockedResponse& r) {
    sdkjson::RequireObject(j, "blocked record");
    Read(j, "is_blocked", r.is_blocked);
    Read(j, "title", r.title);
    Read(j, "content", r.content);
    Read(j, "warning_text", r.warning_text);
    Read(j, "button_text", r.button_text);
}

void to_json(json& j, const Compliance& c) {
    j = json::object();
    sdkjson::Write(j, "tos", c.tos);
    sdkjson::Write(j, "ccpa", c.ccpa);
    sdkjson::Write(j, "gdpr_ad_consent", c.gdpr_ad_consent);
    sdkjson::Write(j, "blocked", c.blocked);
    sdkjson::Write(j, "vppa", c.vppa);
}

void from_json(const json& j, Compliance& c) {
    sdkjson::RequireObject(j, "compliance");
    Read(j, "tos", c.tos);
    Read(j, "ccpa", c.ccpa);
    Read(j, "gdpr_ad_consent", c.gdpr_ad_consent);
    Read(j, "blocked", c.blocked);
    Read(j, "vppa", c.vppa);
}

void to_json(json& j, const OpenResponse& r) {
    j = json{{"user_id", r.user_id},
             {"campaign_name", r.campaign_name},
             {"segment_name", r.segment_name},
             {"player_id", r.player_id},
             {"player_data", r.player_data},
             {"consent_required", r.consent_required},
             {"consent_status", r.consent_status},
             {"remote_config_version", r.remote_config_version},
             {"remote_config_json", r.remote_config_json},
             {"gdpr_body_text", r.gdpr_body_text},
             {"gdpr_option_1", r.gdpr_option_1},
             {"gdpr_option_2", r.gdpr_option_2},
             {"gdpr_option_3", r.gdpr_option_3},
             {"gdpr_option_1_data", r.gdpr_option_1_data},
             {"gdpr_option_2_data", r.gdpr_option_2_data},
             {"gdpr_option_3_data", r.gdpr_option_3_data},
             {"user_country", r.user_country},
             {"country", r.country},
             {"ad_config", r.ad_config},
             {"internal_config", r.internal_config},
             {"mirror_data", r.mirror_data},
             {"compliance", r.compliance},
             {"server_time", r.server_time},
             {"age_gate", r.age_gate},
             {"segment_config", r.segment_config},
             {"age_range_blocked", r.age_range_blocked}};
    sdkjson::Write(j, "hash", r.hash);
}

void from_json(const json& j, OpenResponse& r) {
    sdkjson::RequireObject(j, "open response");
    Read(j, "user_id", r.user_id);
    Read(j, "campaign_name", r.campaign_name);
    Read(j, "segment_name", r.segment_name);
    Read(j, "player_id", r.player_id);
    Read(j, "player_data", r.player_data);
    Read(j, "consent_required", r.consent_required);
    Read(j, "consent_status", r.consent_status);
    Read(j, "remote_config_version", r.remote_config_version);
    Read(j, "remote_config_json", r.remote_config_json);
    Read(j, "gdpr_body_text", r.gdpr_body_text);
    Read(j, "gdpr_option_1", r.gdpr_option_1);
    Read(j, "gdpr_option_2", r.gdpr_option_2);
    Read(j, "gdpr_option_3", r.gdpr_option_3);
    Read(j, "gdpr_option_1_data", r.gdpr_option_1_data);
    Read(j, "gdpr_option_2_data", r.gdpr_option_2_data);
    Read(j, "gdpr_option_3_data", r.gdpr_option_3_data);
    Read(j, "user_country", r.user_country);
    Read(j, "country", r.country);
    Read(j, "ad_config", r.ad_config);
    Read(j, "internal_config", r.internal_config);
    Read(j, "mirror_data", r.mirror_data);
    Read(j, "compliance", r.compliance);
    Read(j, "hash", r.hash);
    Read(j, "server_time", r.server_time);
    sdkjson::ReadRaw(j, "age_gate", r.age_gate);
    sdkjson::ReadRaw(j, "segment_config", r.segment_config);
    Read(j, "age_range_blocked", r.age_range_blocked);
}

std::string OpenResponse::ToJsonString() const {
    return sdkjson::Dump(json(*this));
}

std::optional<OpenResponse> OpenResponse::Parse(const std::string& text, const char* tag) {
    if (text.empty()) return std::nullopt;
    try {
        return json::parse(text).get<OpenResponse>();
    } catch (const json::exception& e) {
        TarvelonLog::LogError(tag, std::string("Could not read the open response: ") + e.what());
        return std::nullopt;
    }
}
