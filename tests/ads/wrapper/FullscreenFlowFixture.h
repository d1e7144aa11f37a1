#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WrapperFixture.h"
#include "platform/Log.h"

namespace ads_test {

// The wrapper with extra built-in ids (tiers, post-bid slots) and an ad
// configuration set before it starts, and the mediation SDK's full-screen
// callbacks fired as the test scripts them, readiness kept in step.
class FullscreenFlowTest : public WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
        log = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        WrapperTest::TearDown();
    }

    // Changes the built-in ids (the single units stay the fixture's).
    static void EditIds(const std::function<void(QuilloAdIds&)>& edit) {
        QuilloAdIds ids = QuilloAdIds::Get();
        edit(ids);
        QuilloAdIds::Set(ids);
    }
    AdConfig& Config() { return core->openResponse.ad_config; }

    // Ready, both first requests made, calls and reports cleared.
    QLAdvertisementManager* Running() {
        QLAdvertisementManager* wrapper = ReadyWrapper();
        StepSeconds(2.1);
        sdk->ClearCalls();
        Tarvelon::ClearReports();
        log->Clear();
        return wrapper;
    }

    static engine::MediationAdInfo Ad(const std::string& unit, double ecpm) {
        return test::ScriptedMediationSdk::Ad(unit, ecpm / 1000.0);
    }
    std::map<std::string, bool>& Ready(bool rewarded) {
        return rewarded ? sdk->rewardedReady : sdk->interstitialReady;
    }
    void Loaded(bool rewarded, const std::string& unit, double ecpm) {
        Ready(rewarded)[unit] = true;
        auto& c = sdk->Callbacks();
        (rewarded ? c.OnRewardedLoaded : c.OnInterstitialLoaded).Invoke(unit, Ad(unit, ecpm));
    }
    void FailLoad(bool rewarded, const std::string& unit) {
        Ready(rewarded)[unit] = false;
        auto& c = sdk->Callbacks();
        (rewarded ? c.OnRewardedLoadFailed : c.OnInterstitialLoadFailed)
            .Invoke(unit, test::ScriptedMediationSdk::Error(204, "No Fill"));
    }
    void Displayed(bool rewarded, const std::string& unit, double ecpm) {
        Ready(rewarded)[unit] = false;
        auto& c = sdk->Callbacks();
        (rewarded ? c.OnRewardedDisplayed : c.OnInterstitialDisplayed).Invoke(unit, Ad(unit, ecpm));
    }
    void Rewarded(const std::string& unit, double ecpm) {
        sdk->Callbacks().OnRewardedReceivedReward.Invoke(unit, {"coins", 1}, Ad(unit, ecpm));
    }
    void Hidden(bool rewarded, const std::string& unit, double ecpm) {
        auto& c = sdk->Callbacks();
        (rewarded ? c.OnRewardedHidden : c.OnInterstitialHidden).Invoke(unit, Ad(unit, ecpm));
    }
    void DisplayFailed(bool rewarded, const std::string& unit) {
        Ready(rewarded)[unit] = false;
        auto& c = sdk->Callbacks();
        (rewarded ? c.OnRewardedDisplayFailed : c.OnInterstitialDisplayFailed)
            .Invoke(unit, test::ScriptedMediationSdk::Error(-23, "Failed to display"), Ad(unit, 0));
    }
    // "LoadInterstitial" or "LoadRewardedAd" calls, as their unit ids.
    std::vector<std::string> Loads(bool rewarded) const {
        return Args(rewarded ? "LoadRewardedAd" : "LoadInterstitial");
    }
    std::vector<std::string> Shows(bool rewarded) const {
        return Args(rewarded ? "ShowRewardedAd" : "ShowInterstitial");
    }
    std::vector<std::string> Args(const std::string& call) const {
        std::vector<std::string> args;
        for (const std::string& c : sdk->CallsNamed(call))
            args.push_back(c.substr(call.size() + 1));
        return args;
    }
    // Waits out the first back-off period (2 s) and a little.
    void WaitBackOff(double seconds = 2.1) { StepSeconds(seconds); }

    std::unique_ptr<engine::LogCapture> log;
};

}  // namespace ads_test
