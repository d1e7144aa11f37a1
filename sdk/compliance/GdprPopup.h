/*
 * Declares the EU ad-consent popup: its widget references, the two answer callbacks and the click
 * handlers. A template fills the references, Initialize sets the texts and callbacks, and a click
 * then leads to one answer or to none.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/popups/BasePopup.h"

// The EU personalised-ads consent: agree, decline, or cancel (closes and
// answers nothing).
class GdprPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "GdprPopup";
    static constexpr const char* Tag = "GdprPopup";

    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Button> agreeButton;
    engine::Ref<engine::Button> declineButton;
    engine::Ref<engine::Button> cancelButton;
    // May be empty; Answer then only closes the popup.
    std::function<void()> _onAgree;
    std::function<void()> _onDecline;

    // The title is not shown by this popup.
    void Initialize(const std::string& title, const std::string& content,
                    const std::string& privacyPolicyText, const std::string& privacyPolicyUrl,
                    const std::string& declineButtonText, const std::string& agreeButtonText,
                    const std::string& cancelButtonText, std::function<void()> onAgree,
                    std::function<void()> onDecline);
    void OnAgreeClicked();
    void OnDeclineClicked();
    void OnCancelClicked();

private:
    // Shared end of agree and decline: runs the action if there is one, then closes. The caller
    // passes a copy, so the action does not depend on the stored callback.
    void Answer(const std::function<void()>& action);

    engine::EventHandle agreeHandle_;
    engine::EventHandle declineHandle_;
    engine::EventHandle cancelHandle_;
};
