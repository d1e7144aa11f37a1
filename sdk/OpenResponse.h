#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/BaseData.h"

// The backend's answer to the open request, also cached whole in the file
// "CACHED_OPEN_RESPONSE". Field names are the JSON names; the backend may
// omit any member (it keeps its default) and null reads as absent. Members
// other parts of the SDK read without this core looking at them are kept as
// raw JSON, so a cached answer gives them back unchanged.

struct PlayerData {
    std::optional<std::string> app_id;
    std::optional<std::string> player_id;
    std::optional<std::string> zis_json;
};

struct GdprOptionData {
    std::optional<std::string> action;
    std::optional<std::string> data;
};

struct InternalConfig {
    bool monitoring_enabled = true;
    bool crash_log_enabled = false;
    bool low_memory_logging_enabled = false;
    bool idfa_consent_enabled = false;
    std::int32_t idfa_consent_type = 3;
    double idfa_consent_delay = 0.0;
    std::int32_t idfa_consent_position = 0;
    std::string consent_text_body =
        "To play \"{{name}}\" you must agree to the {{terms}} and {{privacy}} from the developer "
        "of this app.";
    std::string consent_text_action_body = "Press \"{{button}}\" to start playing!";
    std::string consent_text_action_button = "Agree to Terms";
    std::string terms_of_service_text = "Terms and Conditions";
    // The publisher's pages from the SDK settings.
    std::string terms_of_service_url;
    std::string privacy_policy_url;
    std::string privacy_policy_text = "Privacy Policy";
    std::string min_app_version;
    float focus_interval = 300.0f;  // s
    bool request_logic_enabled = true;
    bool reachability_check_enabled = false;
    bool memory_usage_enabled = false;
    bool storage_remote_enabled = true;
    bool support_desk_enabled = false;
    bool ads_disabled = false;
    bool check_internet_connection = true;
    bool dynamic_events_enabled = true;

    InternalConfig();
};

struct AdConfigParameter {
    std::optional<std::string> key;
    std::optional<std::string> value;
};

struct AdConfig {
    std::vector<AdConfigParameter> parameters;
    bool ad_callback_logs = false;
    bool bidfloor_enabled = false;
    bool bidfloor_int_enabled = false;
    bool bidfloor_rw_enabled = false;
    bool bidfloor_test_flow_enabled = false;
    std::string mopub_keyword;
    bool ad_event_enabled = true;
    bool backup_ads_enabled = false;
    std::string backup_interstitial_ad_unit;
    std::string backup_rewarded_ad_unit;
    bool network_id_manipulation_enabled = true;
    // Read by the ad wrapper itself; null when absent.
    nlohmann::json postbid_interstitial;
    nlohmann::json postbid_rewarded;
    nlohmann::json interstitial_ad_logic;
    nlohmann::json networks;

    // The first parameter named `key`, its value split at ","; `def` when
    // there is no such parameter or its value is missing. An empty value gives
    // one empty entry.
    std::vector<std::string> GetList(const std::string& key,
                                     const std::vector<std::string>& def) const;
};

struct ComplianceBaseResponse {
    bool required = false;
    std::string title;
    std::string content;
    std::string privacy_policy_text;
    std::string privacy_policy_url;
    std::string terms_of_service_text;
    std::string terms_of_service_url;
};

struct ComplianceTosResponse : ComplianceBaseResponse {
    std::string consent_text_action_button;
};

struct ComplianceCcpaResponse : ComplianceBaseResponse {
    std::string agree_text_action_button;
    std::string decline_text_action_button;
    std::string back_to_game_text_action_button;
};

struct ComplianceBlockedResponse {
    bool is_blocked = false;
    std::string title;
    std::string content;
    std::string warning_text;
    std::string button_text;
};

// Every gate may be absent.
struct Compliance {
    std::optional<ComplianceTosResponse> tos;
    std::optional<ComplianceCcpaResponse> ccpa;
    std::optional<ComplianceCcpaResponse> gdpr_ad_consent;
    std::optional<ComplianceBlockedResponse> blocked;
    std::optional<ComplianceTosResponse> vppa;
};

struct OpenResponse {
    std::string user_id;
    std::string campaign_name;
    std::string segment_name;
    std::string player_id;
    PlayerData player_data;
    bool consent_required = false;
    bool consent_status = false;
    std::int64_t remote_config_version = 0;
    std::string remote_config_json;  // a configuration document as text
    std::string gdpr_body_text;
    std::string gdpr_option_1;
    std::string gdpr_option_2;
    std::string gdpr_option_3;
    GdprOptionData gdpr_option_1_data;
    GdprOptionData gdpr_option_2_data;
    GdprOptionData gdpr_option_3_data;
    std::string user_country;
    std::string country;
    AdConfig ad_config;
    InternalConfig internal_config;
    std::vector<MirrorData> mirror_data;
    Compliance compliance;
    std::optional<std::string> hash;
    std::int64_t server_time = 0;
    nlohmann::json age_gate;        // {age_input, age_fail}; null when absent
    nlohmann::json segment_config;  // {segments: [...]}; null when absent
    bool age_range_blocked = false;

    std::string ToJsonString() const;
    // None (logged under `tag`) when the text is empty, not JSON, or holds a
    // member of the wrong type.
    static std::optional<OpenResponse> Parse(const std::string& text, const char* tag);
};

// What the open callback receives: whether the terms must be shown, and them.
struct OnOpenResult {
    bool gdprRequired = false;
    std::optional<ComplianceTosResponse> terms;
};

void to_json(nlohmann::json& json, const PlayerData& data);
void from_json(const nlohmann::json& json, PlayerData& data);
void to_json(nlohmann::json& json, const GdprOptionData& data);
void from_json(const nlohmann::json& json, GdprOptionData& data);
void to_json(nlohmann::json& json, const AdConfigParameter& parameter);
void from_json(const nlohmann::json& json, AdConfigParameter& parameter);
void to_json(nlohmann::json& json, const OpenResponse& response);
void from_json(const nlohmann::json& json, OpenResponse& response);
void to_json(nlohmann::json& json, const InternalConfig& config);
void from_json(const nlohmann::json& json, InternalConfig& config);
void to_json(nlohmann::json& json, const AdConfig& config);
void from_json(const nlohmann::json& json, AdConfig& config);
void to_json(nlohmann::json& json, const ComplianceTosResponse& response);
void from_json(const nlohmann::json& json, ComplianceTosResponse& response);
void to_json(nlohmann::json& json, const ComplianceCcpaResponse& response);
void from_json(const nlohmann::json& json, ComplianceCcpaResponse& response);
void to_json(nlohmann::json& json, const ComplianceBlockedResponse& response);
void from_json(const nlohmann::json& json, ComplianceBlockedResponse& response);
void to_json(nlohmann::json& json, const Compliance& compliance);
void from_json(const nlohmann::json& json, Compliance& compliance);
