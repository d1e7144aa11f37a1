/*
 * Converts the compliance records to and from JSON. Each record has one member list, a generic
 * lambda that pairs every JSON name with its field, and the to_json and from_json functions hand
 * that list to the shared reader and writer. Since both directions use the same list, a field
 * added there is read and written alike. The two payload records are only read, so they have no
 * to_json.
 */
#include "sdk/compliance/ComplianceRecords.h"

#include "platform/GameObject.h"
#include "sdk/requests/JsonFields.h"

namespace {

// The record parameter is auto&, so the same list accepts the const record of a write and the
// mutable one of a read. The quoted names are the wire format: renaming a field is harmless, but
// changing a string changes the JSON.
constexpr auto kPinMembers = [](auto& r, auto& f) {
    f("content", r.content);
    f("data_request_text", r.data_request_text);
    f("data_request_url", r.data_request_url);
    f("privacy_policy_text", r.privacy_policy_text);
    f("privacy_policy_url", r.privacy_policy_url);
    f("terms_of_service_text", r.terms_of_service_text);
    f("terms_of_service_url", r.terms_of_service_url);
};

constexpr auto kActionMembers = [](auto& r, auto& f) {
    f("title", r.title);
    f("action", r.action);
    f("payload", r.payload);
};

constexpr auto kSettingsMembers = [](auto& r, auto& f) { f("actions", r.actions); };

constexpr auto kUrlMembers = [](auto& r, auto& f) { f("url", r.url); };

constexpr auto kAdsPayloadMembers = [](auto& r, auto& f) {
    f("title", r.title);
    f("content", r.content);
    f("privacy_policy_text", r.privacy_policy_text);
    f("privacy_policy_url", r.privacy_policy_url);
    f("decline_text_action_button", r.decline_text_action_button);
    f("agree_text_action_button", r.agree_text_action_button);
    f("consent_text_action_button", r.consent_text_action_button);
};

}  // namespace

// nlohmann/json finds these functions by argument-dependent lookup, so they must stay in the
// namespace of their records, outside the unnamed one above.
void to_json(nlohmann::json& j, const Pin& r) {
    sdkjson::WriteRecord(j, r, kPinMembers);
}
void from_json(const nlohmann::json& j, Pin& r) {
    sdkjson::ReadRecord(j, "data request answer", r, kPinMembers);
}

void to_json(nlohmann::json& j, const SettingsActionResponse& r) {
    sdkjson::WriteRecord(j, r, kActionMembers);
}
void from_json(const nlohmann::json& j, SettingsActionResponse& r) {
    sdkjson::ReadRecord(j, "settings action", r, kActionMembers);
}
void to_json(nlohmann::json& j, const SettingsResponse& r) {
    sdkjson::WriteRecord(j, r, kSettingsMembers);
}
void from_json(const nlohmann::json& j, SettingsResponse& r) {
    sdkjson::ReadRecord(j, "settings", r, kSettingsMembers);
}
void from_json(const nlohmann::json& j, URLPayload& r) {
    sdkjson::ReadRecord(j, "URL payload", r, kUrlMembers);
}
void from_json(const nlohmann::json& j, PersonalizedAdsPayload& r) {
    sdkjson::ReadRecord(j, "personalised-ads payload", r, kAdsPayloadMembers);
}
