#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Compact JSON text, byte for byte what nlohmann's dump(-1, ' ', false,
// error_handler_t::replace) writes (members in its order, its number forms,
// bytes that are not UTF-8 replaced by U+FFFD), written straight into a
// string: files and records are serialised often enough for its per-byte
// output adapter to show.
namespace engine::json {

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF):
// a text that passes is written and read back unchanged.
bool IsUtf8(std::string_view text);

// Appends `text` as a JSON string, without building a JSON value for it.
void AppendString(std::string& out, std::string_view text);

// Appends a number as nlohmann writes it: integers in full, a double in its
// shortest round-trip form, and null for one that is not finite.
void AppendInteger(std::string& out, std::int64_t value);
void AppendNumber(std::string& out, double value);

void AppendDump(std::string& out, const nlohmann::json& value);
std::string Dump(const nlohmann::json& value);

}  // namespace engine::json
