/*
 * Fills the EU ad-consent popup and reports the player's answer. Initialize stores the two
 * callbacks, writes the linked text, labels and binds the three buttons, and colours the decline
 * button after the general style. Agree and decline both go through Answer, which runs the
 * callback and then closes; cancel goes straight to closing, so neither callback runs.
 */
#include "sdk/compliance/GdprPopup.h"

#include <exception>

#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/RichTextLinkClickHandler.h"

namespace {

// An empty text keeps the template's label.
void Label(engine::Button* button, const std::string& text) {
    // For example "Agree" becomes "AGREE", while an empty text leaves the label that the template
    // builder gave the button.
    if (button && !text.empty()) PopupWidgets::SetButtonLabel(button, PopupWidgets::ToUpper(text));
}

}  // namespace

void GdprPopup::Initialize(const std::string& /*title*/, const std::string& content,
                           const std::string& privacyPolicyText,
                           const std::string& privacyPolicyUrl,
                           const std::string& declineButtonText, const std::string& agreeButtonText,
                           const std::string& cancelButtonText, std::function<void()> onAgree,
                           std::function<void()> onDecline) {
    TarvelonLog::Log(Tag, "Initializing GDPR ads consent popup");
    _onAgree = std::move(onAgree);
    _onDecline = std::move(onDecline);
    if (engine::Text* label = contentText.Get()) {
        // The mask in the content is first replaced by the link, and CleanText then works on the
        // finished text.
        label->text = HyperlinkUtils::CleanText(HyperlinkUtils::ProcessHyperlinks(
            content, {{HyperlinkUtils::PrivacyMask, privacyPolicyText, privacyPolicyUrl}}));
        RichTextLinkClickHandler::AttachEventTrigger(label, PopupWidgets::OpenTappedLink(Tag));
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    Label(agreeButton.Get(), agreeButtonText);
    Label(declineButton.Get(), declineButtonText);
    Label(cancelButton.Get(), cancelButtonText);
    PopupWidgets::Bind(agreeButton.Get(), agreeHandle_, this, [this] { OnAgreeClicked(); });
    PopupWidgets::Bind(declineButton.Get(), declineHandle_, this, [this] { OnDeclineClicked(); });
    PopupWidgets::Bind(cancelButton.Get(), cancelHandle_, this, [this] { OnCancelClicked(); });

    ApplyStyle(PopupType::Gdpr);
    const PopupStyleData* style = PopupUIStyleConfig::GetStyle(PopupType::Gdpr);
    // Comes after ApplyStyle so that the secondary colour is the last one written to the decline
    // button. If the style, its layout, the colour text, the button or its image is missing, or
    // the text does not parse as a colour, the button keeps what it had.
    if (engine::Button* decline = declineButton.Get();
        decline && style && style->layout && !style->layout->buttonSecondary.empty()) {
        engine::Image* image = decline->GetComponent<engine::Image>();
        if (auto color = PopupStyleApplier::ParseHexColor(style->layout->buttonSecondary, true);
            color && image)
            image->color = *color;
    }
}

void GdprPopup::Answer(const std::function<void()>& action) {
    try {
        if (action) action();
    } catch (const std::exception& e) {
        // The error is logged and not passed on, so the popup closes even when the answer could
        // not be handled.
        TarvelonLog::LogError(Tag, std::string("Error while answering: ") + e.what());
    }
    PopupWidgets::CloseIfCurrent(*this);
}

void GdprPopup::OnAgreeClicked() {
    // Passes a copy, which lives until Answer returns. The running callable therefore survives if
    // the action assigns a new _onAgree.
    Answer(std::function<void()>(_onAgree));
}

void GdprPopup::OnDeclineClicked() {
    Answer(std::function<void()>(_onDecline));
}

void GdprPopup::OnCancelClicked() {
    PopupWidgets::CloseIfCurrent(*this);
}
