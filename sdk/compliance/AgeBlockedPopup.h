#pragma once

#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "sdk/popups/BasePopup.h"

// The age-block notice: terms and privacy links and an OK that quits the
// application. Complete, but never shown by this build.
class AgeBlockedPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "AgeBlockedPopup";
    static constexpr const char* Tag = "AgeBlockedPopup";

    engine::Ref<engine::Button> termsOfServiceButton;
    engine::Ref<engine::Button> privacyPolicyButton;
    engine::Ref<engine::Button> okButton;
    std::string _tosUrl;
    std::string _ppUrl;

    void Initialize(const std::string& tosUrl, const std::string& ppUrl);
    void OnTermsClicked();
    void OnPrivacyClicked();
    void OnOkClicked();

private:
    engine::EventHandle termsHandle_;
    engine::EventHandle privacyHandle_;
    engine::EventHandle okHandle_;
};
