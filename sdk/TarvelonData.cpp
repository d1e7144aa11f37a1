#include "sdk/TarvelonData.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/requests/JsonFields.h"

TarvelonData TarvelonData::Wrap(std::string recordJson, std::int64_t currentSessionId) {
    TarvelonData wrapped;
    wrapped.data = std::move(recordJson);
    wrapped.current_session_id = currentSessionId;
    return wrapped;
}

std::string TarvelonData::ToJsonString() const {
    nlohmann::json json = *this;
    return sdkjson::Dump(json);
}

void to_json(nlohmann::json& json, const TarvelonData& data) {
    json = nlohmann::json{{"data", data.data},
                          {"current_session_id", data.current_session_id},
                          {"is_offline", data.is_offline},
                          {"is_fail", data.is_fail}};
}

void from_json(const nlohmann::json& json, TarvelonData& data) {
    sdkjson::RequireObject(json, "transport record");
    sdkjson::Read(json, "data", data.data);
    sdkjson::Read(json, "current_session_id", data.current_session_id);
    sdkjson::Read(json, "is_offline", data.is_offline);
    sdkjson::Read(json, "is_fail", data.is_fail);
}

TarvelonRequest TarvelonRequest::Create(std::string url, std::string recordJson) {
    TarvelonRequest request;
    request.url = std::move(url);
    request.data = std::move(recordJson);
    return request;
}

void to_json(nlohmann::json& json, const TarvelonRequest& request) {
    json = nlohmann::json{{"url", request.url},
                          {"data", request.data},
                          {"tryCount", request.tryCount},
                          {"lastTryTS", request.lastTryTS},
                          {"isOffline", request.isOffline},
                          {"statusCode", request.statusCode}};
}

void from_json(const nlohmann::json& json, TarvelonRequest& request) {
    sdkjson::RequireObject(json, "queued request");
    sdkjson::Read(json, "url", request.url);
    sdkjson::Read(json, "data", request.data);
    sdkjson::Read(json, "tryCount", request.tryCount);
    sdkjson::Read(json, "lastTryTS", request.lastTryTS);
    sdkjson::Read(json, "isOffline", request.isOffline);
    sdkjson::Read(json, "statusCode", request.statusCode);
}
