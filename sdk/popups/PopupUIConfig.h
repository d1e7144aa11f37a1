#pragma once

#include <optional>

#include "sdk/popups/PopupType.h"

// The remote switch between the SDK's own popup and the native dialog of the
// Android bridge, per popup type: remote key "popup_ui_config", a JSON object
// of optional booleans (force_update, blocked, ccpa, gdpr, vppa, tos, pin,
// loading, error, settings, network_offline, collectibles, alert). Read and
// cached on the first query for the rest of the run; without a document, or
// with one that does not parse, every type uses the SDK popup.
struct PopupUIConfig {
    static constexpr const char* RemoteKey = "popup_ui_config";

    std::optional<bool> force_update = true;
    std::optional<bool> blocked = true;
    std::optional<bool> ccpa = true;
    std::optional<bool> gdpr = true;
    std::optional<bool> vppa = true;
    std::optional<bool> tos = true;
    std::optional<bool> pin = true;
    std::optional<bool> loading = true;
    std::optional<bool> error = true;
    std::optional<bool> settings = true;
    std::optional<bool> network_offline = true;
    std::optional<bool> collectibles = true;
    std::optional<bool> alert = true;

    // True when the SDK draws this type; false means the native dialog.
    // InGameSettings, Social and AgeBlocked have no entry and answer false.
    static bool UseNewPopupSystem(PopupType type);
    // The cached switch. For tests.
    static const PopupUIConfig& Current();
    // Forgets the cache. For tests.
    static void ResetForTests();
};
