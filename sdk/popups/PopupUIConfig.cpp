/*
 * Reads the per-type popup switches from a remote JSON document and answers whether a type uses
 * the SDK's popup. A query finds the type's row in kEntries, then reads the matching member of the
 * cached config, which Current loads on first need. A failed load is cached like a good one, so
 * its error is logged once and not on each query.
 */
#include "sdk/popups/PopupUIConfig.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonLog.h"

namespace {

// An empty optional means "not loaded yet", which keeps that state apart from a loaded config with
// default values.
std::optional<PopupUIConfig>& Cache() {
    static std::optional<PopupUIConfig> cache;
    return cache;
}

// A member's switch: absent or null is none, a boolean is itself; anything
// else fails the document.
std::optional<bool> SwitchOf(const nlohmann::json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean())
        throw std::invalid_argument(std::string("'") + key + "' is not a boolean");
    return it->get<bool>();
}

// Each switched type with its member and JSON name.
struct Entry {
    PopupType type;
    const char* key;
    std::optional<bool> PopupUIConfig::*member;
};
// Parsing and queries both run over this table, so a new switch needs a member in PopupUIConfig
// and a row here; a type without a row answers false.
constexpr Entry kEntries[] = {
    {PopupType::ForceUpdate, "force_update", &PopupUIConfig::force_update},
    {PopupType::Blocked, "blocked", &PopupUIConfig::blocked},
    {PopupType::Ccpa, "ccpa", &PopupUIConfig::ccpa},
    {PopupType::Gdpr, "gdpr", &PopupUIConfig::gdpr},
    {PopupType::Vppa, "vppa", &PopupUIConfig::vppa},
    {PopupType::Tos, "tos", &PopupUIConfig::tos},
    {PopupType::Pin, "pin", &PopupUIConfig::pin},
    {PopupType::Loading, "loading", &PopupUIConfig::loading},
    {PopupType::Error, "error", &PopupUIConfig::error},
    {PopupType::Settings, "settings", &PopupUIConfig::settings},
    {PopupType::NetworkOffline, "network_offline", &PopupUIConfig::network_offline},
    {PopupType::Collectibles, "collectibles", &PopupUIConfig::collectibles},
    {PopupType::Alert, "alert", &PopupUIConfig::alert},
};

PopupUIConfig Parse(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text);
    if (doc.is_null()) return {};
    if (!doc.is_object()) throw std::invalid_argument("the document is not an object");
    PopupUIConfig c;
    // Overwrites the member defaults of true, so a key missing from a given document ends up empty
    // and counts as false. With {"error": true}, Error answers true and Loading false.
    for (const Entry& e : kEntries) c.*e.member = SwitchOf(doc, e.key);
    return c;
}

PopupUIConfig Load() {
    const std::string text = RemoteConfig::GetInstance().Get(PopupUIConfig::RemoteKey, "");
    // No document keeps the defaults, so the types in the table answer true.
    if (text.empty()) return {};
    try {
        return Parse(text);
    } catch (const std::exception& e) {
        TarvelonLog::LogError("PopupUIConfig",
                              std::string("Error parsing popup_ui_config: ") + e.what());
        // One bad member, such as {"error": "yes"}, discards the whole document, including its
        // valid switches.
        return {};
    }
}

}  // namespace

const PopupUIConfig& PopupUIConfig::Current() {
    std::optional<PopupUIConfig>& cache = Cache();
    if (!cache) cache = Load();
    return *cache;
}

bool PopupUIConfig::UseNewPopupSystem(PopupType type) {
    // InGameSettings, Social and AgeBlocked have no entry.
    for (const Entry& e : kEntries)
        if (e.type == type) return (Current().*e.member).value_or(false);
    return false;
}

void PopupUIConfig::ResetForTests() {
    Cache().reset();
}
