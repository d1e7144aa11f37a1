#pragma once

#include <cstdint>
#include <string>

// The native Android controller the SDK talks to: device facts, native
// dialogs and the in-app browser. Each operation stands for the native method
// named in its comment; answers come back as native callbacks, delivered by
// name through AndroidCallbacks::Dispatch on the main thread. Called on the
// main thread; the dialog operations marked "UI thread" return at once.
class IAndroidBridge {
public:
    virtual ~IAndroidBridge() = default;

    // "FetchAdId": the advertising id.
    virtual std::string FetchAdId() = 0;
    // "getBuildNumber"
    virtual std::string getBuildNumber() = 0;
    // "getFirstInstallTime": ms since 1970.
    virtual std::int64_t GetFirstInstallTime() = 0;
    // "getLocale"
    virtual std::string GetLocale() = 0;
    // "gameMemoryUsage" (MB), "gameMemoryUsagePercentage"
    virtual int GameMemoryUsage() = 0;
    virtual int GameMemoryUsagePercentage() = 0;
    // "getBatteryLevel"
    virtual float GetBatteryLevel() = 0;
    // "askForIntent": the link the app was opened with comes back as OnDeepLink.
    virtual void askForIntent() = 0;
    // "getNotificationPermission", "getToken"
    virtual void getNotificationPermission() = 0;
    virtual void getToken() = 0;

    // "showAlertDialog"
    virtual void showAlertDialog(const std::string& title, const std::string& message) = 0;
    // "showForceUpdate"
    virtual void showForceUpdate(const std::string& title, const std::string& message) = 0;
    // "showCcpaDialog"
    virtual void ShowCcpaDialog(const std::string& action, const std::string& title,
                                const std::string& content, const std::string& privacyPolicyText,
                                const std::string& privacyPolicyUrl,
                                const std::string& declineActionButtonText,
                                const std::string& agreeActionButtonText,
                                const std::string& backToGameActionButtonText) = 0;
    // "showReturningUserDialog"
    virtual void ShowReturningUserDialog(const std::string& action, const std::string& title,
                                         const std::string& content,
                                         const std::string& privacyPolicyText,
                                         const std::string& privacyPolicyUrl,
                                         const std::string& backToGameButtonText) = 0;
    // "showBlockedDialog"
    virtual void showBlockedDialog(const std::string& title, const std::string& content,
                                   const std::string& warningContent,
                                   const std::string& buttonTitle) = 0;
    // "showConsent" (UI thread)
    virtual void ShowConsentDialogOnUiThread(
        const std::string& dialogSubviewType, const std::string& text,
        const std::string& buttonTitle, const std::string& privacyPolicyText,
        const std::string& privacyPolicyUrl, const std::string& termsOfServiceText,
        const std::string& termsOfServiceUrl, const std::string& dataRequestText,
        const std::string& dataRequestUrl) = 0;
    // "showVppaDialog" (UI thread)
    virtual void ShowVppaDialog(const std::string& content, const std::string& buttonTitle) = 0;
    // "showNetworkOfflineDialog" (UI thread)
    virtual void ShowNetworkOfflineDialog(const std::string& content,
                                          const std::string& buttonTitle) = 0;
    // "showCollectibleDialog" (UI thread)
    virtual void ShowCollectibleDialog(const std::string& content,
                                       const std::string& buttonTitle) = 0;
    // "showSettingsView" (UI thread)
    virtual void ShowSettingsViewOnUiThread(const std::string& dialogSubviewType,
                                            const std::string& actions, bool showCMPButton,
                                            const std::string& tarvelonId) = 0;
    // "openURLInWebView", "openURLInChromeCustomTab"
    virtual void openURLInWebView(const std::string& url) = 0;
    virtual void openURLInChromeCustomTab(const std::string& url) = 0;
    // One native method per ad network, named by the controller.
    virtual void setAdNetworkGdprConsent(const std::string& nativeMethod, bool consent) = 0;
};
