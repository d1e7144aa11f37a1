#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The texts of the force-update popup: remote key "force_update_config", a
// JSON object with these member names; an empty member takes its default.
struct ForceUpdateConfig {
    static constexpr const char* RemoteKey = "force_update_config";

    std::string content =
        "A new version is available for a better gameplay experience.\nPlease update the game "
        "to continue playing.";
    std::string buttonText = "Update";
    std::string supportText = "Contact Support";
};

// The answer of the data request ("/v3/gdpr/pin").
struct Pin {
    std::string content;
    std::string data_request_text;
    std::string data_request_url;
    std::string privacy_policy_text;
    std::string privacy_policy_url;
    std::string terms_of_service_text;
    std::string terms_of_service_url;
};
void to_json(nlohmann::json& json, const Pin& pin);
void from_json(const nlohmann::json& json, Pin& pin);

// The settings view's content ("/v3/settings"): backend-defined actions.
struct SettingsActionResponse {
    std::optional<std::string> title;
    std::optional<std::string> action;   // "URL", "DATA_REQUEST", "CCPA", ...
    std::optional<std::string> payload;  // JSON text, its form depends on the action
};
struct SettingsResponse {
    std::optional<std::vector<SettingsActionResponse>> actions;
};
struct URLPayload {
    std::string url;
};
struct PersonalizedAdsPayload {
    std::string title;
    std::string content;
    std::string privacy_policy_text;
    std::string privacy_policy_url;
    std::string decline_text_action_button;
    std::string agree_text_action_button;
    std::string consent_text_action_button;
};
void to_json(nlohmann::json& json, const SettingsActionResponse& action);
void from_json(const nlohmann::json& json, SettingsActionResponse& action);
void to_json(nlohmann::json& json, const SettingsResponse& settings);
void from_json(const nlohmann::json& json, SettingsResponse& settings);
void from_json(const nlohmann::json& json, URLPayload& payload);
void from_json(const nlohmann::json& json, PersonalizedAdsPayload& payload);
