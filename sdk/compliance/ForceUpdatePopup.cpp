/*
 * Runs the required-update notice: it fills the texts, sends the player to the store or to
 * support, and reports both clicks as events with the installed version. Initialize binds the
 * buttons and subscribes to the focus event, and OnDestroy ends that subscription. No method here
 * closes the popup, so it is still there when the player returns from the store.
 */
#include "sdk/compliance/ForceUpdatePopup.h"

#include <exception>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/net/OpenUrl.h"
#include "sdk/Params.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

namespace {

void SendVersionEvent(const char* type) {
    Params params = Params::New();
    params.Set("version_seen", engine::Application::Version());
    Tarvelon::Event(type, -1, params);
}

}  // namespace

// Both store forms end in the application identifier, so the link and its web fallback lead to the
// same app.
std::string ForceUpdatePopup::StoreLink() {
    return "market://details?id=" + engine::Application::Identifier();
}

std::string ForceUpdatePopup::StoreWebPage() {
    return "https://play.google.com/store/apps/details?id=" + engine::Application::Identifier();
}

void ForceUpdatePopup::Initialize(const std::string& content, const std::string& buttonLabel,
                                  const std::string& supportLabel, bool supportEnabled) {
    TarvelonLog::Log(Tag, "Initializing force update popup...");
    if (engine::Text* label = contentText.Get()) {
        label->text = HyperlinkUtils::CleanText(content);
        TarvelonLog::Log(Tag, "Content set: " + label->text);
    } else {
        TarvelonLog::LogError(Tag, "contentText is null!");
    }
    // Only this label is put in capitals: the default "Update" shows as "UPDATE", while the
    // default "Contact Support" is shown as it is.
    PopupWidgets::SetButtonLabel(updateButton.Get(), PopupWidgets::ToUpper(buttonLabel));
    PopupWidgets::Bind(updateButton.Get(), updateHandle_, this, [this] { OnUpdateClicked(); });
    if (engine::Button* support = supportButton.Get()) {
        PopupWidgets::SetButtonLabel(support, supportLabel);
        // With support disabled the button is hidden and left unbound, although its label has been
        // set.
        support->gameObject->SetActive(supportEnabled);
        if (supportEnabled)
            PopupWidgets::Bind(support, supportHandle_, this, [this] { OnSupportClicked(); });
    }
    if (engine::Text* label = userIDText.Get()) {
        const TarvelonCore* core = TarvelonCore::Instance();
        // Without a core the line still appears, with nothing after "UserID: ".
        label->text = "UserID: " + (core ? core->userId : std::string());
    }
    // Unsubscribing first leaves one subscription when Initialize runs again on the same popup.
    Tarvelon::OnApplicationFocusTrue.Unsubscribe(focusHandle_);
    focusHandle_ = Tarvelon::OnApplicationFocusTrue.Subscribe(this, [this] { OnFocusRegained(); });
    ApplyStyle(PopupType::ForceUpdate);
}

void ForceUpdatePopup::OnDestroy() {
    // The subscribed lambda holds a plain pointer to this popup, so the subscription must not
    // outlive it.
    Tarvelon::OnApplicationFocusTrue.Unsubscribe(focusHandle_);
}

void ForceUpdatePopup::OnUpdateClicked() {
    TarvelonLog::Log(Tag, "Update button clicked - Opening app store...");
    // Sent before the store is opened, because opening it takes the player out of the app.
    SendVersionEvent("force_update_button_click");
    // The store link is not a web address, so it goes to the platform
    // directly rather than through the http-only link opener.
    const std::string link = StoreLink();
    try {
        engine::OpenUrl::Open(link);
        TarvelonLog::Log(Tag, "Opened Play Store with market URL: " + link);
    } catch (const std::exception& e) {
        // An exception from the store link leads to the web page instead, for example on a device
        // with no app that handles such links.
        TarvelonLog::Log(Tag, std::string("Market URL failed: ") + e.what());
        const std::string page = StoreWebPage();
        engine::OpenUrl::Open(page);
        TarvelonLog::Log(Tag, "Opened Play Store in browser: " + page);
    }
}

void ForceUpdatePopup::OnSupportClicked() {
    SendVersionEvent("force_update_support_click");
    Tarvelon::ShowFAQ();
}

void ForceUpdatePopup::OnFocusRegained() {
    const TarvelonComplianceManager* manager = TarvelonComplianceManager::Existing();
    // Only the log line depends on this check. When no manager exists, or the version is now
    // sufficient, the method does nothing.
    if (manager && manager->IsForceUpdateNeeded())
        TarvelonLog::Log(Tag, "Update not completed. Keeping popup open");
}
