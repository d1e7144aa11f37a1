#include "sdk/BaseData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/requests/JsonFields.h"

void to_json(nlohmann::json& json, const MirrorData& data) {
    json = nlohmann::json::object();
    sdkjson::Write(json, "key", data.key);
    sdkjson::Write(json, "value", data.value);
}

void from_json(const nlohmann::json& json, MirrorData& data) {
    sdkjson::RequireObject(json, "mirror_data entry");
    sdkjson::Read(json, "key", data.key);
    sdkjson::Read(json, "value", data.value);
}

void BaseData::FillBaseData(std::int64_t sessionId) {
    const DeviceInfo& device = Utils::Device();
    bundle = engine::Application::Identifier();
    app_version = engine::Application::Version();
    device_cpu_arch = Utils::GetDeviceCpuArch();
    os_version = device.operatingSystem;
    sdk_version = VersionMendora::MENDORA_VERSION;
    mendora_version = VersionMendora::MENDORA_VERSION;
    device_model = device.deviceModel;
    create_date = Utils::Timestamp();
    session_id = sessionId;
    timezone_offset = Utils::TimezoneOffset();
    locale = TarvelonAndroid::GetLocale();
    if (TarvelonCore* core = TarvelonCore::Instance()) {
        build_number = core->buildNumber;
        real_session_id = core->realSessionId;
        first_install_time = core->firstInstallTime;
        install_time = core->installTime;
        user_id = core->userId;
        tarvelon_id = core->userId;
        order = core->eventOrder++;
        mirror_data = core->mirrorData;
        adid = core->attributionId;
        network_name = core->networkName;
        campaign_name = core->campaignName;
        adgroup_name = core->adGroupName;
        creative_name = core->creativeName;
        ua_cost = core->uaCost;
    }
    RefreshBaseData();
}

void BaseData::RefreshBaseData() {
    if (TarvelonCore* core = TarvelonCore::Instance()) {
        idfa = core->idfa;
        idfv = core->idfv;
        consent_status = core->consentStatus;
    }
    lang = Utils::GetISOCODE(Utils::Device().systemLanguage);
    user_tag = RemoteConfig::GetInstance().GetTag();
    real_time_since_start_up = static_cast<float>(engine::Time::realtimeSinceStartup);
}

void BaseData::EnvelopeMembers(RecordMembers& members) const {
    members.Text("platform", platform);
    members.Text("idfa", idfa);
    members.Text("idfv", idfv);
    members.Text("bundle", bundle);
    members.Text("lang", lang);
    members.Text("app_version", app_version);
    members.Text("build_number", build_number);
    members.Text("device_cpu_arch", device_cpu_arch);
    members.Text("os_version", os_version);
    members.Text("sdk_version", sdk_version);
    members.Text("mendora_version", mendora_version);
    members.Text("device_model", device_model);
    members.Text("user_tag", user_tag);
    members.Integer("create_date", create_date);
    members.Integer("session_id", session_id);
    members.Integer("real_session_id", real_session_id);
    members.Number("real_time_since_start_up", real_time_since_start_up);
    members.Integer("first_install_time", first_install_time);
    members.Integer("install_time", install_time);
    members.Text("timezone_offset", timezone_offset);
    members.Text("user_id", user_id);
    members.Text("tarvelon_id", tarvelon_id);
    members.Text("consent_status", consent_status);
    members.Integer("order", order);
    members.Value("mirror_data", mirror_data);
    members.Text("adid", adid);
    members.Text("network_name", network_name);
    members.Text("campaign_name", campaign_name);
    members.Text("adgroup_name", adgroup_name);
    members.Text("creative_name", creative_name);
    members.Number("ua_cost", ua_cost);
    members.Text("locale", locale);
}

void BaseData::ToJson(nlohmann::json& json) const {
    JsonMembers members(json);
    EnvelopeMembers(members);
}

std::string BaseData::ToJsonString() const {
    nlohmann::json json = nlohmann::json::object();
    ToJson(json);
    return sdkjson::Dump(json);
}

// ---- Record members ----

JsonMembers::JsonMembers(nlohmann::json& object) : object_(object) {
    if (!object_.is_object()) object_ = nlohmann::json::object();
}

void JsonMembers::Text(std::string_view name, std::string_view value) {
    object_[std::string(name)] = std::string(value);
}

void JsonMembers::Null(std::string_view name) {
    object_[std::string(name)] = nullptr;
}

void JsonMembers::Integer(std::string_view name, std::int64_t value) {
    object_[std::string(name)] = value;
}

void JsonMembers::Number(std::string_view name, double value) {
    object_[std::string(name)] = value;
}

void JsonMembers::Boolean(std::string_view name, bool value) {
    object_[std::string(name)] = value;
}

void JsonMembers::Value(std::string_view name, const nlohmann::json& value) {
    object_[std::string(name)] = value;
}

TextMembers::TextMembers(std::size_t members) {
    members_.reserve(members);
}

void TextMembers::Begin(std::string_view name) {
    members_.push_back({name, values_.size()});
}

void TextMembers::Text(std::string_view name, std::string_view value) {
    Begin(name);
    sdkjson::AppendString(values_, value);
}

void TextMembers::Null(std::string_view name) {
    Begin(name);
    values_ += "null";
}

void TextMembers::Integer(std::string_view name, std::int64_t value) {
    Begin(name);
    engine::json::AppendInteger(values_, value);
}

void TextMembers::Number(std::string_view name, double value) {
    Begin(name);
    engine::json::AppendNumber(values_, value);
}

void TextMembers::Boolean(std::string_view name, bool value) {
    Begin(name);
    values_ += value ? "true" : "false";
}

void TextMembers::Value(std::string_view name, const nlohmann::json& value) {
    Begin(name);
    engine::json::AppendDump(values_, value);
}

std::string TextMembers::Finish() {
    for (std::size_t i = 0; i < members_.size(); ++i)
        members_[i].end = i + 1 < members_.size() ? members_[i + 1].begin : values_.size();
    // Of a name given twice the later value stays: values begin in the
    // order they came, so that order breaks the tie.
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) {
        const int names = a.name.compare(b.name);
        return names != 0 ? names < 0 : a.begin < b.begin;
    });
    // The text is kept (queued, journaled): it gets no room it does not use.
    std::size_t bytes = values_.size() + members_.size() + 2;
    for (const Member& member : members_) bytes += member.name.size() + 3;
    std::string out;
    out.reserve(bytes);
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const Member& member = members_[i];
        if (i + 1 < members_.size() && members_[i + 1].name == member.name) continue;
        if (!first) out += ',';
        first = false;
        sdkjson::AppendString(out, member.name);
        out += ':';
        out.append(values_, member.begin, member.end - member.begin);
    }
    out += '}';
    return out;
}
