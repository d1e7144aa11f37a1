/*
 * Routes a native callback, given as a method name and one string argument, to the matching
 * TarvelonCore method. A constant table pairs each name with a captureless lambda; Dispatch
 * searches it in order, fetches the core and runs the handler in the caller's thread before
 * returning. Names lists the same table, so both share one source. A new callback needs a row
 * there and the array size raised to match.
 */
#include "sdk/android/AndroidCallbacks.h"

#include <array>

#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"

namespace {

constexpr const char* kTag = "ANDROID";

using Handler = void (*)(TarvelonCore&, const std::string&);

// The name is a view that owns no text; the rows use string literals, which live as long as the
// program.
struct Entry {
    std::string_view name;
    Handler handler;
};

// The size must equal the number of rows. Too small does not compile; too large leaves rows with
// an empty name and a null handler, which Dispatch would call for an empty method name. Matching
// is exact and case-sensitive, so spelling such as "setConsentStatus" beside "SetTCString" must
// stay as it is. Handlers whose core method takes no argument ignore the string.
constexpr std::array<Entry, 25> kTable = {{
    {"setConsentStatus", [](TarvelonCore& c, const std::string& a) { c.setConsentStatus(a); }},
    {"triggerConsentResult",
     [](TarvelonCore& c, const std::string& a) { c.triggerConsentResult(a); }},
    {"sendUiConsentStatus",
     [](TarvelonCore& c, const std::string& a) { c.sendUiConsentStatus(a); }},
    {"ReportAppEventsTracking",
     [](TarvelonCore& c, const std::string& a) {
         // Accepts just these two spellings of each value. Anything else, such as "TRUE", "1" or
         // an empty string, is logged and the core is not called.
         if (a == "true" || a == "True")
             c.ReportAppEventsTracking(true);
         else if (a == "false" || a == "False")
             c.ReportAppEventsTracking(false);
         else
             TarvelonLog::LogError(kTag, "ReportAppEventsTracking needs true or false");
     }},
    {"SetTCString", [](TarvelonCore& c, const std::string& a) { c.SetTCString(a); }},
    {"GetTCString", [](TarvelonCore& c, const std::string&) { c.GetTCString(); }},
    {"ReceiveNotificationPermission",
     [](TarvelonCore& c, const std::string& a) { c.ReceiveNotificationPermission(a); }},
    {"SetDeviceToken", [](TarvelonCore& c, const std::string& a) { c.SetDeviceToken(a); }},
    {"ReceiveNotificationMessage",
     [](TarvelonCore& c, const std::string& a) { c.ReceiveNotificationMessage(a); }},
    {"SendPushNotificationOpenEvent",
     [](TarvelonCore& c, const std::string& a) { c.SendPushNotificationOpenEvent(a); }},
    {"ReceiveLocalizedPrice",
     [](TarvelonCore& c, const std::string& a) { c.ReceiveLocalizedPrice(a); }},
    {"ReceiveLocalizedPriceError",
     [](TarvelonCore& c, const std::string& a) { c.ReceiveLocalizedPriceError(a); }},
    {"ReferralData", [](TarvelonCore& c, const std::string& a) { c.ReferralData(a); }},
    {"TriggerOnOfferUIFetched",
     [](TarvelonCore& c, const std::string&) { c.TriggerOnOfferUIFetched(); }},
    {"OpenIdfaConsent", [](TarvelonCore& c, const std::string&) { c.OpenIdfaConsent(); }},
    {"UserConsentAction", [](TarvelonCore& c, const std::string& a) { c.UserConsentAction(a); }},
    {"ReceiveCollectibleResponse",
     [](TarvelonCore& c, const std::string& a) { c.ReceiveCollectibleResponse(a); }},
    {"OnAndroidAgeRangeResult",
     [](TarvelonCore& c, const std::string& a) { c.OnAndroidAgeRangeResult(a); }},
    {"OniOSAgeRangeResult",
     [](TarvelonCore& c, const std::string& a) { c.OniOSAgeRangeResult(a); }},
    {"OnAgeRangeResult", [](TarvelonCore& c, const std::string&) { c.OnAgeRangeResult(); }},
    {"OnAgeRangeReceivedForInit",
     [](TarvelonCore& c, const std::string& a) { c.OnAgeRangeReceivedForInit(a); }},
    {"OnAgeRangeErrorForInit",
     [](TarvelonCore& c, const std::string& a) { c.OnAgeRangeErrorForInit(a); }},
    {"OnDeepLink", [](TarvelonCore& c, const std::string& a) { c.OnDeepLink(a); }},
    {"OnWebViewClosed", [](TarvelonCore& c, const std::string& a) { c.OnWebViewClosed(a); }},
    {"ShowSecondLayer", [](TarvelonCore& c, const std::string& a) { c.ShowSecondLayer(a); }},
}};

}  // namespace

// Returns true once a handler has run, not when its argument was good: "ReportAppEventsTracking"
// with "yes" logs an error yet returns true. False means an unknown name or no core.
bool AndroidCallbacks::Dispatch(std::string_view method, const std::string& argument) {
    for (const Entry& entry : kTable) {
        if (entry.name != method) continue;
        // Looked up on each call and only after a name matches, so an unknown name is reported as
        // unknown even when no core exists. The callback is dropped in that case, not queued for a
        // later core.
        TarvelonCore* core = TarvelonCore::Instance();
        if (!core) {
            TarvelonLog::LogError(kTag,
                                  "Native callback without an SDK core: " + std::string(method));
            return false;
        }
        entry.handler(*core, argument);
        return true;
    }
    TarvelonLog::LogError(kTag, "Unknown native callback: " + std::string(method));
    return false;
}

// Returns owned copies in table order, so the caller may keep or change them.
std::vector<std::string> AndroidCallbacks::Names() {
    std::vector<std::string> names;
    for (const Entry& entry : kTable) names.emplace_back(entry.name);
    return names;
}
