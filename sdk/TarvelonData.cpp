/*
 * Turns the transport wrapper and the queued request into JSON and back. One member list per type
 * drives both WriteRecord and ReadRecord, so the two directions share their property names. The
 * wrapper also has a faster text route, WrapperText, which spells the same four members by hand; a
 * member added to or renamed in the list has to be changed there too, or the two forms drift
 * apart.
 */
#include "sdk/TarvelonData.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/requests/JsonFields.h"

namespace {

constexpr auto kTarvelonDataMembers = [](auto& r, auto& f) {
    f("data", r.data);
    f("current_session_id", r.current_session_id);
    f("is_offline", r.is_offline);
    f("is_fail", r.is_fail);
};

// journalId is left out on purpose: this list decides what reaches the JSON, and the journal's
// name for an entry does not belong there.
constexpr auto kTarvelonRequestMembers = [](auto& r, auto& f) {
    f("url", r.url);
    f("data", r.data);
    f("tryCount", r.tryCount);
    f("lastTryTS", r.lastTryTS);
    f("isOffline", r.isOffline);
    f("statusCode", r.statusCode);
};

}  // namespace

TarvelonData TarvelonData::Wrap(std::string recordJson, std::int64_t currentSessionId) {
    TarvelonData wrapped;
    wrapped.data = std::move(recordJson);
    wrapped.current_session_id = currentSessionId;
    return wrapped;
}

namespace {

// Every post writes one, around a record text that only needs escaping:
// written directly, in the members' sorted order as nlohmann dumps them.
template <class AppendData>
std::string WrapperText(std::size_t dataSize, std::int64_t currentSessionId, bool isOffline,
                        bool isFail, const AppendData& appendData) {
    std::string json;
    // The eighth is room for escapes; 96 covers the keys (at most 66 bytes), a number of up to 20
    // characters and the quotes. An 800-byte record reserves 800 + 100 + 96 = 996 bytes; more
    // escapes merely make the string grow.
    json.reserve(dataSize + dataSize / 8 + 96);
    json += "{\"current_session_id\":";
    json += std::to_string(currentSessionId);
    json += ",\"data\":";
    appendData(json);
    json += isFail ? ",\"is_fail\":true" : ",\"is_fail\":false";
    json += isOffline ? ",\"is_offline\":true}" : ",\"is_offline\":false}";
    return json;
}

}  // namespace

std::string TarvelonData::ToJsonString() const {
    return WrapperText(data.size(), current_session_id, is_offline, is_fail,
                       [&](std::string& json) { sdkjson::AppendString(json, data); });
}

// WrapperText puts no quotes around the data, so escapedData has to bring its own: "\"{}\"" with
// session 5 gives {"current_session_id":5,"data":"{}", and then the two flags.
std::string TarvelonData::WrapEscaped(std::string_view escapedData, std::int64_t currentSessionId,
                                      bool isOffline, bool isFail) {
    return WrapperText(escapedData.size(), currentSessionId, isOffline, isFail,
                       [&](std::string& json) { json += escapedData; });
}

void to_json(nlohmann::json& json, const TarvelonData& data) {
    sdkjson::WriteRecord(json, data, kTarvelonDataMembers);
}

void from_json(const nlohmann::json& json, TarvelonData& data) {
    sdkjson::ReadRecord(json, "transport record", data, kTarvelonDataMembers);
}

TarvelonRequest TarvelonRequest::Create(std::string url, std::string recordJson) {
    TarvelonRequest request;
    request.url = std::move(url);
    request.data = std::move(recordJson);
    return request;
}

void to_json(nlohmann::json& json, const TarvelonRequest& request) {
    sdkjson::WriteRecord(json, request, kTarvelonRequestMembers);
}

void from_json(const nlohmann::json& json, TarvelonRequest& request) {
    sdkjson::ReadRecord(json, "queued request", request, kTarvelonRequestMembers);
}
