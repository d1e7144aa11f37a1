#pragma once

#include <exception>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Preferences.h"
#include "sdk/TarvelonLog.h"
#include "sdk/requests/JsonFields.h"
#include "social/core/GenericResponseOps.h"

// Records kept as JSON text in the preferences store, each under
// "SocialDataStore" followed by its key.
class SocialDataStore : public GenericResponseOps {
public:
    static std::string GenerateKey(const std::string& key) { return "SocialDataStore" + key; }

    // Written to the preferences file at once.
    template <class T>
    void Save(const std::string& key, const T& value) const {
        engine::Preferences::SetString(GenerateKey(key), sdkjson::Dump(nlohmann::json(value)));
        engine::Preferences::Save();
    }

    // None when nothing is stored or it does not read as T (logged).
    template <class T>
    std::optional<T> Load(const std::string& key) const {
        const std::string text = engine::Preferences::GetString(GenerateKey(key));
        if (text.empty()) return std::nullopt;
        try {
            return nlohmann::json::parse(text).get<T>();
        } catch (const nlohmann::json::parse_error& e) {
            TarvelonLog::LogError("TournamentDataStoreInternalJson", e.what());
        } catch (const std::exception& e) {
            TarvelonLog::LogError("TournamentDataStoreInternal", e.what());
        }
        return std::nullopt;
    }
};
