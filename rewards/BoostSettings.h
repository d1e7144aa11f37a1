#pragma once

#include <string>

#include "core/GameTypes.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The panel record of one boost kind; every field is a scene value, and the
// explanation may be rewritten at run time (the chest writes its amount).
struct BoostSettings {
    BoostStyle style = BoostStyle::Magnet;
    std::string header;
    std::string explanation;
    // The kind's picture in the bottom and in the middle panel; may be unset.
    engine::Ref<engine::GameObject> uiImage;
    engine::Ref<engine::GameObject> uiImageMid;

    static BoostSettings WithStyle(BoostStyle style) {
        BoostSettings settings;
        settings.style = style;
        return settings;
    }
};

// The state of an on-screen boost button on one land.
enum class UIBoostState {
    OnScreenActive = 0,    // running: shows its countdown, takes no presses
    OnScreenInactive = 1,  // offered
    NotOnScreen = 2,       // away for its cooldown
};
