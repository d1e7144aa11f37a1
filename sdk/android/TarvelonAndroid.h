/*
 * Gives the SDK one process-wide entry point to whichever IAndroidBridge is installed, so callers
 * need no bridge object and no null checks. Device facts are returned directly, while the results
 * of dialogs and requests come back later by name through AndroidCallbacks::Dispatch. A missing
 * controller is not reported: the facts take their default value and requests are dropped.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/android/IAndroidBridge.h"

// The SDK's static bridge to the native Android controller. Init (from the
// core's creation) creates the controller once; before that, and after Reset,
// every call does nothing and answers "" or 0. Main thread only.
class TarvelonAndroid {
public:
    using ControllerFactory = std::function<std::shared_ptr<IAndroidBridge>()>;

    // May be called again at no cost: an existing controller is kept. A custom factory has to be
    // installed before the first call.
    static void Init();
    // What Init creates; a NullAndroidBridge when none is set. Tests install fakes here.
    static void SetControllerFactory(ControllerFactory factory);
    // May be null.
    static IAndroidBridge* Controller();
    // No controller, default factory.
    static void Reset();

    // Empty without a controller, which differs from the all-zero id that NullAndroidBridge gives.
    static std::string FetchAdId();
    static std::string getBuildNumber();
    // In milliseconds since 1970; 0 stands for no controller, so don't treat it as a real date.
    static std::int64_t GetFirstInstallTime();
    static std::string GetLocale();
    // In whole megabytes, whereas the next one is a share of the machine's memory.
    static int GameMemoryUsage();
    static int GameMemoryUsagePercentage();
    static float GetBatteryLevel();
    // Returns nothing itself; the link arrives as the OnDeepLink callback.
    static void askForIntent();
    static void getNotificationPermission();
    static void getToken();
    static void showAlertDialog(const std::string& title, const std::string& message);
    static void showForceUpdate(const std::string& title, const std::string& message);
    static void ShowCcpaDialog(const std::string& action, const std::string& title,
                               const std::string& content, const std::string& privacyPolicyText,
                               const std::string& privacyPolicyUrl,
                               const std::string& declineActionButtonText,
                               const std::string& agreeActionButtonText,
                               const std::string& backToGameActionButtonText);
    static void ShowReturningUserDialog(const std::string& action, const std::string& title,
                                        const std::string& content,
                                        const std::string& privacyPolicyText,
                                        const std::string& privacyPolicyUrl,
                                        const std::string& backToGameButtonText);
    static void showBlockedDialog(const std::string& title, const std::string& content,
                                  const std::string& warningContent,
                                  const std::string& buttonTitle);
    // Texts that don't apply are passed as empty strings, as AndroidPlatformService does for all
    // but the first two.
    static void ShowConsentDialogOnUiThread(const std::string& dialogSubviewType,
                                            const std::string& text, const std::string& buttonTitle,
                                            const std::string& privacyPolicyText,
                                            const std::string& privacyPolicyUrl,
                                            const std::string& termsOfServiceText,
                                            const std::string& termsOfServiceUrl,
                                            const std::string& dataRequestText,
                                            const std::string& dataRequestUrl);
    static void ShowVppaDialog(const std::string& content, const std::string& buttonTitle);
    static void ShowNetworkOfflineDialog(const std::string& content,
                                         const std::string& buttonTitle);
    static void ShowCollectibleDialog(const std::string& content, const std::string& buttonTitle);
    static void ShowSettingsViewOnUiThread(const std::string& dialogSubviewType,
                                           const std::string& actions, bool showCMPButton,
                                           const std::string& tarvelonId);
    // Which browser view appears is up to the controller; the null bridge treats this and the next
    // call alike.
    static void openURLInWebView(const std::string& url);
    static void openURLInChromeCustomTab(const std::string& url);
    // The controller has one native method per ad network, so call this once for each network.
    static void setAdNetworkGdprConsent(const std::string& nativeMethod, bool consent);
};
