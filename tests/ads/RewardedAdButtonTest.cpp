/*
 * Drives rewarded-ad buttons from click to reward with a fake ad SDK and checks what is granted,
 * reported and left attached. A click with an ad ready reports a "_clicked" event, attaches the
 * button to the wrapper's result callback and asks for the ad. The result then comes back through
 * that callback, where a watched ad grants the reward, reports "_completed" and detaches the
 * button. Score, the save file, the Tarvelon reports and the grant counts are shared state, so the
 * tests clear reports where they count events over several rounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>
#include <string>

#include "AdLayerFixture.h"
#include "ads/LandUnlockRewardedButton.h"
#include "ads/RewardedAdButtonBase.h"
#include "ads/UIMagnetBoostRewardedButton.h"
#include "ads/WheelOfFortuneSpinRewardedButton.h"
#include "growth/BuyNewLand.h"
#include "platform/SaveFile.h"
#include "rewards/WheelOfFortuneManager.h"
#include "core/Score.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "sdk/Tarvelon.h"

namespace ads_test {
namespace {

// Smallest concrete button, counting how often each hook runs. Every instance returns the same
// ClassName, so two of them share their event names and their entry in Grants(), and only the
// granted field tells them apart.
class CountingButton : public RewardedAdButtonBase {
public:
    int granted = 0;
    int callbacks = 0;
    bool throwOnGrant = false;

protected:
    std::string ClassName() const override { return "CountingButton"; }
    void OnRewardedFinished() override {
        // Throws before the increment, so a failed grant leaves granted unchanged.
        if (throwOnGrant) throw std::runtime_error("no reward today");
        ++granted;
    }
    void OnRewardedCallback() override { ++callbacks; }
};

class RewardedAdButtonTest : public AdLayerTest {
protected:
    // The ad layer is started and the score is set before the button is made, so the button wakes
    // with an ad wrapper to talk to and with 1000 money against its price of 100.
    void SetUp() override {
        AdLayerTest::SetUp();
        spinner = engine::GameObject::CreateTemplate("Spinner");
        engine::EnsureRectTransform(spinner);
        StartAds();
        Score::I()->SetScore(1000);
        button = MakeButton("AdButton", 100);
    }

    CountingButton* MakeButton(const char* name, int price) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->AddComponent<engine::Button>();
        // Scene values are set before the object wakes, as a scene file would.
        engine::Engine::BuildScope scope;
        // The build scope ends when this function returns, so spinner and price are already in
        // place when the component wakes.
        CountingButton* made = object->AddComponent<CountingButton>();
        made->spinner = spinner;
        made->price = price;
        return made;
    }

    static int EventCount(const std::string& type) {
        int n = 0;
        // The comparison yields 0 or 1, which is added to the count.
        for (const auto& report : Tarvelon::Reports()) n += report.type == type;
        return n;
    }
    // Counts listeners of all buttons on the shared wrapper. A value above zero after an ad has
    // ended means a button could receive the result of someone else's ad.
    int Attached() const { return static_cast<int>(wrapper->rewardedAdResultCallback.ListenerCount()); }

    engine::GameObject* spinner = nullptr;
    CountingButton* button = nullptr;
};

TEST_F(RewardedAdButtonTest, ManyLoadedNotificationsShowOneSpinnerUntilAnAdIsThere) {
    // No ad is loaded yet although the event says so, so each notification makes the button
    // refresh into its waiting state. The refresh has to reuse the existing spinner, or three
    // children would pile up.
    for (int i = 0; i < 3; ++i)
        QLAdvertisementManager::OnQuilloAdsRewardedVideoLoadedEvent.Invoke("Brightwave");
    EXPECT_FALSE(button->button->interactable);
    ASSERT_TRUE(button->spawnedSpinner);
    EXPECT_EQ(button->button->transform->ChildCount(), 1);

    LoadRewarded();
    engine->Step(1 / 60.f);
    EXPECT_TRUE(button->button->interactable);
    EXPECT_FALSE(button->spawnedSpinner);
    EXPECT_EQ(button->button->transform->ChildCount(), 0);
}

TEST_F(RewardedAdButtonTest, WithAnAdTheWalletDecides) {
    // A price of 0 is affordable with a score of 0, while the fixture's button at 100 is not.
    CountingButton* free = MakeButton("Free", 0);
    Score::I()->SetScore(0);
    LoadRewarded();
    EXPECT_TRUE(free->button->interactable);
    EXPECT_FALSE(button->button->interactable);
    // A score equal to the price is enough. The refresh is called directly so that the new score
    // is taken into account.
    Score::I()->SetScore(100);
    button->SetButtonInteractable();
    EXPECT_TRUE(button->button->interactable);
}

TEST_F(RewardedAdButtonTest, AnUnaffordableClickOnlyLogs) {
    LoadRewarded();
    // One short of the price of 100. The click handler is called directly, which bypasses the
    // disabled engine button and shows that the handler checks the money itself.
    Score::I()->SetScore(99);
    engine::LogCapture log;
    button->OnButtonClick();
    EXPECT_TRUE(log.Contains("You can't click RewardedAdButton CountingButton, need 100 money"));
    EXPECT_EQ(sdk->Count("ShowRewardedAd"), 0);
    EXPECT_EQ(EventCount("CountingButton_clicked"), 0);
    EXPECT_EQ(Attached(), 0);
}

TEST_F(RewardedAdButtonTest, AWatchedAdGrantsOnceThroughTheWrapper) {
    LoadRewarded();
    button->button->Click();
    // The second click asks for the ad and reports the click again, but must not attach a second
    // listener, or one watched ad would grant twice.
    button->button->Click();
    EXPECT_EQ(sdk->Count("ShowRewardedAd"), 2);
    EXPECT_EQ(EventCount("CountingButton_clicked"), 2);
    EXPECT_EQ(Attached(), 1);
    PlayRewarded(true);
    EXPECT_EQ(button->granted, 1);
    EXPECT_EQ(button->callbacks, 1);
    EXPECT_EQ(EventCount("CountingButton_completed"), 1);
    EXPECT_EQ(Attached(), 0);
    EXPECT_EQ(RewardedAdButtonBase::Grants().at("CountingButton"), 1);
    EXPECT_EQ(Score::I()->score, 1000) << "the button charges nothing";
}

TEST_F(RewardedAdButtonTest, AClickWithoutAnAdLeavesAnotherButtonsRewardAlone) {
    // With no ad ready the click is still reported, but nothing is attached. Had it stayed
    // attached, the ad played for the other button below would also have rewarded this one.
    button->OnButtonClick();
    EXPECT_EQ(EventCount("CountingButton_clicked"), 1);
    EXPECT_EQ(Attached(), 0);
    CountingButton* other = MakeButton("Other", 0);
    LoadRewarded();
    other->OnButtonClick();
    PlayRewarded(true);
    EXPECT_EQ(other->granted, 1);
    EXPECT_EQ(button->granted, 0);
}

TEST_F(RewardedAdButtonTest, SkippedAndFailedAdsGrantNothingAndDetach) {
    // Both endings go through the same checks. The reports are cleared in each round, while
    // callbacks keeps adding up to 2, one for each ending.
    for (const bool fails : {false, true}) {
        Tarvelon::ClearReports();
        LoadRewarded();
        button->OnButtonClick();
        ASSERT_EQ(Attached(), 1);
        if (fails)
            FailRewarded();
        else
            PlayRewarded(false);
        EXPECT_EQ(button->granted, 0);
        EXPECT_EQ(EventCount("CountingButton_completed"), 0);
        EXPECT_EQ(Attached(), 0) << (fails ? "failed" : "skipped");
    }
    EXPECT_EQ(button->callbacks, 2);
}

TEST_F(RewardedAdButtonTest, AThrowingRewardIsLoggedAndDetached) {
    // The exception has to be caught on the way to the wrapper: it is logged, the callback hook
    // still runs, the listener is removed and no grant is recorded.
    button->throwOnGrant = true;
    LoadRewarded();
    button->OnButtonClick();
    engine::LogCapture log;
    PlayRewarded(true);
    EXPECT_TRUE(log.Contains("no reward today"));
    EXPECT_EQ(Attached(), 0);
    EXPECT_EQ(button->callbacks, 1);
    EXPECT_EQ(RewardedAdButtonBase::Grants().count("CountingButton"), 0u);
}

TEST_F(RewardedAdButtonTest, AButtonDestroyedWhileItsAdPlaysGetsNothing) {
    LoadRewarded();
    button->OnButtonClick();
    // The frame step carries out the destruction before the ad ends. The button pointer must not
    // be used from here on, so the checks rely on reports and the listener count.
    engine::Destroy(button->gameObject);
    engine->Step(1 / 60.f);
    PlayRewarded(true);
    EXPECT_EQ(EventCount("CountingButton_completed"), 0);
    EXPECT_EQ(Attached(), 0);
}

TEST_F(RewardedAdButtonTest, AnUnknownResultOnlyRunsTheCallbackAndStaysAttached) {
    LoadRewarded();
    button->OnButtonClick();
    // The value 7 is cast to the result enum and handed straight to the button. It counts neither
    // as finished nor as skipped or failed, so only the hook runs and the listener remains.
    button->RewardedAdResultCallback(static_cast<QLRewardedAdResult>(7));
    EXPECT_EQ(button->callbacks, 1);
    EXPECT_EQ(Attached(), 1);
}

TEST_F(RewardedAdButtonTest, AForcedOffButtonIgnoresRefreshes) {
    LoadRewarded();
    button->SetForceNonInteractable();
    // An ad is loaded and the price is affordable, so this refresh would enable the button if it
    // were not forced off. Lifting the force enables it again without another notification.
    QLAdvertisementManager::OnQuilloAdsRewardedVideoLoadedEvent.Invoke("Brightwave");
    EXPECT_FALSE(button->button->interactable);
    button->RemoveForceNonInteractable();
    EXPECT_TRUE(button->button->interactable);
}

// Buttons whose feature is not in a scene yet, each with what its finished ad does.
TEST_F(RewardedAdButtonTest, ButtonsWithoutASceneGrantThroughTheirFeature) {
    struct Case {
        const char* name;
        std::function<RewardedAdButtonBase*(engine::GameObject*)> make;
        std::function<void()> check;
        // The exact string parameters expected on both the clicked and the completed event.
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    int landsUnlocked = 0;
    BuyNewLand::onLandUnlocked.Subscribe([&](LandType land) {
        EXPECT_EQ(land, LandType::WineLand);
        ++landsUnlocked;
    });
    // The capture covers all cases, since the magnet button's only visible effect here is a log
    // line.
    engine::LogCapture log;
    const Case cases[] = {
        {"LandUnlockRewardedButton",
         [](engine::GameObject* object) {
             auto* tile = object->AddComponent<BuyNewLand>();
             tile->landType = LandType::WineLand;
             tile->newLandPrice = 600;  // half of it after a rewarded ad
             tile->newLandPriceWithAd = 300;
             auto* made = object->AddComponent<LandUnlockRewardedButton>();
             made->buyNewLand = tile;
             return made;
         },
         [&] {
             // The score starts at 1000 and the ad price of 300 is charged, not the full 600,
             // which leaves 700. The purchase is saved at once, but onLandUnlocked fires only
             // after the animation, hence the extra second of frames.
             EXPECT_EQ(Score::I()->score, 700) << "the land's ad price is charged";
             EXPECT_TRUE(engine::SaveFile().Load<bool>("wineLandUnlocked"));
             EXPECT_EQ(landsUnlocked, 0) << "the land opens at the end of its animation";
             engine->StepSeconds(1.0f);
             EXPECT_EQ(landsUnlocked, 1);
         },
         {{"land_type", "WineLand"}}},
        {"UIMagnetBoostRewardedButton",
         [](engine::GameObject* object) {
             return object->AddComponent<UIMagnetBoostRewardedButton>();
         },
         [&] { EXPECT_TRUE(log.Contains("rewarded activated")); }, {}},
        {"WheelOfFortuneSpinRewardedButton",
         [](engine::GameObject* object) {
             auto* made = object->AddComponent<WheelOfFortuneSpinRewardedButton>();
             auto* wheel = object->AddComponent<WheelOfFortuneManager>();
             // One part and a single-entry row are enough for a spin. The check reads the saved
             // row index, which has moved to 1.
             wheel->wheelParts.emplace_back();
             wheel->wheelSpinRow = {0};
             made->wofManager = wheel;
             return made;
         },
         [] { EXPECT_EQ(engine::SaveFile().Load<int>("WheelOfFortuneRow"), 1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tarvelon::ClearReports();
        engine::GameObject* object = engine::GameObject::Create(c.name);
        object->AddComponent<engine::Button>();
        RewardedAdButtonBase* made = c.make(object);
        LoadRewarded();
        made->OnButtonClick();
        PlayRewarded(true);
        c.check();
        for (const char* suffix : {"_clicked", "_completed"}) {
            const std::string name = std::string(c.name) + suffix;
            ASSERT_EQ(EventCount(name), 1) << name;
            for (const auto& report : Tarvelon::Reports())
                if (report.type == name) {
                    // Absent parameters are read as an empty list, so a case that expects none
                    // passes whether the report has no parameters or empty ones.
                    const auto strings = report.parameters
                                             ? report.parameters->stringVals
                                             : std::vector<std::pair<std::string, std::string>>{};
                    EXPECT_EQ(strings, c.parameters) << name;
                }
        }
        EXPECT_EQ(RewardedAdButtonBase::Grants().at(c.name), 1);
    }
}

}  // namespace
}  // namespace ads_test
