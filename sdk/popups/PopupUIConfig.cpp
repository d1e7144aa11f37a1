#include "sdk/popups/PopupUIConfig.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonLog.h"

namespace {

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

PopupUIConfig Parse(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text);
    if (doc.is_null()) return {};
    if (!doc.is_object()) throw std::invalid_argument("the document is not an object");
    PopupUIConfig c;
    c.force_update = SwitchOf(doc, "force_update");
    c.blocked = SwitchOf(doc, "blocked");
    c.ccpa = SwitchOf(doc, "ccpa");
    c.gdpr = SwitchOf(doc, "gdpr");
    c.vppa = SwitchOf(doc, "vppa");
    c.tos = SwitchOf(doc, "tos");
    c.pin = SwitchOf(doc, "pin");
    c.loading = SwitchOf(doc, "loading");
    c.error = SwitchOf(doc, "error");
    c.settings = SwitchOf(doc, "settings");
    c.network_offline = SwitchOf(doc, "network_offline");
    c.collectibles = SwitchOf(doc, "collectibles");
    c.alert = SwitchOf(doc, "alert");
    return c;
}

PopupUIConfig Load() {
    const std::string text = RemoteConfig::GetInstance().Get(PopupUIConfig::RemoteKey, "");
    if (text.empty()) return {};
    try {
        return Parse(text);
    } catch (const std::exception& e) {
        TarvelonLog::LogError("PopupUIConfig",
                              std::string("Error parsing popup_ui_config: ") + e.what());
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
    const PopupUIConfig& c = Current();
    const std::optional<bool>* entry = nullptr;
    switch (type) {
        case PopupType::ForceUpdate:
            entry = &c.force_update;
            break;
        case PopupType::Blocked:
            entry = &c.blocked;
            break;
        case PopupType::Ccpa:
            entry = &c.ccpa;
            break;
        case PopupType::Gdpr:
            entry = &c.gdpr;
            break;
        case PopupType::Vppa:
            entry = &c.vppa;
            break;
        case PopupType::Tos:
            entry = &c.tos;
            break;
        case PopupType::Pin:
            entry = &c.pin;
            break;
        case PopupType::Loading:
            entry = &c.loading;
            break;
        case PopupType::Error:
            entry = &c.error;
            break;
        case PopupType::Settings:
            entry = &c.settings;
            break;
        case PopupType::NetworkOffline:
            entry = &c.network_offline;
            break;
        case PopupType::Collectibles:
            entry = &c.collectibles;
            break;
        case PopupType::Alert:
            entry = &c.alert;
            break;
        case PopupType::InGameSettings:
        case PopupType::Social:
        case PopupType::AgeBlocked:
            return false;
    }
    return entry && entry->value_or(false);
}

void PopupUIConfig::ResetForTests() {
    Cache().reset();
}
