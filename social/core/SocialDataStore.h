#pragma once

#include <exception>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "platform/Preferences.h"
#include "sdk/GenericNetworkManager.h"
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
        SaveRaw(GenerateKey(key), value);
    }

    // None when nothing is stored or it does not read as T (logged).
    template <class T>
    std::optional<T> Load(const std::string& key) const {
        return LoadRaw<T>(GenerateKey(key));
    }

    // Save and Load under a key used as it stands.
    template <class T>
    static void SaveRaw(const std::string& storedKey, const T& value) {
        engine::Preferences::SetString(storedKey, sdkjson::Dump(nlohmann::json(value)));
        engine::Preferences::Save();
    }

    template <class T>
    static std::optional<T> LoadRaw(const std::string& storedKey) {
        const std::string text = engine::Preferences::GetString(storedKey);
        if (text.empty()) return std::nullopt;
        try {
            // Refuses a stored text nested past the answers' limit, as the answers are.
            return engine::json::Get<T>(sdknet::ParseAnswer(text));
        } catch (const nlohmann::json::parse_error& e) {
            TarvelonLog::LogError("TournamentDataStoreInternalJson", e.what());
        } catch (const std::exception& e) {
            TarvelonLog::LogError("TournamentDataStoreInternal", e.what());
        }
        return std::nullopt;
    }
};
