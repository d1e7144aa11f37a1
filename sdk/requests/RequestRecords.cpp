/*
 * Builds the records the SDK sends, turns them into JSON, and reads two kinds of reply. Most
 * Create functions go through Filled, which stamps the base data with the current session's id,
 * and then set their own fields. The ToJson methods write the base members before their own,
 * except in EventData, where a single member list drives both the JSON object and the direct text
 * form. Replies are read with the sdkjson helpers, so absent or null members keep their defaults
 * and wrong types throw.
 */
#include "sdk/requests/RequestRecords.h"

#include <array>
#include <string>

#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/Utils.h"
#include "sdk/requests/JsonFields.h"

namespace {

// A session is identified by its start time; 0 stands for having no core to ask.
std::int64_t CurrentSessionId() {
    TarvelonCore* core = TarvelonCore::Instance();
    return core ? core->GetCurrentSession().start_time : 0;
}

// The session id is taken at creation, so a record that is sent after the session has changed
// still carries the id it was made with.
template <class R>
R Filled() {
    R record;
    record.FillBaseData(CurrentSessionId());
    return record;
}

// Turns a zero-based index into a one-based name: "key_int" with index 0 gives "key_int1".
std::string Numbered(const char* prefix, std::size_t index) {
    return prefix + std::to_string(index + 1);
}

}  // namespace

// Does not use Filled, which would ask the core for its current session instead of this new one.
// The start time must be set first because it is also passed on as the session id.
SessionData SessionData::Create() {
    SessionData session;
    session.start_time = Utils::Timestamp();
    session.FillBaseData(session.start_time);
    return session;
}

void SessionData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["start_time"] = start_time;
    json["end_time"] = end_time;
}

EventData EventData::Create() {
    return Filled<EventData>();
}

namespace {

// "<prefix>1" to "<prefix>8", made once: names must outlive the members' sink.
using SlotNames = std::array<std::string, EventData::Slots>;
SlotNames MakeSlotNames(const char* prefix) {
    SlotNames names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = Numbered(prefix, i);
    return names;
}

}  // namespace

// Names each member unconditionally, even when its value is empty. ToJsonString depends on this:
// it reuses a layout taken from a blank event, so a member added here must not be skipped for some
// values.
void EventData::Members(RecordMembers& members) const {
    static const SlotNames keyStrings = MakeSlotNames("key_string"),
                           valueStrings = MakeSlotNames("value_string"),
                           keyInts = MakeSlotNames("key_int"),
                           valueInts = MakeSlotNames("value_int"),
                           keyDoubles = MakeSlotNames("key_double"),
                           valueDoubles = MakeSlotNames("value_double");
    EnvelopeMembers(members);
    members.Text("type", type);
    members.Integer("level", level);
    members.OptionalText("level_id", level_id);
    members.Integer("level_time", level_time);
    members.Number("ltv", ltv);
    // The slots are interleaved: key_string1, value_string1, key_int1, value_int1, key_double1,
    // value_double1, then key_string2 and so on. With 8 slots that makes 48 members. A numeric
    // value is listed even if its key is empty.
    for (std::size_t i = 0; i < Slots; ++i) {
        members.OptionalText(keyStrings[i], key_string[i]);
        members.OptionalText(valueStrings[i], value_string[i]);
        members.OptionalText(keyInts[i], key_int[i]);
        members.Integer(valueInts[i], value_int[i]);
        members.OptionalText(keyDoubles[i], key_double[i]);
        members.Number(valueDoubles[i], value_double[i]);
    }
    members.OptionalText("custom_data", custom_data);
    members.OptionalText("user_state", user_state);
}

void EventData::ToJson(nlohmann::json& json) const {
    JsonMembers members(json);
    Members(members);
}

std::string EventData::ToJsonString() const {
    // Every event lists the same members in the same order: their places in
    // the text are worked out once.
    static const TextMembers::Layout layout = [] {
        // A default event is enough here, since the sequence of members does not depend on their
        // values. The static is initialised once, even when the first calls come from several
        // threads.
        TextMembers members;
        EventData().Members(members);
        return members.MakeLayout();
    }();
    TextMembers members(layout);
    Members(members);
    return members.Finish();
}

