/*
 * Fills the video-privacy popup and handles its one button. Initialize puts the product name into
 * the backend's text, cleans it for the label, keeps the accept callback and binds the button; a
 * click then runs that callback and asks for the popup to close. A missing label or button is
 * logged and the rest of the set-up goes on.
 */
#include "sdk/compliance/VPPAPopup.h"

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

namespace {

void ReplaceAll(std::string& text, const std::string& mask, const std::string& with) {
    // The search resumes after the inserted name, so a name that itself contains the mask cannot
    // loop forever: in "Hi {{name}}!" with "Go" it goes on from index 5.
    for (std::size_t at = text.find(mask); at != std::string::npos;
         at = text.find(mask, at + with.size()))
        text.replace(at, mask.size(), with);
}

}  // namespace

void VPPAPopup::Initialize(const std::string& content, const std::string& acceptButtonLabel,
                           std::function<void()> onAccept) {
    TarvelonLog::Log(Tag, "Initializing...");
    std::string text = content;
    const std::string product = engine::Application::ProductName();
    if (!text.empty() && !product.empty()) {
        // "{{game_name}}" before "{game_name}", or the braces would be left over.
        for (const char* mask : {"{{name}}", "{{game_name}}", "{game_name}"})
            ReplaceAll(text, mask, product);
    }
    if (engine::Text* label = contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(text);
        TarvelonLog::Log(Tag, "Content set: " + label->text.substr(0, 50) + "...");
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    if (acceptButton)
        PopupWidgets::SetButtonLabel(acceptButton.Get(), PopupWidgets::ToUpper(acceptButtonLabel));
    else
        TarvelonLog::LogError(Tag, "acceptButton is null!");
    onAcceptCallback = std::move(onAccept);
    ApplyStyle(PopupType::Vppa);
    PopupWidgets::Bind(acceptButton.Get(), acceptHandle_, this, [this] { OnAcceptClicked(); });
}

void VPPAPopup::OnAcceptClicked() {
    TarvelonLog::Log(Tag, "Accept clicked");
    // The copy keeps the callable alive if the action replaces onAcceptCallback while it runs.
    std::function<void()> action = onAcceptCallback;
    if (action) action();
    TarvelonLog::Log(Tag, "Closing");
    PopupWidgets::CloseIfCurrent(*this);
}
