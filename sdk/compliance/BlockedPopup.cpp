/*
 * Fills a notice with text and one action button, then runs the caller's action and closes on a
 * click. A missing text field is logged and the rest of the setup goes on.
 */
#include "sdk/compliance/BlockedPopup.h"

#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

void BlockedPopup::Initialize(const std::string& content, const std::string& warning,
                              const std::string& buttonLabel, std::function<void()> onAction) {
    TarvelonLog::Log(Tag, "Initializing...");
    if (engine::Text* label = contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(content);
        // substr accepts text shorter than 50 characters and then logs all of it.
        TarvelonLog::Log(Tag, "Content set: " + label->text.substr(0, 50) + "...");
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    if (engine::Text* label = warningText.Get()) {
        label->text = warning;
        TarvelonLog::Log(Tag, "Warning set: " + warning);
    } else {
        TarvelonLog::LogError(Tag, "warningText is null!");
    }
    PopupWidgets::SetButtonLabel(actionButton.Get(), PopupWidgets::ToUpper(buttonLabel));
    onActionCallback = std::move(onAction);
    ApplyStyle(PopupType::Blocked);
    PopupWidgets::Bind(actionButton.Get(), actionHandle_, this, [this] { OnActionClicked(); });
}

void BlockedPopup::OnActionClicked() {
    TarvelonLog::Log(Tag, "Action button clicked");
    // Runs a copy, so the function stays alive even if the action replaces onActionCallback, for
    // example by calling Initialize again. An empty action just closes the popup.
    std::function<void()> action = onActionCallback;
    if (action) action();
    TarvelonLog::Log(Tag, "Closing");
    PopupWidgets::CloseIfCurrent(*this);
}
