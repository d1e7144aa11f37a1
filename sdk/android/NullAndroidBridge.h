#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/android/IAndroidBridge.h"

// The bridge on a machine without the native controller: device facts read
// from this machine (or fixed, sensible values), every call recorded in
// order, and dialogs that ask for a choice answered as declined.
class NullAndroidBridge : public IAndroidBridge {
public:
    struct NativeCall {
        std::string method;  // the native method name
        std::vector<std::string> args;
    };

    // The advertising id of a device with ad tracking limited.
    static constexpr const char* ZeroAdId = "00000000-0000-0000-0000-000000000000";

    std::string FetchAdId() override;
    std::string getBuildNumber() override;
    // The SDK's own first-open time once it has one, else now.
    std::int64_t GetFirstInstallTime() override;
    // From LANG ("de_DE.UTF-8" gives "de_DE"); "en_US" without it.
    std::string GetLocale() override;
    // Resident memory of this process, in MB and in percent of the machine's.
    int GameMemoryUsage() override;
    int GameMemoryUsagePercentage() override;
    // A machine on mains power: full.
    float GetBatteryLevel() override;
    void askForIntent() override;
    void getNotificationPermission() override;
    void getToken() override;

    void showAlertDialog(const std::string& title, const std::string& message) override;
    void showForceUpdate(const std::string& title, const std::string& message) override;
    // Answered as declined through the native callbacks: "PERSONALIZED_ADS_DECLINE"
    // for the "CCPA" kind, else `action` + "_DECLINE".
    void ShowCcpaDialog(const std::string& action, const std::string& title,
                        const std::string& content, const std::string& privacyPolicyText,
                        const std::string& privacyPolicyUrl,
                        const std::string& declineActionButtonText,
                        const std::string& agreeActionButtonText,
                        const std::string& backToGameActionButtonText) override;
    void ShowReturningUserDialog(const std::string& action, const std::string& title,
                                 const std::string& content, const std::string& privacyPolicyText,
                                 const std::string& privacyPolicyUrl,
                                 const std::string& backToGameButtonText) override;
    void showBlockedDialog(const std::string& title, const std::string& content,
                           const std::string& warningContent,
                           const std::string& buttonTitle) override;
    void ShowConsentDialogOnUiThread(const std::string& dialogSubviewType, const std::string& text,
                                     const std::string& buttonTitle,
                                     const std::string& privacyPolicyText,
                                     const std::string& privacyPolicyUrl,
                                     const std::string& termsOfServiceText,
                                     const std::string& termsOfServiceUrl,
                                     const std::string& dataRequestText,
                                     const std::string& dataRequestUrl) override;
    void ShowVppaDialog(const std::string& content, const std::string& buttonTitle) override;
    void ShowNetworkOfflineDialog(const std::string& content,
                                  const std::string& buttonTitle) override;
    void ShowCollectibleDialog(const std::string& content, const std::string& buttonTitle) override;
    void ShowSettingsViewOnUiThread(const std::string& dialogSubviewType,
                                    const std::string& actions, bool showCMPButton,
                                    const std::string& tarvelonId) override;
    // Opened in the system browser stand-in.
    void openURLInWebView(const std::string& url) override;
    void openURLInChromeCustomTab(const std::string& url) override;
    void setAdNetworkGdprConsent(const std::string& nativeMethod, bool consent) override;

    const std::vector<NativeCall>& Calls() const { return calls_; }
    // The calls of one native method, oldest first.
    std::vector<NativeCall> CallsOf(const std::string& method) const;

protected:
    void Record(std::string method, std::vector<std::string> args = {});

private:
    std::vector<NativeCall> calls_;
};
