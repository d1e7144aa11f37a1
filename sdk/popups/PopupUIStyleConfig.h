#pragma once

#include <map>
#include <optional>
#include <string>

#include "sdk/popups/PopupType.h"

// Extra colours of the settings popups. Hex strings (see PopupStyleApplier).
struct PopupStyleLayout {
    std::string panel;
    std::string buttonSecondary;
    std::string toggleOnBackground;
    std::string toggleOffBackground;
};

// The remote look of one popup type; every colour is a hex string, empty
// when not given.
struct PopupStyleData {
    std::string background;
    std::string titleBackground;
    std::string title;
    std::string titleOutline;
    // True: `titleOutline` is already meant for a linear project.
    std::optional<bool> titleOutlineLinearCorrected;
    std::string buttonContainer;
    std::string buttonPrimary;
    std::string divider;
    std::optional<PopupStyleLayout> layout;
};

// The remote document "popup_ui_style_config": style key (the popup type's
// name) to PopupStyleData. Read once per run on first use; a document that
// arrives with a later remote configuration is seen at the next run.
class PopupUIStyleConfig {
public:
    static constexpr const char* RemoteKey = "popup_ui_style_config";

    static const std::map<std::string, PopupStyleData, std::less<>>& GetConfig();
    // Null when the type has no style.
    static const PopupStyleData* GetStyle(PopupType type);

    // Forgets the cache. For tests.
    static void ResetForTests();
};
