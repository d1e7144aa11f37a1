/*
 * Loads the remote style document, turns each entry into a PopupStyleData and serves lookups by
 * popup type. GetStyle goes through GetConfig, which fills the shared cache on first use, then
 * searches by the type's name. Parsing is all or nothing: a wrongly typed member throws up to
 * Load, which logs the error and returns an empty map. Colour texts are stored as they come;
 * whether they are valid hex is decided when they are applied.
 */
#include "sdk/popups/PopupUIStyleConfig.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonLog.h"

namespace {

using StyleMap = std::map<std::string, PopupStyleData, std::less<>>;

// The flag is needed because an empty map is a valid result: without it, a missing or broken
// document would be read again on each lookup.
struct Cache {
    bool loaded = false;
    StyleMap styles;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// A colour member: absent or null is empty; anything but text fails the document.
std::string Hex(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("'") + key + "' is not a string");
    return it->get<std::string>();
}

// Returns the same reference it was given, so the result lives as long as the caller's document.
const nlohmann::json& ObjectOf(const nlohmann::json& value, const std::string& what) {
    if (!value.is_object()) throw std::invalid_argument("'" + what + "' is not an object");
    return value;
}

PopupStyleData StyleOf(const std::string& key, const nlohmann::json& value) {
    const nlohmann::json& obj = ObjectOf(value, key);
    PopupStyleData s;
    s.background = Hex(obj, "background");
    s.titleBackground = Hex(obj, "titleBackground");
    s.title = Hex(obj, "title");
    s.titleOutline = Hex(obj, "titleOutline");
    if (auto it = obj.find("titleOutlineLinearCorrected"); it != obj.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw std::invalid_argument("'titleOutlineLinearCorrected' is not a boolean");
        s.titleOutlineLinearCorrected = it->get<bool>();
    }
    s.buttonContainer = Hex(obj, "buttonContainer");
    s.buttonPrimary = Hex(obj, "buttonPrimary");
    s.divider = Hex(obj, "divider");
    // An absent or null layout leaves the optional empty, while an empty object gives a layout
    // whose four colours are empty.
    if (auto it = obj.find("layout"); it != obj.end() && !it->is_null()) {
        const nlohmann::json& layout = ObjectOf(*it, "layout");
        s.layout =
            PopupStyleLayout{Hex(layout, "panel"), Hex(layout, "buttonSecondary"),
                             Hex(layout, "toggleOnBackground"), Hex(layout, "toggleOffBackground")};
    }
    return s;
}

StyleMap Load() {
    const std::string text = RemoteConfig::GetInstance().Get(PopupUIStyleConfig::RemoteKey, "");
    if (text.empty()) return {};
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (doc.is_null()) return {};
        StyleMap styles;
        // Keys are not compared with the popup types; an unknown or differently cased key is
        // stored but not found by GetStyle. A null style is skipped, so its type counts as having
        // none.
        for (const auto& [key, value] : ObjectOf(doc, "the document").items())
            if (!value.is_null()) styles.emplace(key, StyleOf(key, value));
        return styles;
    } catch (const std::exception& e) {
        TarvelonLog::LogError("PopupUIStyleConfig",
                              std::string("Error parsing popup_ui_style_config: ") + e.what());
        return {};
    }
}

}  // namespace

const StyleMap& PopupUIStyleConfig::GetConfig() {
    Cache& cache = TheCache();
    if (!cache.loaded) {
        cache.styles = Load();
        cache.loaded = true;
    }
    return cache.styles;
}

// The pointer leads into the cached map and stays valid until ResetForTests. The map's std::less<>
// allows the search by string_view without building a string.
const PopupStyleData* PopupUIStyleConfig::GetStyle(PopupType type) {
    const StyleMap& styles = GetConfig();
    auto it = styles.find(PopupTypeName(type));
    return it == styles.end() ? nullptr : &it->second;
}

void PopupUIStyleConfig::ResetForTests() {
    TheCache() = Cache{};
}
