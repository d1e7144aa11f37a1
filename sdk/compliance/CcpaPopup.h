#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "sdk/popups/BasePopup.h"

// The US privacy choice: a text with its privacy link, a consent checkbox
// that starts ticked, and one "SAVE" button that sends the checkbox's state.
class CcpaPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "CcpaPopup";
    static constexpr const char* Tag = "CcpaPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Toggle> consentCheckbox;
    engine::Ref<engine::Button> submitButton;
    std::function<void()> onAgreeCallback;
    std::function<void()> onDeclineCallback;
    std::string privacyPolicyUrlValue;

    // The title and the three button texts are not shown by this popup.
    void Initialize(const std::string& title, const std::string& content,
                    const std::string& privacyPolicyText, const std::string& privacyPolicyUrl,
                    const std::string& declineButtonText, const std::string& agreeButtonText,
                    const std::string& backButtonText, std::function<void()> onAgree,
                    std::function<void()> onDecline);
    void OnSubmitClicked();
    // For a template that binds a privacy button.
    void OnPrivacyPolicyClicked();

private:
    engine::EventHandle submitHandle_;
    engine::EventHandle checkboxHandle_;
};
