#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "platform/JsonWrite.h"

// Reading and writing record members by their JSON names. An absent or null
// member keeps the field's default; a member of the wrong type, or a number
// that does not fit its field, throws nlohmann::json::type_error naming the
// member, so the caller rejects the whole document.
namespace sdkjson {

template <class T>
void Read(const nlohmann::json& object, const char* name, T& field) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return;
    try {
        field = engine::json::Get<T>(*found);
    } catch (const nlohmann::json::type_error& error) {
        throw nlohmann::json::type_error::create(
            302, std::string("member '") + name + "': " + error.what(), &*found);
    }
}

template <class T>
void Read(const nlohmann::json& object, const char* name, std::optional<T>& field) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return;
    T value{};
    Read(object, name, value);
    field = std::move(value);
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

// A record whose members are listed once, by a callable `members(record, f)`
// that calls f("name", record.member) for each plain member and
// f.Raw("name", record.member) for each kept as raw JSON; the same list then
// writes and reads it.
struct RecordWriter {
    nlohmann::json& object;
    template <class T>
    void operator()(const char* name, const T& field) const {
        object[name] = field;
    }
    template <class T>
    void operator()(const char* name, const std::optional<T>& field) const {
        Write(object, name, field);
    }
    void Raw(const char* name, const nlohmann::json& field) const { object[name] = field; }
};

struct RecordReader {
    const nlohmann::json& object;
    template <class T>
    void operator()(const char* name, T& field) const {
        Read(object, name, field);
    }
    void Raw(const char* name, nlohmann::json& field) const { ReadRaw(object, name, field); }
};

template <class R, class Members>
void WriteRecord(nlohmann::json& json, const R& record, const Members& members) {
    json = nlohmann::json::object();
    RecordWriter writer{json};
    members(record, writer);
}

template <class R, class Members>
void ReadRecord(const nlohmann::json& json, const char* recordName, R& record,
                const Members& members) {
    RequireObject(json, recordName);
    RecordReader reader{json};
    members(record, reader);
}

using engine::json::AppendString;
using engine::json::IsUtf8;

// Compact text; bytes that are not UTF-8 become U+FFFD instead of throwing.
inline std::string Dump(const nlohmann::json& json) {
    return engine::json::Dump(json);
}

}  // namespace sdkjson
