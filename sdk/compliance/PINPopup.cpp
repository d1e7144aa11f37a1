/*
 * Shows the answer to a data request and handles its back button. Initialize turns the three link
 * masks in the backend's text into links, styles the popup and binds the button; a press runs the
 * stored action and then closes.
 */
#include "sdk/compliance/PINPopup.h"

#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/RichTextLinkClickHandler.h"

void PINPopup::Initialize(const Pin& pin, const std::string& backButtonLabel,
                          std::function<void()> onBack) {
    TarvelonLog::Log(Tag, "Initializing PIN request");
    onBackCallback = std::move(onBack);
    if (engine::Text* label = contentText.Get()) {
        // Each entry ties a mask to the text and address that take its place, so all three links
        // are handled in one pass over the content.
        const std::vector<HyperlinkData> links = {
            {HyperlinkUtils::PrivacyMask, pin.privacy_policy_text, pin.privacy_policy_url},
            {HyperlinkUtils::TermsMask, pin.terms_of_service_text, pin.terms_of_service_url},
            {HyperlinkUtils::DataRequestMask, pin.data_request_text, pin.data_request_url}};
        label->text =
            HyperlinkUtils::CleanText(HyperlinkUtils::ProcessHyperlinks(pin.content, links));
        TarvelonLog::Log(Tag, "Content set with hyperlinks processed");
        RichTextLinkClickHandler::AttachEventTrigger(label, PopupWidgets::OpenTappedLink(Tag));
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    ApplyStyle(PopupType::Pin);
    if (backButton)
        PopupWidgets::SetButtonLabel(backButton.Get(), PopupWidgets::ToUpper(backButtonLabel));
    else
        TarvelonLog::LogError(Tag, "backButton is null!");
    PopupWidgets::Bind(backButton.Get(), backHandle_, this, [this] { OnBackClicked(); });
}

void PINPopup::OnBackClicked() {
    TarvelonLog::Log(Tag, "Back button clicked");
    std::function<void()> action = onBackCallback;
    if (action) action();
    TarvelonLog::Log(Tag, "Closing");
    // The manager's action has already closed the current popup by this point. The call can still
    // use this object because destruction waits for the end of the frame, and it covers actions
    // that do not close.
    PopupWidgets::CloseIfCurrent(*this);
}
