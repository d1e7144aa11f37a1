/*
 * Fills the US privacy popup and turns its single button press into one of two answers. Initialize
 * stores both callbacks, writes the linked text, ticks the checkbox and binds the button; the
 * press then reads the checkbox and runs the matching callback. Initialize has to come first,
 * because the callbacks and the policy address are empty until then.
 */
#include "sdk/compliance/CcpaPopup.h"

#include <exception>

#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/RichTextLinkClickHandler.h"

void CcpaPopup::Initialize(const std::string& /*title*/, const std::string& content,
                           const std::string& privacyPolicyText,
                           const std::string& privacyPolicyUrl,
                           const std::string& /*declineButtonText*/,
                           const std::string& /*agreeButtonText*/,
                           const std::string& /*backButtonText*/, std::function<void()> onAgree,
                           std::function<void()> onDecline) {
    TarvelonLog::Log(Tag, "Initializing personalized ads popup");
    onAgreeCallback = std::move(onAgree);
    onDeclineCallback = std::move(onDecline);
    privacyPolicyUrlValue = privacyPolicyUrl;
    if (engine::Text* label = contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(HyperlinkUtils::ProcessHyperlinks(
            content, {{HyperlinkUtils::PrivacyMask, privacyPolicyText, privacyPolicyUrl}}));
        TarvelonLog::Log(Tag, "Content set with hyperlinks processed");
        RichTextLinkClickHandler::AttachHandler(
            label, PopupWidgets::OpenTappedLink(Tag, "Privacy policy link clicked: "));
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    if (engine::Toggle* checkbox = consentCheckbox.Get()) {
        // Dropping the earlier listener first keeps a second Initialize on the same popup from
        // logging each change twice. It also comes before the tick is set, and the tick is set
        // without notifying, so the starting state is not logged as a player's change.
        checkbox->onValueChanged.RemoveListener(checkboxHandle_);
        checkbox->SetIsOnWithoutNotify(true);
        checkboxHandle_ = checkbox->onValueChanged.AddListener(this, [](bool on) {
            TarvelonLog::Log(Tag, std::string("Checkbox changed to: ") + (on ? "True" : "False"));
        });
    } else {
        TarvelonLog::LogError(Tag, "consentCheckbox is null!");
    }
    if (submitButton)
        PopupWidgets::SetButtonLabel(submitButton.Get(), "SAVE");
    else
        TarvelonLog::LogError(Tag, "submitButton is null!");
    ApplyStyle(PopupType::Ccpa);
    PopupWidgets::Bind(submitButton.Get(), submitHandle_, this, [this] { OnSubmitClicked(); });
}

void CcpaPopup::OnSubmitClicked() {
    const engine::Toggle* checkbox = consentCheckbox.Get();
    // Consent needs a checkbox that exists and is ticked. A ticked box picks onAgreeCallback; an
    // unticked box and a missing one both pick onDeclineCallback, so a broken template never
    // counts as agreement.
    const bool agreed = checkbox != nullptr && checkbox->IsOn();
    // The copy keeps the callable alive while it runs, even if the action replaces the stored
    // callbacks.
    std::function<void()> action = agreed ? onAgreeCallback : onDeclineCallback;
    TarvelonLog::Log(Tag,
                     agreed ? "User AGREED to personalized ads" : "User DECLINED personalized ads");
    try {
        if (action) action();
    } catch (const std::exception& e) {
        TarvelonLog::LogError(Tag, std::string("Error while submitting the choice: ") + e.what());
    }
    // Reached after a caught exception as well, so a failing callback does not keep the popup
    // open.
    PopupWidgets::CloseIfCurrent(*this);
}

void CcpaPopup::OnPrivacyPolicyClicked() {
    if (privacyPolicyUrlValue.empty()) {
        TarvelonLog::Log(Tag, "Privacy policy URL is empty");
        return;
    }
    HyperlinkUtils::OpenURL(privacyPolicyUrlValue);
}
