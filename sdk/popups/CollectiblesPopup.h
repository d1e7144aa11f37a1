#pragma once

#include <string>

#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The notice that a collectible reward arrived. Confirming claims it through
// the core; the popup stays while more are pending, for the storage shows the
// next one in its place.
class CollectiblesPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "CollectiblesPopup";
    static constexpr const char* Tag = "CollectiblesPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> confirmButton;

    void Initialize(const std::string& message, const std::string& buttonLabel);
    void OnConfirmClicked();
};
