/*
 * Declares the error popup, whose Initialize stores the action that OnOkClicked later runs.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// A one-button error message; OK runs the caller's action and closes.
class ErrorPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "ErrorPopup";
    static constexpr const char* Tag = "ErrorPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> okButton;
    // May be empty. Each Initialize replaces it, and a click leaves it in place.
    std::function<void()> onOkCallback;

    void Initialize(const std::string& errorMessage, const std::string& buttonLabel,
                    std::function<void()> onOk);
    void OnOkClicked();

private:
    // Goes to PopupWidgets::Bind together with the OK button on each Initialize.
    engine::EventHandle okHandle_;
};
