/*
 * Fills the terms notice and handles its accept button. Initialize keeps the addresses and the
 * callback, puts the terms and privacy links into the text, then labels, styles and binds the
 * button. Accepting closes the popup before the callback runs, the reverse of the order in the
 * privacy and data-request popups.
 */
#include "sdk/compliance/TOSPopup.h"

#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/RichTextLinkClickHandler.h"

void TOSPopup::Initialize(const std::string& content, const std::string& tosText,
                          const std::string& tosUrl_, const std::string& privacyText,
                          const std::string& privacyUrl_, const std::string& acceptButtonLabel,
                          std::function<void()> onAccept) {
    TarvelonLog::Log(Tag, "Initializing...");
    tosUrl = tosUrl_;
    privacyUrl = privacyUrl_;
    onAcceptCallback = std::move(onAccept);
    if (engine::Text* label = contentText.Get()) {
        // The links are built from the stored members, so both addresses must be assigned before
        // this point.
        const std::vector<HyperlinkData> links = {
            {HyperlinkUtils::PrivacyMask, privacyText, privacyUrl},
            {HyperlinkUtils::TermsMask, tosText, tosUrl}};
        label->text = HyperlinkUtils::CleanText(HyperlinkUtils::ProcessHyperlinks(content, links));
        TarvelonLog::Log(Tag, "Content set with hyperlinks processed");
        RichTextLinkClickHandler::AttachEventTrigger(label, PopupWidgets::OpenTappedLink(Tag));
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    if (acceptButton)
        PopupWidgets::SetButtonLabel(acceptButton.Get(), acceptButtonLabel);
    else
        TarvelonLog::LogError(Tag, "acceptButton is null!");
    ApplyStyle(PopupType::Tos);
    PopupWidgets::Bind(acceptButton.Get(), acceptHandle_, this, [this] { OnAcceptClicked(); });
}

void TOSPopup::OnAcceptClicked() {
    TarvelonLog::Log(Tag, "Accept clicked");
    // Closing destroys this popup at the end of the frame; the action is kept.
    std::function<void()> action = onAcceptCallback;
    TarvelonLog::Log(Tag, "Closing");
    // This call names no popup and closes whichever one is current. Run after the action, it would
    // close a popup that the action had just opened, such as the video-privacy notice.
    PopupWidgets::CloseCurrentPopup();
    if (action) action();
}
