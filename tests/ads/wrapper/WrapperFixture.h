#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../core/CoreFixture.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "ads/wrapper/QuilloAdIds.h"
#include "ads/wrapper/QuilloAdsAndroid.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ads/HeaderBiddingSdk.h"
#include "platform/ads/MediationSdk.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/events/LtvManager.h"
#include "support/ScriptedMediationSdk.h"

namespace ads_test {

inline constexpr const char* kInterstitialUnit = "1111aaaa1111aaaa";
inline constexpr const char* kRewardedUnit = "2222bbbb2222bbbb";
inline constexpr const char* kBannerUnit = "3333cccc3333cccc";

// The ad wrapper against a scripted mediation SDK: test ids, a bare SDK core
// (never started) whose open response and adapter slots a test fills before
// the wrapper is created, and ad-callback logging on so every ad step is a
// report of the facade.
class WrapperTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetAds();
        QuilloAdIds ids;
        ids.AppKey = std::string(86, 'k');
        ids.InterstitialAdUnitAndroid = kInterstitialUnit;
        ids.RewardedAdUnitAndroid = kRewardedUnit;
        ids.BannerAdUnitAndroid = kBannerUnit;
        QuilloAdIds::Set(ids);
        sdk = std::make_shared<test::ScriptedMediationSdk>();
        engine::MediationSdk::Set(sdk);
        RemoteConfig::GetInstance().SetValue("mendora_ad_callback_logs_enabled", "true");
        core = engine::GameObject::Create("TarvelonCore")->AddComponent<TarvelonCore>();
    }

    void TearDown() override {
        engine.reset();
        ResetAds();
        CoreTest::TearDown();
    }

    static void ResetAds() {
        QLAdvertisementManager::ResetStaticsForTests();
        TarvelonComplianceManager::ResetForTests();
        QuilloAdIds::Reset();
        QuilloAdsAndroid::Reset();
        engine::MediationSdk::Set(nullptr);
        engine::HeaderBiddingSdk::Set(nullptr);
        TarvelonCore::ResetStaticsForTests();
        TarvelonLog::ResetForTests();
        LtvManager::ResetForTests();
    }

    // As the gameplay scene starts it: created, initialised, first frame run.
    QLAdvertisementManager* StartWrapper(bool init = true) {
        QLAdvertisementManager* wrapper = QLAdvertisementManager::Instance();
        if (init) wrapper->init(false);
        engine->Step(1.0f / 60.0f);
        return wrapper;
    }

    // Started and told by the SDK that it is ready.
    QLAdvertisementManager* ReadyWrapper() {
        QLAdvertisementManager* wrapper = StartWrapper();
        sdk->FireReady();
        return wrapper;
    }

    // Every report's type, in order.
    static std::vector<std::string> ReportTypes() {
        std::vector<std::string> types;
        for (const auto& report : Tarvelon::Reports()) types.push_back(report.type);
        return types;
    }
    static int ReportCount(const std::string& type) {
        int count = 0;
        for (const auto& report : Tarvelon::Reports()) count += report.type == type;
        return count;
    }
    // The last ad record sent under `name` ("OnInterstitialRequested"); null when none.
    static nlohmann::json LastRecord(const std::string& name) {
        const auto& reports = Tarvelon::Reports();
        for (auto it = reports.rbegin(); it != reports.rend(); ++it)
            if (it->type == "AdEvent_" + name && it->parameters)
                return nlohmann::json::parse(it->parameters->customData);
        return nullptr;
    }

    void StepSeconds(double seconds) { engine->StepSeconds(static_cast<float>(seconds)); }

    std::shared_ptr<test::ScriptedMediationSdk> sdk;
    TarvelonCore* core = nullptr;
};

}  // namespace ads_test
