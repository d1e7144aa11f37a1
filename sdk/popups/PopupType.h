/*
 * Defines the popup kinds and the two sets of text tied to them: the name of a kind and the
 * resource path of its template. PopupTypeName supplies the key under which PopupUIStyleConfig
 * looks up a style, so changing a returned name detaches that popup from its remote colours. The
 * paths are separate constants, used both to register templates and to show popups. AgeBlocked has
 * a name but no path constant.
 */
#pragma once

#include <string_view>

// The SDK's popup kinds. Their names are the style keys of the remote style
// document and the prefixes of the popups' illustrations.
enum class PopupType {
    // The explicit numbers keep existing values stable when a kind is added or moved.
    ForceUpdate = 0,
    Blocked = 1,
    Ccpa = 2,
    Gdpr = 3,
    Vppa = 4,
    Tos = 5,
    Pin = 6,
    Loading = 7,
    Error = 8,
    Settings = 9,
    NetworkOffline = 10,
    InGameSettings = 11,
    Social = 12,
    AgeBlocked = 13,
    Collectibles = 14,
    Alert = 15,
};

// The views point at string literals, so callers may keep them. The switch has no default, which
// lets compilers warn when a new kind lacks a name.
inline constexpr std::string_view PopupTypeName(PopupType type) {
    switch (type) {
        case PopupType::ForceUpdate:
            return "ForceUpdate";
        case PopupType::Blocked:
            return "Blocked";
        case PopupType::Ccpa:
            return "Ccpa";
        case PopupType::Gdpr:
            return "Gdpr";
        case PopupType::Vppa:
            return "Vppa";
        case PopupType::Tos:
            return "Tos";
        case PopupType::Pin:
            return "Pin";
        case PopupType::Loading:
            return "Loading";
        case PopupType::Error:
            return "Error";
        case PopupType::Settings:
            return "Settings";
        case PopupType::NetworkOffline:
            return "NetworkOffline";
        case PopupType::InGameSettings:
            return "InGameSettings";
        case PopupType::Social:
            return "Social";
        case PopupType::AgeBlocked:
            return "AgeBlocked";
        case PopupType::Collectibles:
            return "Collectibles";
        case PopupType::Alert:
            return "Alert";
    }
    // Reached only for a value outside the enumerators, such as a number cast to PopupType.
    return "";
}

// The template resource path of each popup type (empty for AgeBlocked, which
// is never shown). Part of the contract with the application's resources.
namespace PopupPaths {
inline constexpr const char* ForceUpdate = "TarvelonUI/ForceUpdate/ForceUpdatePopup";
inline constexpr const char* Blocked = "TarvelonUI/Blocked/BlockedPopup";
inline constexpr const char* Ccpa = "TarvelonUI/Ccpa/CcpaPopup";
inline constexpr const char* Gdpr = "TarvelonUI/Gdpr/GdprPopup";
inline constexpr const char* Vppa = "TarvelonUI/Vppa/VppaPopup";
inline constexpr const char* Tos = "TarvelonUI/Tos/TosPopup";
// The folder is spelled "PIN" while the type name is "Pin", so paths cannot be derived from
// PopupTypeName.
inline constexpr const char* Pin = "TarvelonUI/PIN/PinPopup";
inline constexpr const char* Loading = "TarvelonUI/Loading/LoadingPopup";
inline constexpr const char* Error = "TarvelonUI/Error/ErrorPopup";
inline constexpr const char* NetworkOffline = "TarvelonUI/NetworkOffline/NetworkOfflinePopup";
// Another irregular folder: "AlertPopup", not "Alert".
inline constexpr const char* Alert = "TarvelonUI/AlertPopup/AlertPopup";
inline constexpr const char* Collectibles = "TarvelonUI/Collectibles/CollectiblesPopup";
inline constexpr const char* Settings = "TarvelonUI/Settings/SettingsPopup";
inline constexpr const char* InGameSettings = "TarvelonUI/InGameSettings/InGameSettingsPopup";
inline constexpr const char* Social = "TarvelonUI/Social/SocialPopup";
}  // namespace PopupPaths
