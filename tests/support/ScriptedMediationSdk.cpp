/*
 * Backs the scripted SDK's test helpers: it searches the recorded call log by name, raises
 * revenue-paid callbacks from a second thread, and builds ad and error records from a few
 * arguments plus fixed filler values.
 */
#include "support/ScriptedMediationSdk.h"

namespace test {

std::vector<std::string> ScriptedMediationSdk::CallsNamed(const std::string& name) const {
    std::vector<std::string> found;
    // The added space makes the whole name match, not just a prefix: "ShowBanner" finds
    // "ShowBanner top", while "Show" does not.
    for (const std::string& call : calls)
        if (call == name || call.rfind(name + " ", 0) == 0) found.push_back(call);
    return found;
}

int ScriptedMediationSdk::Count(const std::string& name) const {
    return static_cast<int>(CallsNamed(name).size());
}

void ScriptedMediationSdk::FireRevenueFromThread(const std::string& format,
                                                 const std::string& adUnitId,
                                                 const engine::MediationAdInfo& info) {
    engine::MediationCallbacks& c = Callbacks();
    // Any format other than the first two, even a misspelt one, goes to the banner event.
    auto& paid = format == "Fullscreen"       ? c.OnInterstitialRevenuePaid
                 : format == "Rewarded Video" ? c.OnRewardedRevenuePaid
                                              : c.OnBannerRevenuePaid;
    // The lambda borrows the arguments by reference, which holds because join blocks until the
    // handlers finish. An exception escaping a handler would end the process.
    std::thread worker([&] { paid.Invoke(adUnitId, info); });
    worker.join();
}

engine::MediationAdInfo ScriptedMediationSdk::Ad(const std::string& adUnitId, double revenue,
                                                 const std::string& network) {
    engine::MediationAdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.networkName = network;
    info.placement = "";
    info.networkPlacement = network + "-placement";
    info.creativeIdentifier = "creative-1";
    info.revenue = revenue;
    info.revenuePrecision = "exact";
    info.format = "INTER";
    info.latencyMillis = 120;
    return info;
}

engine::MediationErrorInfo ScriptedMediationSdk::Error(int code, const std::string& message) {
    engine::MediationErrorInfo error;
    error.code = code;
    error.message = message;
    error.mediatedNetworkErrorCode = code;
    error.adLoadFailureInfo = "waterfall: " + message;
    return error;
}

}  // namespace test
