/*
 * Stands in for the native controller on a plain machine: it answers questions about the device
 * from the local system or with constants, and keeps a log of what was asked. The bridge methods
 * pass a native method name and their arguments to Record, which adds them to calls_, and CallsOf
 * picks entries back out by that name. ShowCcpaDialog also posts a decline that arrives through
 * AndroidCallbacks::Dispatch, and the two URL methods hand the address to the engine. The other
 * dialogs end at the record, with no reply.
 */
#include "sdk/android/NullAndroidBridge.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Files.h"
#include "platform/MainThread.h"
#include "platform/net/OpenUrl.h"
#include "sdk/RecordedList.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/android/AndroidCallbacks.h"

namespace {

constexpr const char* kTag = "ANDROID";

// Takes the second field of statm, the resident size in pages, and scales it by the page size:
// 25600 pages of 4096 bytes give 104857600 bytes, or 100 MB. Gives 0 when the file can't be opened
// or parsed, so both memory figures then read 0.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// The leading :: on the call below is needed because this member's name hides the free function.
void NullAndroidBridge::Record(std::string method, std::vector<std::string> args) {
    ::Record(calls_, NativeCall{std::move(method), std::move(args)});
}

// Compares names exactly, case included, and returns copies, so the result stays valid while later
// calls are recorded. A name that was never called gives an empty list.
std::vector<NullAndroidBridge::NativeCall> NullAndroidBridge::CallsOf(
    const std::string& method) const {
    std::vector<NativeCall> found;
    for (const NativeCall& call : calls_)
        if (call.method == method) found.push_back(call);
    return found;
}

std::string NullAndroidBridge::FetchAdId() {
    Record("FetchAdId");
    return ZeroAdId;
}

std::string NullAndroidBridge::getBuildNumber() {
    Record("getBuildNumber");
    return "1";
}

// A stored time wins over the clock, so the answer stays the same for as long as the file holds
// one. Without it, each call gives the current time.
std::int64_t NullAndroidBridge::GetFirstInstallTime() {
    Record("getFirstInstallTime");
    // Read quietly: this is the device's answer, not an SDK file operation.
    if (auto text = engine::Files::ReadAllText(TarvelonConstants::FIRST_OPEN_TIME)) {
        char* end = nullptr;
        // Parsing stops at the first non-digit, so a trailing newline does no harm. Text without a
        // number leaves end at the start; that, a zero or a negative value falls through to the
        // current time.
        const long long value = std::strtoll(text->c_str(), &end, 10);
        if (end != text->c_str() && value > 0) return value;
    }
    return Utils::Timestamp();
}

std::string NullAndroidBridge::GetLocale() {
    Record("getLocale");
    const char* lang = std::getenv("LANG");
    // A std::string can't be built from a null pointer, so an unset variable becomes empty text
    // here.
    std::string locale = lang != nullptr ? lang : "";
    // "pt_BR.UTF-8" is cut at index 5 to "pt_BR", and "de_DE@euro" to "de_DE". With neither mark
    // present the whole text is kept.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut, so that "C.UTF-8", by now "C", also falls back.
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en_US";
    return locale;
}

int NullAndroidBridge::GameMemoryUsage() {
    Record("gameMemoryUsage");
    return static_cast<int>(ResidentBytes() / (1024 * 1024));
}

int NullAndroidBridge::GameMemoryUsagePercentage() {
    Record("gameMemoryUsagePercentage");
    // The struct keyword is required, since the function of the same name hides the type.
    struct sysinfo memory {};
    if (sysinfo(&memory) != 0 || memory.totalram == 0) return 0;
    // totalram counts blocks of mem_unit bytes, so the two are multiplied, in double to stay clear
    // of integer overflow. With 100 MB resident out of 8192 MB the result is 1.22, cut to 1.
    const double total = static_cast<double>(memory.totalram) * memory.mem_unit;
    return static_cast<int>(100.0 * static_cast<double>(ResidentBytes()) / total);
}

float NullAndroidBridge::GetBatteryLevel() {
    Record("getBatteryLevel");
    return 100.0f;
}

// This and the next two requests only leave a record: no callback follows, so a caller on this
// bridge must not wait for a link or a token.
void NullAndroidBridge::askForIntent() {
    Record("askForIntent");
}
void NullAndroidBridge::getNotificationPermission() {
    Record("getNotificationPermission");
}
void NullAndroidBridge::getToken() {
    Record("getToken");
}

void NullAndroidBridge::showAlertDialog(const std::string& title, const std::string& message) {
    Record("showAlertDialog", {title, message});
}

void NullAndroidBridge::showForceUpdate(const std::string& title, const std::string& message) {
    Record("showForceUpdate", {title, message});
}

void NullAndroidBridge::ShowCcpaDialog(const std::string& action, const std::string& title,
                                       const std::string& content,
                                       const std::string& privacyPolicyText,
                                       const std::string& privacyPolicyUrl,
                                       const std::string& declineActionButtonText,
                                       const std::string& agreeActionButtonText,
                                       const std::string& backToGameActionButtonText) {
    Record("showCcpaDialog",
           {action, title, content, privacyPolicyText, privacyPolicyUrl, declineActionButtonText,
            agreeActionButtonText, backToGameActionButtonText});
    // Nobody is there to agree: the answer a player gives by declining, on a
    // later frame as a native answer would come.
    // The US-privacy dialog's answers are named after personalised ads.
    const std::string answer = (action == "CCPA" ? "PERSONALIZED_ADS" : action) + "_DECLINE";
    TarvelonLog::Log(kTag, "No native controller: answering " + answer);
    // The lambda holds its own copy of the text and no pointer to this bridge, so it can still run
    // after this method has returned or the bridge has been released.
    engine::MainThread::Post([answer] { AndroidCallbacks::Dispatch("UserConsentAction", answer); });
}

void NullAndroidBridge::ShowReturningUserDialog(const std::string& action, const std::string& title,
                                                const std::string& content,
                                                const std::string& privacyPolicyText,
                                                const std::string& privacyPolicyUrl,
                                                const std::string& backToGameButtonText) {
    Record("showReturningUserDialog",
           {action, title, content, privacyPolicyText, privacyPolicyUrl, backToGameButtonText});
}

void NullAndroidBridge::showBlockedDialog(const std::string& title, const std::string& content,
                                          const std::string& warningContent,
                                          const std::string& buttonTitle) {
    Record("showBlockedDialog", {title, content, warningContent, buttonTitle});
}

void NullAndroidBridge::ShowConsentDialogOnUiThread(
    const std::string& dialogSubviewType, const std::string& text, const std::string& buttonTitle,
    const std::string& privacyPolicyText, const std::string& privacyPolicyUrl,
    const std::string& termsOfServiceText, const std::string& termsOfServiceUrl,
    const std::string& dataRequestText, const std::string& dataRequestUrl) {
    // Recorded and never accepted.
    Record("showConsent",
           {dialogSubviewType, text, buttonTitle, privacyPolicyText, privacyPolicyUrl,
            termsOfServiceText, termsOfServiceUrl, dataRequestText, dataRequestUrl});
}

void NullAndroidBridge::ShowVppaDialog(const std::string& content, const std::string& buttonTitle) {
    Record("showVppaDialog", {content, buttonTitle});
}

void NullAndroidBridge::ShowNetworkOfflineDialog(const std::string& content,
                                                 const std::string& buttonTitle) {
    Record("showNetworkOfflineDialog", {content, buttonTitle});
}

void NullAndroidBridge::ShowCollectibleDialog(const std::string& content,
                                              const std::string& buttonTitle) {
    Record("showCollectibleDialog", {content, buttonTitle});
}

void NullAndroidBridge::ShowSettingsViewOnUiThread(const std::string& dialogSubviewType,
                                                   const std::string& actions, bool showCMPButton,
                                                   const std::string& tarvelonId) {
    // Recorded arguments are text, so the flag is stored as a word, third in the list.
    Record("showSettingsView",
           {dialogSubviewType, actions, showCMPButton ? "true" : "false", tarvelonId});
}

// Both URL methods open the page the same way; only the recorded name tells which one was asked
// for.
void NullAndroidBridge::openURLInWebView(const std::string& url) {
    Record("openURLInWebView", {url});
    engine::OpenUrl::Open(url);
}

void NullAndroidBridge::openURLInChromeCustomTab(const std::string& url) {
    Record("openURLInChromeCustomTab", {url});
    engine::OpenUrl::Open(url);
}

// Recorded under the network's own method name rather than a shared one, so CallsOf needs that
// name to find the consent sent to a given network.
void NullAndroidBridge::setAdNetworkGdprConsent(const std::string& nativeMethod, bool consent) {
    Record(nativeMethod, {consent ? "true" : "false"});
}
