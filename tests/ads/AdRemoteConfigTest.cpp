/*
 * Compares the answers of the ad configuration's getters with a table, once with a full JSON
 * document stored in RemoteConfig and once with none. Apart from the UI boosters, each getter is
 * given a default, which it returns when there is no document. RemoteConfig has to be filled
 * before AdRemoteConfig::I() reads it, because the config keeps what it parsed. The second test
 * shows this with the separate RateUs document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/AdRemoteConfig.h"
#include "core/CoreFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

using AdRemoteConfigTest = core_test::CoreTest;

// The two ranges overlap between 500 and 1000 and carry different costs, so an amount such as 700
// reveals which range a getter picks. There is no entry for the first food pickup, which lets one
// row test a missing field.
constexpr const char* kDocument = R"({"value": {
    "interstitial": {"initialDelaySeconds": 120.5, "autoInterstitialCountdown": 90,
                     "showAutoInterstitialOnCountdownZero": true, "showOnLastFoodServed": true,
                     "timerCountdowns": [{"min": 0, "max": 1000, "cost": 30},
                                         {"min": 500, "max": 5000, "cost": 45}]},
    "offlineBonus": {"adMultiplier": 3},
    "land": {"BBQLandUnlockPrice": 2500, "WineLandUnlockPrice": 9000},
    "rewardedAdCosts": [{"min": 0, "max": 1000, "cost": 30}, {"min": 500, "max": 5000, "cost": 45}],
    "uiBoosters": {"incomeBoostDuration": 45, "playerSpeedBoostMultiplier": 1.5}}})";

TEST_F(AdRemoteConfigTest, EveryGetterAnswersTheDocumentOrItsDefault) {
    struct Case {
        const char* name;
        std::function<float(const AdRemoteConfig&)> read;
        float withDocument;
        float withoutDocument;
    };
    // Countdowns take the last matching range and ad costs the first: 700 lies in both ranges and
    // gives 45 and 30. The upper bound is exclusive, so 1000 matches only the second range and
    // 5000 matches none, which returns the default. A flag missing from a document that is present
    // reads false, even when the caller's default is true.
    const Case cases[] = {
        {"countdown: the last range holding 700",
         [](const AdRemoteConfig& c) { return c.GetInterstitialCountdown(60, 700); }, 45, 60},
        {"countdown: a max is outside its range",
         [](const AdRemoteConfig& c) { return c.GetInterstitialCountdown(60, 1000); }, 45, 60},
        {"countdown: no range", [](const AdRemoteConfig& c) { return c.GetInterstitialCountdown(60, 5000); },
         60, 60},
        {"ad cost: the first range holding 700",
         [](const AdRemoteConfig& c) { return float(c.GetRewardedAdCost(700, 7)); }, 30, 7},
        {"ad cost: a max is outside its range",
         [](const AdRemoteConfig& c) { return float(c.GetRewardedAdCost(5000, 7)); }, 7, 7},
        {"initial delay",
         [](const AdRemoteConfig& c) { return c.GetInterstitialInitialDelaySeconds(4); }, 120.5f, 4},
        {"automatic countdown",
         [](const AdRemoteConfig& c) { return c.GetAutoInterstitialCountdown(180); }, 90, 180},
        {"automatic interstitial",
         [](const AdRemoteConfig& c) { return float(c.GetShowAutoInterstitialOnCountdown(false)); },
         1, 0},
        {"last food served",
         [](const AdRemoteConfig& c) { return float(c.GetShowOnLastFoodServed(false)); }, 1, 0},
        {"first food pickup: absent in the document",
         [](const AdRemoteConfig& c) { return float(c.GetShowOnFirstFoodPickup(true)); }, 0, 1},
        {"offline multiplier",
         [](const AdRemoteConfig& c) { return c.GetOfflineBonusAdMultiplier(2); }, 3, 2},
        {"BBQLand price",
         [](const AdRemoteConfig& c) { return float(c.GetLandUnlockPrice(LandType::BBQLand, 1)); },
         2500, 1},
        {"WineLand price",
         [](const AdRemoteConfig& c) { return float(c.GetLandUnlockPrice(LandType::WineLand, 1)); },
         9000, 1},
        {"another land's price",
         [](const AdRemoteConfig& c) { return float(c.GetLandUnlockPrice(LandType::Rival, 1)); }, 1, 1},
        {"ui boosters",
         [](const AdRemoteConfig& c) {
             // Multiplying lets one float check both fields, 45 * 1.5 = 67.5. With no document the
             // optional is empty and -1 marks that case.
             const auto boosters = c.GetUIBoostersConfig();
             return boosters ? boosters->incomeBoostDuration * boosters->playerSpeedBoostMultiplier
                             : -1.0f;
         },
         67.5f, -1},
    };
    for (const bool withDocument : {true, false}) {
        RemoteConfig::GetInstance().Clear();
        if (withDocument) RemoteConfig::GetInstance().SetValue("AdConfig", kDocument);
        // The restart has to come after the stored value changes, or the config would go on
        // answering from the previous round.
        Restart();
        const AdRemoteConfig* config = AdRemoteConfig::I();
        ASSERT_EQ(config->remoteData.has_value(), withDocument);
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(c.read(*config), withDocument ? c.withDocument : c.withoutDocument)
                << c.name << (withDocument ? "" : " (no document)");
    }
}

TEST_F(AdRemoteConfigTest, TheRateUsDocumentIsReadOnce) {
    RemoteConfig::GetInstance().SetValue("RateUs", R"({"value": {"lifetimeScoreThreshold": 250}})");
    const AdRemoteConfig* config = AdRemoteConfig::I();
    ASSERT_TRUE(config->rateUsConfig.has_value());
    EXPECT_EQ(config->rateUsConfig->lifetimeScoreThreshold, 250);
    // The stored threshold is now 9, but the next access still answers 250 because the document
    // was parsed earlier.
    RemoteConfig::GetInstance().SetValue("RateUs", R"({"value": {"lifetimeScoreThreshold": 9}})");
    EXPECT_EQ(AdRemoteConfig::I()->rateUsConfig->lifetimeScoreThreshold, 250);
}

}  // namespace
