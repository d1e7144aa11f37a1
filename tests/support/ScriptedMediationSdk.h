/*
 * Stands in for an ad-mediation SDK in tests: commands such as loads, shows and setters append a
 * line to one shared log, while the readiness and banner height queries answer from public fields
 * and leave no line. The two sides are not linked, so loading a unit does not make it ready, and
 * showing it neither checks nor clears readiness. No override fires a callback; the test does that
 * itself, through the callback set that comes with the interface. Afterwards it checks the log, or
 * the last user id and consent values kept beside it.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/MediationSdk.h"

namespace test {

// An ad-mediation SDK that does nothing by itself: it records every call,
// answers readiness as the test scripts it, and fires whatever callback the
// test asks for (revenue-paid also from a second thread).
class ScriptedMediationSdk : public engine::IMediationSdk {
public:
    // Every call in order, as "Name" or "Name arg[,arg...]".
    std::vector<std::string> calls;
    // Keyed by ad unit id. A unit with no entry counts as not ready, so a test only needs to list
    // the units it wants ready.
    std::map<std::string, bool> interstitialReady;
    std::map<std::string, bool> rewardedReady;
    float adaptiveBannerHeight = 50.0f;
    std::string userId;
    // Stays empty until the setter runs, so a test can tell "never set" from an explicit false.
    std::optional<bool> hasUserConsent;
    std::optional<bool> doNotSell;

    // The calls whose name is `name`, with their arguments.
    std::vector<std::string> CallsNamed(const std::string& name) const;
    // Counts by full name whatever the arguments, so loads of two different units add up to 2.
    int Count(const std::string& name) const;
    // Empties the log only; scripted readiness, the user id and the consent values carry over to
    // the next phase of a test.
    void ClearCalls() { calls.clear(); }

    // Runs the handlers on the calling thread, unlike FireRevenueFromThread.
    void FireReady() { Callbacks().OnSdkInitialized.Invoke(); }
    // Revenue-paid of a format ("Fullscreen", "Rewarded Video", "Banner") from a
    // second thread; returns once it was delivered.
    void FireRevenueFromThread(const std::string& format, const std::string& adUnitId,
                               const engine::MediationAdInfo& info);

    // Only the unit, revenue and network vary. The network also shapes the placement, so "NetA"
    // gives "NetA-placement"; the other fields are constants.
    static engine::MediationAdInfo Ad(const std::string& adUnitId, double revenue,
                                      const std::string& network = "Lumen Exchange");
    // Uses the code for both the SDK error and the network's error, and puts the message into the
    // load failure text: "no fill" becomes "waterfall: no fill".
    static engine::MediationErrorInfo Error(int code, const std::string& message);

    void SetSdkKey(const std::string& key) override { Record("SetSdkKey", key); }
    void SetVerboseLogging(bool enabled) override { Record("SetVerboseLogging", Bool(enabled)); }
    void SetUserId(const std::string& id) override {
        userId = id;
        Record("SetUserId", id);
    }
    void InitializeSdk() override { Record("InitializeSdk"); }
    void ShowMediationDebugger() override { Record("ShowMediationDebugger"); }
    void SetExtraParameter(const std::string& key, const std::string& value) override {
        // Key and value are joined by a bare comma with no escaping, so a comma inside either one
        // looks like another argument in the log.
        Record("SetExtraParameter", key + "," + value);
    }
    void SetHasUserConsent(bool consent) override {
        hasUserConsent = consent;
        Record("SetHasUserConsent", Bool(consent));
    }
    void SetDoNotSell(bool value) override {
        doNotSell = value;
        Record("SetDoNotSell", Bool(value));
    }
    // Recorded as "SetSegmentCollection 3:1,2;7:4" (segment id: category ids).
    void SetSegmentCollection(const std::vector<engine::MediationSegment>& segments) override {
        std::string text;
        for (const auto& segment : segments) {
            // The text is empty only before the first segment, so semicolons fall between segments
            // and never lead or trail.
            if (!text.empty()) text += ";";
            text += std::to_string(segment.key) + ":";
            // A segment without values still leaves its id and colon, as in "3:".
            for (std::size_t i = 0; i < segment.values.size(); ++i)
                text += (i ? "," : "") + std::to_string(segment.values[i]);
        }
        // An empty segment list gives empty text, which is logged as the bare name without a
        // trailing space.
        Record("SetSegmentCollection", text);
    }
    // The event's parameters are not logged, so a test can check only that the event was sent.
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>&) override {
        Record("TrackEvent", name);
    }
    void LoadInterstitial(const std::string& unit) override { Record("LoadInterstitial", unit); }
    bool IsInterstitialReady(const std::string& unit) const override {
        // Uses find because operator[] is unavailable in a const method and would add an entry for
        // each unit asked about.
        auto it = interstitialReady.find(unit);
        return it != interstitialReady.end() && it->second;
    }
    // Only the unit reaches the log; the two unnamed strings are dropped.
    void ShowInterstitial(const std::string& unit, const std::string&,
                          const std::string&) override {
        Record("ShowInterstitial", unit);
    }
    void SetInterstitialExtraParameter(const std::string& unit, const std::string& key,
                                       const std::string& value) override {
        Record("SetInterstitialExtraParameter", unit + "," + key + "," + value);
    }
    void SetInterstitialLocalExtraParameter(const std::string& unit, const std::string& key,
                                            const std::string& value) override {
        Record("SetInterstitialLocalExtraParameter", unit + "," + key + "," + value);
    }
    void LoadRewardedAd(const std::string& unit) override { Record("LoadRewardedAd", unit); }
    bool IsRewardedAdReady(const std::string& unit) const override {
        auto it = rewardedReady.find(unit);
        return it != rewardedReady.end() && it->second;
    }
    void ShowRewardedAd(const std::string& unit, const std::string&, const std::string&) override {
        Record("ShowRewardedAd", unit);
    }
    void SetRewardedAdExtraParameter(const std::string& unit, const std::string& key,
                                     const std::string& value) override {
        Record("SetRewardedAdExtraParameter", unit + "," + key + "," + value);
    }
    void SetRewardedAdLocalExtraParameter(const std::string& unit, const std::string& key,
                                          const std::string& value) override {
        Record("SetRewardedAdLocalExtraParameter", unit + "," + key + "," + value);
    }
    // The position is left out of the log, as the colour is in SetBannerBackgroundColor.
    void CreateBanner(const std::string& unit, engine::BannerPosition) override {
        Record("CreateBanner", unit);
    }
    void SetBannerPlacement(const std::string& unit, const std::string& placement) override {
        Record("SetBannerPlacement", unit + "," + placement);
    }
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value) override {
        Record("SetBannerExtraParameter", unit + "," + key + "," + value);
    }
    void SetBannerLocalExtraParameter(const std::string& unit, const std::string& key,
                                      const std::string& value) override {
        Record("SetBannerLocalExtraParameter", unit + "," + key + "," + value);
    }
    void SetBannerBackgroundColor(const std::string& unit, engine::Color) override {
        Record("SetBannerBackgroundColor", unit);
    }
    void ShowBanner(const std::string& unit) override { Record("ShowBanner", unit); }
    void HideBanner(const std::string& unit) override { Record("HideBanner", unit); }
    void DestroyBanner(const std::string& unit) override { Record("DestroyBanner", unit); }
    float GetAdaptiveBannerHeight() const override { return adaptiveBannerHeight; }

private:
    static std::string Bool(bool value) { return value ? "true" : "false"; }
    // Writes the format CallsNamed relies on: the name, then one space and the arguments if there
    // are any. Changing that separator would break the lookup for calls with arguments.
    void Record(const std::string& name, const std::string& args = {}) {
        calls.push_back(args.empty() ? name : name + " " + args);
    }
};

}  // namespace test
