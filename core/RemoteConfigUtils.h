#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/RemoteConfigJSONWrapper.h"
#include "platform/JsonRead.h"
#include "sdk/RemoteConfig.h"

// The game's typed reads of the SDK's remote configuration. The scalar reads
// ask the store every time; the JSON reads keep their parse per store revision.
class RemoteConfigUtils {
public:
    // The stored text as a 32-bit integer, else `defaultValue`.
    static int GetRemoteIntValue(const std::string& key, int defaultValue);
    // The stored text as a float (invariant format), else `defaultValue`.
    static float GetRemoteFloatValue(const std::string& key, float defaultValue);

    // The `value` of the document {"value": ...} under the key; none when the
    // key is absent, its value is null, or the text is not JSON of that shape
    // (the last logged once per key, never thrown into the game). Records read
    // by field name: missing fields keep their defaults, unknown ones are ignored.
    template <class T>
    static std::optional<T> GetRemoteJSONValue(const std::string& key) {
        return ParsedRemoteJSONValue<T>(key);
    }

    // The same without a copy, valid until the next read of a value of type T.
    // Upgrade rows are read per actor per frame: while the store keeps its
    // revision, the answer kept for the key is given without asking the store,
    // and a text seen before is not parsed again.
    template <class T>
    static const std::optional<T>& ParsedRemoteJSONValue(const std::string& key) {
        static const std::optional<T> none;
        struct Parsed {
            std::string text;
            std::optional<T> value;
            unsigned generation = 0;
            // The store's revision when the key was last read, and whether it had a text then.
            std::uint64_t revision = std::numeric_limits<std::uint64_t>::max();
            bool present = false;
        };
        static std::unordered_map<std::string, Parsed> parsed;
        const RemoteConfig& store = RemoteConfig::GetInstance();
        auto it = parsed.find(key);
        if (it != parsed.end() && it->second.revision == store.Revision() &&
            it->second.generation == ReportGeneration())
            return it->second.present ? it->second.value : none;
        std::optional<std::string> text = store.Get(key);
        if (it == parsed.end()) it = parsed.emplace(key, Parsed{}).first;
        Parsed& entry = it->second;
        entry.revision = store.Revision();
        entry.present = text.has_value();
        if (!text) return none;
        if (entry.generation != ReportGeneration() || entry.text != *text) {
            entry.value = ParseRemoteJSONValue<T>(key, *text);
            entry.text = std::move(*text);
            entry.generation = ReportGeneration();
        }
        return entry.value;
    }

    // Lets every key be reported again. For tests.
    static void ResetReportedKeys();

private:
    template <class T>
    static std::optional<T> ParseRemoteJSONValue(const std::string& key, const std::string& text) {
        nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (document.is_discarded()) {
            ReportBadDocument(key, "it is not JSON");
            return std::nullopt;
        }
        if (!document.is_object() || !document.contains("value")) {
            ReportBadDocument(key, "it is not of the form {\"value\": ...}");
            return std::nullopt;
        }
        if (document["value"].is_null()) return std::nullopt;
        try {
            return engine::json::Get<RemoteConfigJSONWrapper<T>>(document).value;
        } catch (const nlohmann::json::exception& error) {
            ReportBadDocument(key, error.what());
            return std::nullopt;
        }
    }
    // Moves on with every ResetReportedKeys, so a bad text is parsed (and
    // reported) again afterwards.
    static unsigned ReportGeneration();
    static void ReportBadDocument(const std::string& key, const std::string& why);
};
