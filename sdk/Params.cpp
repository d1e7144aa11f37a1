/*
 * Builds an event's parameters through chained setters and prints them as one line. The three
 * keyed setters share Put, which searches the vector of their kind from the front, so insertion
 * order survives and the same key may exist once in each kind. ToString walks the three vectors
 * and leaves customData out.
 */
#include "sdk/Params.h"

#include <charconv>

#include "platform/Log.h"

namespace {

template <class V>
void Put(std::vector<std::pair<std::string, V>>& values, const std::string& key, V value,
         const char* kind) {
    for (auto& entry : values) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    // Tested after the search, so a full list still accepts a new value for a key it holds; with
    // eight keys stored, a ninth is dropped.
    if (values.size() >= Params::MaxValuesPerKind) {
        engine::Log::Error("You cannot set more than " + std::to_string(Params::MaxValuesPerKind) +
                           " " + kind + " values for event parameters.");
        return;
    }
    values.emplace_back(key, std::move(value));
}

// Shortest text that reads back as the same double, '.' whatever the locale.
std::string DoubleText(double value) {
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // the conversion cannot run out of room.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

Params& Params::Set(const std::string& key, std::string value) {
    Put(stringVals, key, std::move(value), "string");
    return *this;
}

Params& Params::Set(const std::string& key, std::int32_t value) {
    Put(intVals, key, value, "int");
    return *this;
}

Params& Params::Set(const std::string& key, double value) {
    Put(doubleVals, key, value, "double");
    return *this;
}

Params& Params::CustomString(std::string text) {
    customData = std::move(text);
    return *this;
}

std::string Params::ToString() const {
    std::string out;
    auto add = [&out](const std::string& key, const std::string& value) {
        if (!out.empty()) out += ", ";
        out += key + ": " + value;
    };
    for (const auto& [key, value] : stringVals) add(key, value);
    for (const auto& [key, value] : intVals) add(key, std::to_string(value));
    for (const auto& [key, value] : doubleVals) add(key, DoubleText(value));
    return out;
}
