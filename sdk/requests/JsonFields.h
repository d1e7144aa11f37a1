#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Reading and writing record members by their JSON names. An absent or null
// member keeps the field's default; a member of the wrong type throws
// nlohmann::json::type_error, so the caller rejects the whole document.
namespace sdkjson {

template <class T>
void Read(const nlohmann::json& object, const char* name, T& field) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return;
    field = found->template get<T>();
}

template <class T>
void Read(const nlohmann::json& object, const char* name, std::optional<T>& field) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return;
    field = found->template get<T>();
}

// Records are JSON objects; null reads as a default record.
inline void RequireObject(const nlohmann::json& json, const char* record) {
    if (!json.is_object() && !json.is_null())
        throw nlohmann::json::type_error::create(302, std::string(record) + " is not an object",
                                                 &json);
}

// A member kept as raw JSON (documents the SDK passes on without reading).
inline void ReadRaw(const nlohmann::json& object, const char* name, nlohmann::json& field) {
    auto found = object.find(name);
    if (found != object.end()) field = *found;
}

template <class T>
void Write(nlohmann::json& object, const char* name, const std::optional<T>& field) {
    if (field)
        object[name] = *field;
    else
        object[name] = nullptr;
}

// Compact text; bytes that are not UTF-8 become U+FFFD instead of throwing.
inline std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sdkjson
