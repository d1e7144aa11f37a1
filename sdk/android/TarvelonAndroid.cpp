/*
 * Routes static calls from the SDK to one shared controller object. Init builds it from the
 * installed factory or falls back to NullAndroidBridge; after that Forward and Answer look it up
 * anew on each call, and the forwarding methods give them a small lambda naming the bridge method
 * to run. The controller and the factory sit in one State, so Reset clears both, and a factory
 * must be set after Reset and before Init to be used. Nothing here locks, so calls must stay on
 * one thread.
 */
#include "sdk/android/TarvelonAndroid.h"

#include "sdk/android/NullAndroidBridge.h"

namespace {

struct State {
    // Empty until Init has run, which is what turns the forwarding methods into no-ops. Shared
    // ownership lets a factory's creator, such as a test, keep its own handle on the fake.
    std::shared_ptr<IAndroidBridge> controller;
    TarvelonAndroid::ControllerFactory factory;
};

// A function-local static is built on first use, so the state is ready even for a caller that runs
// during static initialisation.
State& GetState() {
    static State state;
    return state;
}

// For calls without a result. The lambda runs before this returns and is not stored, which is why
// callers may capture their string arguments by reference.
template <class Call>
void Forward(Call call) {
    if (IAndroidBridge* controller = TarvelonAndroid::Controller()) call(*controller);
}

// For calls with a result. Without a controller R{} is returned: "" for a string, 0 for a number.
// R must be named by the caller because it can't be deduced from the lambda argument.
template <class R, class Call>
R Answer(Call call) {
    IAndroidBridge* controller = TarvelonAndroid::Controller();
    return controller ? call(*controller) : R{};
}

}  // namespace

// Repeated calls keep the first controller, so a factory installed after a successful Init is not
// consulted. If a factory returns null the state stays empty and the next Init tries again.
void TarvelonAndroid::Init() {
    State& state = GetState();
    if (state.controller) return;
    // The controller is stored only once the factory has returned, so bridge calls made from
    // inside the factory still find none and do nothing.
    state.controller = state.factory ? state.factory() : std::make_shared<NullAndroidBridge>();
}

// Replaces the factory only; a controller that already exists stays in use. An empty function
// brings back the default.
void TarvelonAndroid::SetControllerFactory(ControllerFactory factory) {
    GetState().factory = std::move(factory);
}

// The pointer is borrowed: State keeps the ownership, so callers should fetch it again rather than
// hold it across a Reset.
IAndroidBridge* TarvelonAndroid::Controller() {
    return GetState().controller.get();
}

// Assigning a fresh State drops this side's share of the controller, which is destroyed here
// unless someone else still holds it. The factory goes too, so tests must install theirs again
// before the next Init.
void TarvelonAndroid::Reset() {
    GetState() = State{};
}

std::string TarvelonAndroid::FetchAdId() {
    return Answer<std::string>([](IAndroidBridge& b) { return b.FetchAdId(); });
}

std::string TarvelonAndroid::getBuildNumber() {
    return Answer<std::string>([](IAndroidBridge& b) { return b.getBuildNumber(); });
}

std::int64_t TarvelonAndroid::GetFirstInstallTime() {
    return Answer<std::int64_t>([](IAndroidBridge& b) { return b.GetFirstInstallTime(); });
}

std::string TarvelonAndroid::GetLocale() {
    return Answer<std::string>([](IAndroidBridge& b) { return b.GetLocale(); });
}

int TarvelonAndroid::GameMemoryUsage() {
    return Answer<int>([](IAndroidBridge& b) { return b.GameMemoryUsage(); });
}

int TarvelonAndroid::GameMemoryUsagePercentage() {
    return Answer<int>([](IAndroidBridge& b) { return b.GameMemoryUsagePercentage(); });
}

// A 0 can mean an empty battery or no controller; check Controller() where the difference matters.
float TarvelonAndroid::GetBatteryLevel() {
    return Answer<float>([](IAndroidBridge& b) { return b.GetBatteryLevel(); });
}

void TarvelonAndroid::askForIntent() {
    Forward([](IAndroidBridge& b) { b.askForIntent(); });
}

void TarvelonAndroid::getNotificationPermission() {
    Forward([](IAndroidBridge& b) { b.getNotificationPermission(); });
}

void TarvelonAndroid::getToken() {
    Forward([](IAndroidBridge& b) { b.getToken(); });
}

