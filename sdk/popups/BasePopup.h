#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/popups/PopupType.h"

// Base of the SDK's styled popups: the widgets the remote style paints and
// the illustration slot. Each popup's Initialize calls ApplyStyle with its own
// type. Every field may be absent; absent widgets are skipped.
class BasePopup : public engine::Component {
public:
    engine::Ref<engine::Image> gameImage;
    engine::Ref<engine::Image> popupBackgroundImage;
    engine::Ref<engine::Image> titleBackgroundImage;
    std::vector<engine::Ref<engine::Text>> titleTexts;
    std::vector<engine::Ref<engine::Image>> dividers;
    engine::Ref<engine::Image> buttonAreaImage;
    engine::Ref<engine::Image> buttonImage;

    // The remote style of `type` on the widgets, then the illustration.
    virtual void ApplyStyle(PopupType type);

protected:
    BasePopup() = default;
    BasePopup(const BasePopup&) = default;
};
