#pragma once

#include <nlohmann/json.hpp>
#include "platform/JsonRead.h"

// The shape of every JSON document of the game in remote configuration:
// {"value": X}, X an object for a record type or an array for a list type.
template <class T>
struct RemoteConfigJSONWrapper {
    T value{};
};

template <class T>
void to_json(nlohmann::json& json, const RemoteConfigJSONWrapper<T>& wrapper) {
    json = nlohmann::json{{"value", wrapper.value}};
}

template <class T>
void from_json(const nlohmann::json& json, RemoteConfigJSONWrapper<T>& wrapper) {
    wrapper.value = engine::json::Get<T>(json.at("value"));
}
