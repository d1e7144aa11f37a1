/*
 * Shows a reward message and, on confirmation, sends the core the answer "OK", then closes the
 * popup unless the core still reports pending collectibles.
 */
#include "sdk/popups/CollectiblesPopup.h"

#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

void CollectiblesPopup::Initialize(const std::string& message, const std::string& buttonLabel) {
    if (engine::Text* label = contentText.Get())
        label->text = HyperlinkUtils::CleanText(message);
    else
        TarvelonLog::LogError(Tag, "contentText is null!");
    if (engine::Button* button = confirmButton.Get()) {
        PopupWidgets::SetButtonLabel(button, buttonLabel);
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] { OnConfirmClicked(); });
    } else {
        TarvelonLog::LogError(Tag, "confirmButton is null!");
    }
    ApplyStyle(PopupType::Collectibles);
}

void CollectiblesPopup::OnConfirmClicked() {
    // The listener goes before the core is called, so one showing answers once; the next
    // Initialize adds it again.
    if (engine::Button* button = confirmButton.Get()) button->onClick.RemoveAllListeners();
    TarvelonCore* core = TarvelonCore::Instance();
    if (core) core->ReceiveCollectibleResponse("OK");
    // The count is read only after the answer has been handed over. Without a core the popup just
    // closes.
    if (!core || core->PendingCollectibleCount() == 0) PopupWidgets::CloseCurrentPopup();
}
