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

std::string TarvelonData::ToJsonString() const {
    // Every post writes one, around a record text that only needs escaping:
    // written directly, in the members' sorted order as nlohmann dumps them.
    std::string json;
    json.reserve(data.size() + data.size() / 8 + 96);
    json += "{\"current_session_id\":";
    json += std::to_string(current_session_id);
    json += ",\"data\":";
    sdkjson::AppendString(json, data);
    json += is_fail ? ",\"is_fail\":true" : ",\"is_fail\":false";
    json += is_offline ? ",\"is_offline\":true}" : ",\"is_offline\":false}";
    return json;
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
