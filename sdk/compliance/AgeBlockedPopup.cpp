/*
 * Sets up a notice with two optional links and a quit button, then reacts to their clicks.
 * Initialize stores the addresses first, because both the visibility of the link buttons and the
 * later click handlers read them.
 */
#include "sdk/compliance/AgeBlockedPopup.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupWidgets.h"

void AgeBlockedPopup::Initialize(const std::string& tosUrl, const std::string& ppUrl) {
    TarvelonLog::Log(Tag, "Initializing age blocked popup");
    _tosUrl = tosUrl;
    _ppUrl = ppUrl;
    struct Entry {
        engine::Button* button;
        engine::EventHandle* handle;
        void (AgeBlockedPopup::*onClick)();
        const char* missing;
        bool shown;
    };
    // A link button is shown only when its address is not empty; OK is shown regardless.
    const Entry entries[] = {
        {termsOfServiceButton.Get(), &termsHandle_, &AgeBlockedPopup::OnTermsClicked,
         "termsOfServiceButton is null!", !_tosUrl.empty()},
        {privacyPolicyButton.Get(), &privacyHandle_, &AgeBlockedPopup::OnPrivacyClicked,
         "privacyPolicyButton is null!", !_ppUrl.empty()},
        {okButton.Get(), &okHandle_, &AgeBlockedPopup::OnOkClicked, "okButton is null!", true},
    };
    for (const Entry& e : entries) {
        if (!e.button) {
            // A missing button is logged and skipped, so the remaining ones still get bound.
            TarvelonLog::LogError(Tag, e.missing);
            continue;
        }
        // The handler is copied into the lambda because the table is gone by the time of a click.
        PopupWidgets::Bind(e.button, *e.handle, this, [this, f = e.onClick] { (this->*f)(); });
        e.button->gameObject->SetActive(e.shown);
    }
    ApplyStyle(PopupType::AgeBlocked);
}

void AgeBlockedPopup::OnTermsClicked() {
    if (_tosUrl.empty()) return;
    TarvelonLog::Log(Tag, "Opening Terms of Service");
    HyperlinkUtils::OpenURL(_tosUrl);
}

void AgeBlockedPopup::OnPrivacyClicked() {
    if (_ppUrl.empty()) return;
    TarvelonLog::Log(Tag, "Opening Privacy Policy");
    HyperlinkUtils::OpenURL(_ppUrl);
}

void AgeBlockedPopup::OnOkClicked() {
    TarvelonLog::Log(Tag, "OK button clicked - quitting application");
    // With no engine running there is nothing to quit, and the click does nothing more.
    if (engine::Engine* running = engine::Engine::TryCurrent()) running->Quit();
}
