/*
 * Fills the alert's labels, connects its OK button and applies the alert style; a click on OK
 * closes the current popup.
 */
#include "sdk/popups/AlertPopup.h"

#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

void AlertPopup::Initialize(const std::optional<std::string>& title,
                            const std::optional<std::string>& message) {
    // A missing title label is passed over silently, while a missing message label or button is
    // logged.
    if (!titleTexts.empty())
        if (engine::Text* label = titleTexts.front().Get())
            label->text = HyperlinkUtils::CleanText(title.value_or(""));
    if (engine::Text* label = contentText.Get())
        label->text = HyperlinkUtils::CleanText(message.value_or(""));
    else
        TarvelonLog::LogError(Tag, "contentText is null!");
    if (engine::Button* button = okButton.Get()) {
        // Cleared first, so that a repeated Initialize does not leave two handlers on one click.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] { OnOkClicked(); });
    } else {
        TarvelonLog::LogError(Tag, "okButton is null!");
    }
    ApplyStyle(PopupType::Alert);
}

void AlertPopup::OnOkClicked() {
    if (engine::Button* button = okButton.Get()) button->onClick.RemoveAllListeners();
    PopupWidgets::CloseCurrentPopup();
}
