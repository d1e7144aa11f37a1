/*
 * Shows an error text with one button and stores the caller's action until that button is clicked,
 * when the action runs before the popup closes.
 */
#include "sdk/popups/ErrorPopup.h"

#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

void ErrorPopup::Initialize(const std::string& errorMessage, const std::string& buttonLabel,
                            std::function<void()> onOk) {
    TarvelonLog::Log(Tag, "Initializing with error message");
    if (engine::Text* label = contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(errorMessage);
        TarvelonLog::Log(Tag, "Error message set: " + label->text);
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    if (okButton)
        PopupWidgets::SetButtonLabel(okButton.Get(), PopupWidgets::ToUpper(buttonLabel));
    else
        TarvelonLog::LogError(Tag, "okButton is null!");
    onOkCallback = std::move(onOk);
    ApplyStyle(PopupType::Error);
    PopupWidgets::Bind(okButton.Get(), okHandle_, this, [this] { OnOkClicked(); });
}

void ErrorPopup::OnOkClicked() {
    TarvelonLog::Log(Tag, "OK button clicked");
    // Called through a copy, because the action may initialize this popup again and so replace
    // onOkCallback while it is still running.
    std::function<void()> action = onOkCallback;
    // An empty action is allowed; the popup then only closes.
    if (action) action();
    TarvelonLog::Log(Tag, "Closing");
    PopupWidgets::CloseCurrentPopup();
}
