#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/RemoteConfigJSONWrapper.h"
#include "platform/JsonRead.h"
#include "sdk/RemoteConfig.h"

// The game's typed reads of the SDK's remote configuration. Nothing is
// cached: every call reads the store again.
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
        std::optional<std::string> text = RemoteConfig::GetInstance().Get(key);
        if (!text) return std::nullopt;
        nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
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

    // Lets every key be reported again. For tests.
    static void ResetReportedKeys();

private:
    static void ReportBadDocument(const std::string& key, const std::string& why);
};