void TarvelonAndroid::showAlertDialog(const std::string& title, const std::string& message) {
    Forward([&](IAndroidBridge& b) { b.showAlertDialog(title, message); });
}

void TarvelonAndroid::showForceUpdate(const std::string& title, const std::string& message) {
    Forward([&](IAndroidBridge& b) { b.showForceUpdate(title, message); });
}

// Eight strings of the same type in a row: the compiler can't notice two swapped ones, so keep the
// order equal to the one in IAndroidBridge.
void TarvelonAndroid::ShowCcpaDialog(const std::string& action, const std::string& title,
                                     const std::string& content,
                                     const std::string& privacyPolicyText,
                                     const std::string& privacyPolicyUrl,
                                     const std::string& declineActionButtonText,
                                     const std::string& agreeActionButtonText,
                                     const std::string& backToGameActionButtonText) {
    Forward([&](IAndroidBridge& b) {
        b.ShowCcpaDialog(action, title, content, privacyPolicyText, privacyPolicyUrl,
                         declineActionButtonText, agreeActionButtonText,
                         backToGameActionButtonText);
    });
}

void TarvelonAndroid::ShowReturningUserDialog(const std::string& action, const std::string& title,
                                              const std::string& content,
                                              const std::string& privacyPolicyText,
                                              const std::string& privacyPolicyUrl,
                                              const std::string& backToGameButtonText) {
    Forward([&](IAndroidBridge& b) {
        b.ShowReturningUserDialog(action, title, content, privacyPolicyText, privacyPolicyUrl,
                                  backToGameButtonText);
    });
}

void TarvelonAndroid::showBlockedDialog(const std::string& title, const std::string& content,
                                        const std::string& warningContent,
                                        const std::string& buttonTitle) {
    Forward([&](IAndroidBridge& b) {
        b.showBlockedDialog(title, content, warningContent, buttonTitle);
    });
}

// Returns once the bridge call returns; it does not wait for the player to answer the dialog.
void TarvelonAndroid::ShowConsentDialogOnUiThread(
    const std::string& dialogSubviewType, const std::string& text, const std::string& buttonTitle,
    const std::string& privacyPolicyText, const std::string& privacyPolicyUrl,
    const std::string& termsOfServiceText, const std::string& termsOfServiceUrl,
    const std::string& dataRequestText, const std::string& dataRequestUrl) {
    Forward([&](IAndroidBridge& b) {
        b.ShowConsentDialogOnUiThread(dialogSubviewType, text, buttonTitle, privacyPolicyText,
                                      privacyPolicyUrl, termsOfServiceText, termsOfServiceUrl,
                                      dataRequestText, dataRequestUrl);
    });
}

void TarvelonAndroid::ShowVppaDialog(const std::string& content, const std::string& buttonTitle) {
    Forward([&](IAndroidBridge& b) { b.ShowVppaDialog(content, buttonTitle); });
}

void TarvelonAndroid::ShowNetworkOfflineDialog(const std::string& content,
                                               const std::string& buttonTitle) {
    Forward([&](IAndroidBridge& b) { b.ShowNetworkOfflineDialog(content, buttonTitle); });
}

void TarvelonAndroid::ShowCollectibleDialog(const std::string& content,
                                            const std::string& buttonTitle) {
    Forward([&](IAndroidBridge& b) { b.ShowCollectibleDialog(content, buttonTitle); });
}

void TarvelonAndroid::ShowSettingsViewOnUiThread(const std::string& dialogSubviewType,
                                                 const std::string& actions, bool showCMPButton,
                                                 const std::string& tarvelonId) {
    Forward([&](IAndroidBridge& b) {
        b.ShowSettingsViewOnUiThread(dialogSubviewType, actions, showCMPButton, tarvelonId);
    });
}

void TarvelonAndroid::openURLInWebView(const std::string& url) {
    Forward([&](IAndroidBridge& b) { b.openURLInWebView(url); });
}

void TarvelonAndroid::openURLInChromeCustomTab(const std::string& url) {
    Forward([&](IAndroidBridge& b) { b.openURLInChromeCustomTab(url); });
}

// The method name is passed on unchecked, so it must be one the installed controller knows.
void TarvelonAndroid::setAdNetworkGdprConsent(const std::string& nativeMethod, bool consent) {
    Forward([&](IAndroidBridge& b) { b.setAdNetworkGdprConsent(nativeMethod, consent); });
}