OpenData OpenData::Create() {
    return Filled<OpenData>();
}

void OpenData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["is_old_user"] = is_old_user;
    json["gdpr_supported"] = gdpr_supported;
    // An empty optional is written as an explicit null, so the key is present either way.
    sdkjson::Write(json, "hash", hash);
    sdkjson::Write(json, "tc_string", tc_string);
    json["ios_age_range_data"] = ios_age_range_data;
    json["android_age_range_data"] = android_age_range_data;
}

TransactionData TransactionData::Create() {
    return Filled<TransactionData>();
}

void TransactionData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["type"] = type;
    json["amount"] = amount;
    json["final_amount"] = final_amount;
    json["source"] = source;
    json["level"] = level;
}

MonitoringData MonitoringData::Create() {
    return Filled<MonitoringData>();
}

void MonitoringData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    // These keys are camelCase, unlike those of the other records here. They are part of the JSON
    // format, so renaming a field must leave its string as it is.
    json["fpsLogs"] = fpsLogs;
    json["currentLevelLog"] = currentLevelLog;
    json["systemMemory"] = systemMemory;
    json["memoryUsage"] = memoryUsage;
    json["memoryUsagePercentage"] = memoryUsagePercentage;
    json["sessionStartBatteryLevel"] = sessionStartBatteryLevel;
    json["sessionEndBatteryLevel"] = sessionEndBatteryLevel;
}

NewUserRequest NewUserRequest::Create() {
    NewUserRequest request = Filled<NewUserRequest>();
    // Read once, at creation: a later change to the stored file does not reach this request.
    request.tc_string = Utils::ReadFromFile(TarvelonConstants::TC_STRING);
    return request;
}

void NewUserRequest::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    sdkjson::Write(json, "tc_string", tc_string);
}

ComplianceRequestData ComplianceRequestData::Create() {
    return Filled<ComplianceRequestData>();
}

// Describes full consent: the three flags are set to true here, so a caller that needs another
// answer must change them afterwards.
GDPRRequest GDPRRequest::CreateGdprRequest(const std::string& idfa, const std::string& idfv) {
    GDPRRequest request = Filled<GDPRRequest>();
    // Assigned after Filled, so the arguments have the last word over the base data.
    request.idfa = idfa;
    request.idfv = idfv;
    request.gdpr_ad_consent = true;
    request.gdpr_analytics_consent = true;
    request.gdpr_privacy_consent = true;
    return request;
}

void GDPRRequest::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["gdpr_ad_consent"] = gdpr_ad_consent;
    json["gdpr_analytics_consent"] = gdpr_analytics_consent;
    json["gdpr_privacy_consent"] = gdpr_privacy_consent;
}

CcpaGdprStatusRequestData CcpaGdprStatusRequestData::Create(bool accepted) {
    CcpaGdprStatusRequestData request = Filled<CcpaGdprStatusRequestData>();
    request.accepted = accepted;
    return request;
}

void CcpaGdprStatusRequestData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["accepted"] = accepted;
}

SyncHexarPlayerIdData SyncHexarPlayerIdData::Create(std::string hexarPlayerId) {
    SyncHexarPlayerIdData request = Filled<SyncHexarPlayerIdData>();
    // The parameter is taken by value and moved, so a caller passing a temporary pays for no copy.
    request.hexar_player_id = std::move(hexarPlayerId);
    return request;
}

void SyncHexarPlayerIdData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["hexar_player_id"] = hexar_player_id;
}

// Found by nlohmann's conversion through argument-dependent lookup. A null document passes
// RequireObject and changes no field; an array or a string throws.
void from_json(const nlohmann::json& json, NewUserResponse& response) {
    sdkjson::RequireObject(json, "user response");
    sdkjson::Read(json, "user_id", response.user_id);
}

// A reply with only retry_count leaves retry_period as it was. If the second read throws, the
// first field may already be set, so the caller must discard the whole response.
void from_json(const nlohmann::json& json, HealthCheckResponse& response) {
    sdkjson::RequireObject(json, "health check response");
    sdkjson::Read(json, "retry_period", response.retry_period);
    sdkjson::Read(json, "retry_count", response.retry_count);
}
