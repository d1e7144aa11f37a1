/*
 * Fills the envelope of fields an SDK record carries and writes it as JSON in two ways.
 * FillBaseData takes the snapshot and RefreshBaseData updates the part that changes;
 * EnvelopeMembers then hands each field to a writer. JsonMembers stores into a json object, while
 * TextMembers appends values to one string that Finish assembles. A Layout made from one record
 * spares later records with the same names the sorting and quoting.
 */
#include "sdk/BaseData.h"

#include <algorithm>
#include <numeric>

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

// With a core present, each call consumes an event number, so filling the same record twice leaves
// a gap in the order. Without a core, the fields copied from it keep their earlier values.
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
        // Post-increment: with eventOrder at 7, this record carries 7 and the next one 8.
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

// Rereads values that can change after filling, such as consent and uptime. It leaves order and
// create_date alone, so it can be repeated on a filled record.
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

// The sequence matters as well as the names: Fits compares both, so a member added or moved here
// stops an older layout from matching.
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
    // Value takes a json, so the data is converted first; MirrorData entries go through to_json
    // above.
    members.Value("mirror_data", mirror_data);
    members.Text("adid", adid);
    members.Text("network_name", network_name);
    members.Text("campaign_name", campaign_name);
    members.Text("adgroup_name", adgroup_name);
    members.Text("creative_name", creative_name);
    members.Number("ua_cost", ua_cost);
    members.Text("locale", locale);
}

// Adds to the object passed in and overwrites members of the same name, keeping the others.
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
    // String keys need an object: operator[] would throw on an array or a number, for example.
    if (!object_.is_object()) object_ = nlohmann::json::object();
}

// Writing a name twice overwrites it, so the later value stays, the same outcome TextMembers
// reaches through Kept.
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

// Keeps a pointer to the layout, which therefore has to outlive this object's use of it.
TextMembers::TextMembers(const Layout& layout) : layout_(&layout) {
    members_.reserve(layout.names.size());
}

// Notes where the next value starts in values_, so exactly one value must be appended right after.
// The text "a" followed by the integer 12 gives begins of 0 and 3.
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

// Returns the indices of the members to write, sorted by name as in a default nlohmann::json
// object. For the names b, a, b the sort gives 1, 0, 2 and the result is 1, 2.
std::vector<std::uint32_t> TextMembers::Kept() const {
    std::vector<std::uint32_t> order(members_.size());
    std::iota(order.begin(), order.end(), 0u);
    // Of a name given twice the later value stays: members are indexed in
    // the order they came, so that order breaks the tie.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int names = members_[a].name.compare(members_[b].name);
        return names != 0 ? names < 0 : a < b;
    });
    std::vector<std::uint32_t> kept;
    kept.reserve(order.size());
    // Equal names are neighbours now, and the last of each run is kept.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || members_[order[i + 1]].name != members_[order[i]].name)
            kept.push_back(order[i]);
    return kept;
}

// Keeps the names as they came, duplicates included, for Fits to compare. For b, a, b the heads
// are "a": and ,"b": and run parallel to kept.
TextMembers::Layout TextMembers::MakeLayout() const {
    Layout layout;
    layout.names.reserve(members_.size());
    for (const Member& member : members_) layout.names.emplace_back(member.name);
    layout.kept = Kept();
    for (const std::uint32_t index : layout.kept) {
        std::string head = layout.heads.empty() ? "" : ",";
        sdkjson::AppendString(head, members_[index].name);
        head += ':';
        layout.heads.push_back(std::move(head));
    }
    return layout;
}

// Values may differ. The same names in the same sequence mean that the layout's kept indices and
// heads hold for this record too.
bool TextMembers::Fits(const Layout& layout) const {
    if (members_.size() != layout.names.size()) return false;
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].name != layout.names[i]) return false;
    return true;
}

std::string TextMembers::Finish() {
    // A value ends where the next begins, and the last ends with the buffer. The lambdas below
    // read these ends, so they must be set first.
    for (std::size_t i = 0; i < members_.size(); ++i)
        members_[i].end = i + 1 < members_.size() ? members_[i + 1].begin : values_.size();
    const auto valueBytes = [&](const std::vector<std::uint32_t>& kept) {
        std::size_t bytes = 0;
        for (const std::uint32_t index : kept) bytes += members_[index].end - members_[index].begin;
        return bytes;
    };
    const auto appendValue = [&](std::string& out, std::uint32_t index) {
        const Member& member = members_[index];
        out.append(values_, member.begin, member.end - member.begin);
    };
    // The text is kept (queued, journaled): it gets no room it does not use.
    std::string out;
    // A record that does not fit its layout is not an error; it takes the general path below.
    if (layout_ != nullptr && Fits(*layout_)) {
        // The 2 is for the braces. Heads of 4 and 5 bytes with the values 12 and true need 2 + 4 +
        // 2 + 4 + 5 = 17 bytes.
        std::size_t bytes = valueBytes(layout_->kept) + 2;
        for (const std::string& head : layout_->heads) bytes += head.size();
        out.reserve(bytes);
        out += '{';
        for (std::size_t k = 0; k < layout_->kept.size(); ++k) {
            out += layout_->heads[k];
            appendValue(out, layout_->kept[k]);
        }
        out += '}';
        return out;
    }
    const std::vector<std::uint32_t> kept = Kept();
    std::size_t bytes = valueBytes(kept) + kept.size() + 2;
    // The 3 covers two quotes and the colon. A name that needs escaping takes more, and the string
    // then grows while appending.
    for (const std::uint32_t index : kept) bytes += members_[index].name.size() + 3;
    out.reserve(bytes);
    out += '{';
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (k > 0) out += ',';
        sdkjson::AppendString(out, members_[kept[k]].name);
        out += ':';
        appendValue(out, kept[k]);
    }
    out += '}';
    return out;
}
