/*
 * Drives AdManager through simulated seconds and checks its interstitial countdowns, the saved
 * grace period, the rate-us prompt and its start-up. Settings go in before StartAds(), which
 * brings the manager through its first frame and clears the SDK's recorded calls. Tests then step
 * time, read the manager's counters and count SDK calls or log lines. Restart() followed by
 * StartAds() shows what survives in the save file.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "core/Score.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "AdLayerFixture.h"

namespace ads_test {
namespace {

using AdManagerTest = AdLayerTest;

// The first countdown is the grace plus the cost, 120 + 45 = 165 seconds; once the grace is used
// up, only the 45 remain.
constexpr const char* kGraceConfig =
    R"({"interstitial": {"initialDelaySeconds": 120,
                         "timerCountdowns": [{"min": 0, "max": 1000000, "cost": 45}]}})";

TEST_F(AdManagerTest, AGracePeriodIsSpreadOverRunsUntilUsedUp) {
    SetAdConfig(kGraceConfig);
    AdManager* manager = StartAds();
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 165.0f);
    StepSeconds(120.0);
    EXPECT_FLOAT_EQ(manager->interstitialInitialDelay, 0.0f);
    // 120 + 44.5 seconds leave the 165 not quite used up; the next second crosses it.
    StepSeconds(44.5);
    EXPECT_FALSE(manager->CanShowInterstitial());
    StepSeconds(1.0);
    EXPECT_TRUE(manager->CanShowInterstitial());

    engine->SetApplicationPause(true);
    EXPECT_FLOAT_EQ(engine::SaveFile().Load<float>("interstitialInitialDelay"), 0.0f);
    Restart();
    manager = StartAds();
    // The saved 0 wins over the configured 120, so the second run starts at 0 + 45.
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 45.0f);
}

TEST_F(AdManagerTest, WhatIsLeftOfTheGraceIsSavedOnPauseAndQuitOnly) {
    SetAdConfig(kGraceConfig);
    AdManager* manager = StartAds();
    // Countdowns move in whole seconds: 30.2 seconds take 30 off the grace, leaving 90, and 10
    // more leave 80. The odd fractions here and in other tests keep the checks clear of a tick.
    StepSeconds(30.2);
    // Resuming must not write the key; only the pause below does.
    engine->SetApplicationPause(false);
    EXPECT_FALSE(engine::SaveFile().KeyExists("interstitialInitialDelay"));
    engine->SetApplicationPause(true);
    EXPECT_FLOAT_EQ(engine::SaveFile().Load<float>("interstitialInitialDelay"), 90.0f);
    StepSeconds(10.0);
    engine->Quit();
    EXPECT_FLOAT_EQ(engine::SaveFile().Load<float>("interstitialInitialDelay"), 80.0f);
    EXPECT_GT(manager->interstitialCounter, 0.0f);
}

TEST_F(AdManagerTest, ASavedNegativeGraceStartsAtZero) {
    SetAdConfig(kGraceConfig);
    // Taken as it is, -7.5 would shorten the first countdown to 37.5 instead of 45.
    engine::SaveFile().Save("interstitialInitialDelay", -7.5f);
    AdManager* manager = StartAds();
    EXPECT_FLOAT_EQ(manager->interstitialInitialDelay, 0.0f);
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 45.0f);
    EXPECT_FLOAT_EQ(manager->autoInterstitialCounter, 0.0f);  // a document without one: 0
}

TEST_F(AdManagerTest, WithoutADocumentTheDefaultsApply) {
    AdManager* manager = StartAds();
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 60.0f);
    EXPECT_FLOAT_EQ(manager->autoInterstitialCounter, 180.0f);
    StepSeconds(200.0);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);  // no automatic interstitial
}

TEST_F(AdManagerTest, AnInterstitialShowsOnlyWhenReadyAndRestartsTheCountdown) {
    AdManager* manager = StartAds();
    manager->interstitialCounter = 0.0f;
    engine::LogCapture log;
    manager->ShowInterstitialIfCan();
    EXPECT_TRUE(log.Contains("Attempt to Show Interstitial"));
    EXPECT_FALSE(log.Contains("Showing Interstitial"));
    // A failed attempt leaves the counter at 0, so the next call may try again at once.
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 0.0f);

    LoadInterstitial();
    manager->interstitialCounter = 5.0f;
    manager->ShowInterstitialIfCan();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
    manager->interstitialCounter = -2.0f;
    manager->ShowInterstitialIfCan();
    EXPECT_TRUE(log.Contains("Showing Interstitial"));
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    // The countdown restarts at the full 60; the 2 seconds of overshoot are not taken off.
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 60.0f);
}

TEST_F(AdManagerTest, ARewardedShowRestartsTheCountdownLikeAnInterstitial) {
    SetAdConfig(R"({"interstitial": {"timerCountdowns": [{"min": 0, "max": 100, "cost": 30}]}})");
    AdManager* manager = StartAds();
    EXPECT_FALSE(manager->ShowRewarded());
    StepSeconds(20.5);
    // 20 whole ticks off 30 leave 10, so the restart to 30 below can only come from the show.
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 10.0f);
    LoadRewarded();
    EXPECT_TRUE(manager->ShowRewarded());
    EXPECT_EQ(sdk->Count("ShowRewardedAd"), 1);
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 30.0f);
    EXPECT_FLOAT_EQ(manager->autoInterstitialCounter, 0.0f);
}

TEST_F(AdManagerTest, TheAutomaticInterstitialIsTriedEverySecondUntilOneShows) {
    SetAdConfig(R"({"interstitial": {"autoInterstitialCountdown": 3,
                                     "showAutoInterstitialOnCountdownZero": true}})");
    AdManager* manager = StartAds();
    engine::LogCapture log;
    StepSeconds(2.5);
    EXPECT_EQ(log.Count("Attempt to Show Interstitial"), 0);
    StepSeconds(4.0);
    // After 6.5 seconds in all, the tries fell on seconds 3, 4, 5 and 6. The ad loaded next is
    // shown on second 7, which sets the counter back to 3.
    EXPECT_EQ(log.Count("Attempt to Show Interstitial"), 4);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
    LoadInterstitial();
    StepSeconds(1.0);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    EXPECT_FLOAT_EQ(manager->autoInterstitialCounter, 3.0f);
}

TEST_F(AdManagerTest, CountdownsStandStillWhileGameTimeDoes) {
    AdManager* manager = StartAds();
    StepSeconds(5.5);
    engine::Time::timeScale = 0.0f;
    StepSeconds(30.0);
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 55.0f);
    engine::Time::timeScale = 2.0f;
    StepSeconds(5.0);
    // At double speed 5 real seconds count as 10, so 55 drops to 45.
    EXPECT_FLOAT_EQ(manager->interstitialCounter, 45.0f);
    // The scale is global state, so it is put back before the test ends.
    engine::Time::timeScale = 1.0f;
}

TEST_F(AdManagerTest, RateUsIsAskedOnceAboveTheThreshold) {
    StartAds();
    // Exactly 10000 is not enough; the score has to be above the threshold, as 10001 is.
    Score::I()->lifetimeScore = 10000;
    engine::LogCapture log;
    StepSeconds(61.0);
    EXPECT_FALSE(log.Contains("Please rate us!"));
    Score::I()->lifetimeScore = 10001;
    StepSeconds(60.0);
    EXPECT_EQ(log.Count("Please rate us!"), 1);
    EXPECT_TRUE(engine::SaveFile().Load<bool>("rate_us_asked"));
    StepSeconds(120.0);
    EXPECT_EQ(log.Count("Please rate us!"), 1);

    Restart();
    StartAds();
    Score::I()->lifetimeScore = 50000;
    StepSeconds(121.0);
    // The log capture spans both runs, so a count of 1 means the second run did not ask, held back
    // by the saved flag.
    EXPECT_EQ(log.Count("Please rate us!"), 1);
}

TEST_F(AdManagerTest, TheRemoteRateUsThresholdReplacesTheDefault) {
    RemoteConfig::GetInstance().SetValue("RateUs",
                                         R"({"value": {"lifetimeScoreThreshold": 500}})");
    StartAds();
    // 501 is just above the remote 500 but far below the default of 10000, so only the remote
    // value can bring up the prompt.
    Score::I()->lifetimeScore = 501;
    engine::LogCapture log;
    StepSeconds(60.5);
    EXPECT_TRUE(log.Contains("Please rate us!"));
}

TEST_F(AdManagerTest, ASecondCopyRemovesItself) {
    AdManager* first = StartAds();
    engine::GameObject* other = engine::GameObject::Create("AdManager");
    other->AddComponent<AdManager>();
    // The second copy is gone after one frame, and I() still returns the first.
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(other->GetComponent<AdManager>(), nullptr);
    EXPECT_EQ(AdManager::I(), first);
}

TEST_F(AdManagerTest, TheWrappersReadinessLoadsAndShowsTheBanner) {
    // StartWrapper() is used instead of StartAds() because the test has to see the manager before
    // the SDK reports ready.
    wrapper = StartWrapper();
    AdManager* manager = AdManager::I();
    engine->Step(1.0f / 60.0f);
    EXPECT_FALSE(manager->isQuilloAdsInitialized);
    sdk->FireReady();
    StepSeconds(5.0);
    EXPECT_TRUE(manager->isQuilloAdsInitialized);
    EXPECT_GE(sdk->Count("CreateBanner"), 1);
}

}  // namespace
}  // namespace ads_test
