/*
 * Fills the no-connection notice with its message and retry action, and handles the retry press.
 * Initialize stores the action before it binds the button; a press then runs the action, and
 * closes the notice only if the network was back when the button was pressed.
 */
#include "sdk/popups/NetworkOfflinePopup.h"

#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

void NetworkOfflinePopup::Initialize(const std::string& content, const std::string& buttonLabel,
                                     std::function<void()> onRetry) {
    TarvelonLog::Log(Tag, "Initializing");
    if (engine::Text* label = contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(content);
        TarvelonLog::Log(Tag, "Content set: " + label->text);
    } else {
        // A missing label or button is logged and the set-up goes on, so the remaining parts still
        // work.
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    if (retryButton)
        PopupWidgets::SetButtonLabel(retryButton.Get(), PopupWidgets::ToUpper(buttonLabel));
    else
        TarvelonLog::LogError(Tag, "retryButton is null!");
    onRetryCallback = std::move(onRetry);
    ApplyStyle(PopupType::NetworkOffline);
    PopupWidgets::Bind(retryButton.Get(), retryHandle_, this, [this] { OnRetryClicked(); });
}

void NetworkOfflinePopup::OnRetryClicked() {
    TarvelonLog::Log(Tag, "Retry button clicked");
    // Read before the action runs, so the decision to close rests on the state at the press and
    // not on what the action changes.
    const bool connected = Utils::IsConnected();
    // The action may replace this popup; keep what the close needs.
    std::function<void()> action = onRetryCallback;
    if (action) action();
    if (connected) {
        TarvelonLog::Log(Tag, "Closing");
        PopupWidgets::CloseCurrentPopup();
    }
}
