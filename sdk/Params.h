#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The parameters of an analytics event: insertion-ordered string, integer and
// double values (at most eight keys of each kind) and free custom data.
class Params {
public:
    static constexpr std::size_t MaxValuesPerKind = 8;

    static Params New() { return Params(); }

    // Setting an existing key replaces its value in place; a ninth new key of
    // one kind is dropped with an error line.
    Params& Set(const std::string& key, std::string value);
    Params& Set(const std::string& key, const char* value) { return Set(key, std::string(value)); }
    Params& Set(const std::string& key, std::int32_t value);
    Params& Set(const std::string& key, double value);
    Params& CustomString(std::string text);

    // "key: value" entries joined by ", ": strings, then ints, then doubles.
    std::string ToString() const;

    std::vector<std::pair<std::string, std::string>> stringVals;
    std::vector<std::pair<std::string, std::int32_t>> intVals;
    std::vector<std::pair<std::string, double>> doubleVals;
    std::string customData;
};
