/*
 * Starts the game's level scene, lets the tutorial run for a set time and checks which step it
 * stands on and which objects it has shown, hidden or locked. The helpers quit the running game
 * and launch it anew, so one test can play several runs in a row, and a later run goes on from
 * what an earlier one saved. Handles read from a tutorial belong to its run, so the tests fetch
 * the tutorial again after a launch. The land-based test has its own launcher, as its level type
 * must be set in the remote config first.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "growth/Reception.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The single-level scene as the game builds it, with its tutorial.
class TutorialSceneTest : public test::GameRunFixture {
protected:
    // Quits the run before, so a second call in one test is a real restart. The skip switch is
    // static and is set before Launch, so the tutorial finds it in place from its first frame. The
    // scene check is an EXPECT and does not stop the test; callers must still test the returned
    // pointer for null.
    Tutorial* Run(float seconds, bool skip) {
        Quit();
        Tutorial::skipTutorial = skip;
        Launch().StepSeconds(seconds);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        return engine::FindObjectOfType<Tutorial>(true);
    }

    // A null component counts as off. A component that is there must have a BoxCollider, since the
    // collider is used without a check.
    static bool ColliderOn(const engine::Component* c) {
        return c && c->GetComponent<engine::BoxCollider>()->Enabled();
    }
};

TEST_F(TutorialSceneTest, AFreshGameKeepsWhatTheTutorialTeachesLockedAndASkipOpensIt) {
    Tutorial* t = Run(3.0f, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CurrentStepName(), "FirstFoodPickupState");
    // The handles are asserted before they are followed, because an EXPECT would let the test run
    // on into a null pointer.
    ASSERT_TRUE(t->burgerExtendScript);
    EXPECT_TRUE(t->burgerExtendScript->isFirstExtend);
    EXPECT_FALSE(ColliderOn(t->burgerExtendScript.Get()));
    EXPECT_FALSE(ColliderOn(t->cafePlatformUnlock.Get()));
    EXPECT_FALSE(ColliderOn(t->sushiPlatformUnlock.Get()));
    ASSERT_TRUE(t->reception && t->upgradeStation && t->dailyQuestsUIButton);
    EXPECT_FALSE(t->reception->ActiveSelf());
    EXPECT_FALSE(t->upgradeStation->ActiveSelf());
    EXPECT_FALSE(t->dailyQuestsUIButton->ActiveSelf());
    ASSERT_TRUE(t->customizationStation);
    EXPECT_FALSE(t->customizationStation->ActiveSelf());
    EXPECT_TRUE(t->firstTableTarget && t->secondTableTarget);
    // The world map's lessons: the pad with a flower in its place, the HUD's
    // map, leaderboard and profile buttons and the kiosks wait hidden.
    ASSERT_TRUE(t->mapStation && t->flowerOnMapStation && t->mapCanvas && t->mapCam);
    EXPECT_FALSE(t->mapStation->ActiveSelf());
    EXPECT_TRUE(t->flowerOnMapStation->ActiveSelf());
    // The list holds the addresses of the tutorial's handles, so the first star gives the handle
    // and the arrow then reaches the object. The name is streamed because a failure inside the
    // loop would not tell which button it was.
    for (const auto* button : {&t->mapUIButton, &t->leaderboardUIButton, &t->profileUIButton}) {
        ASSERT_TRUE(*button);
        EXPECT_FALSE((*button)->ActiveSelf()) << (*button)->name;
    }
    // With no kiosks the loop below would pass without checking anything.
    ASSERT_FALSE(t->kiosks.empty());
    for (const auto& kiosk : t->kiosks) EXPECT_FALSE(kiosk->ActiveSelf());
    for (const auto* highlight :
         {&t->mapNavigationButtonAnimation, &t->mapUIButtonAnimation,
          &t->leaderboardUIButtonAnimation, &t->profileUIButtonAnimation,
          &t->landUIButtonAnimation, &t->kioskUIButtonAnimation})
        EXPECT_TRUE(*highlight && (*highlight)->targetButton);
    EXPECT_TRUE(t->rivalCam1 && t->rivalCam2 && t->rivalCam3 && t->landOnboardingCam &&
                t->kioskOnboardingCam);

    // Skipped, every step but the food menu's 20 s passes at once.
    t = Run(25.0f, true);
    // The 25 s of this run leave 5 s beyond the 20 s wait of the food menu for the remaining
    // steps.
    EXPECT_EQ(t->CurrentStepName(), "FinalState");
    EXPECT_TRUE(t->mapStation->ActiveSelf());
    // The flower's handle itself must be empty now, where the fresh game had a live and active
    // object: the flower is gone, not merely hidden.
    EXPECT_FALSE(t->flowerOnMapStation);
    for (const auto* button : {&t->mapUIButton, &t->leaderboardUIButton, &t->profileUIButton})
        EXPECT_TRUE((*button)->ActiveSelf()) << (*button)->name;
    for (const auto& kiosk : t->kiosks) EXPECT_TRUE(kiosk->ActiveSelf());
    EXPECT_TRUE(ColliderOn(t->burgerExtendScript.Get()));
    EXPECT_TRUE(ColliderOn(t->cafePlatformUnlock.Get()));
    EXPECT_TRUE(ColliderOn(t->sushiPlatformUnlock.Get()));
    EXPECT_TRUE(t->reception->ActiveSelf());
    EXPECT_TRUE(t->upgradeStation->ActiveSelf());
    EXPECT_TRUE(t->dailyQuestsUIButton->ActiveSelf());
    EXPECT_TRUE(t->customizationStation->ActiveSelf());

    // The next start lifts the tiles' locks from the saved cafe step, passes
    // the saved steps and waits where the scene says the lesson is not done.
    t = Run(4.0f, false);
    EXPECT_TRUE(ColliderOn(t->cafePlatformUnlock.Get()));
    EXPECT_TRUE(ColliderOn(t->sushiPlatformUnlock.Get()));
    // The colliders are on although the chain stands at an early step, so the locks follow what
    // was saved and not the current step.
    EXPECT_EQ(t->CurrentStepName(), "FirstTablesState");
}

TEST_F(TutorialSceneTest, TheQuestStepHighlightsTheQuestButtonAndEndsWhenItsPanelCloses) {
    Tutorial* t = Run(4.0f, false);
    ASSERT_NE(t, nullptr);
    // The debug switch walks the chain to the quest step.
    for (int i = 0; i < 60 && t->CurrentStepName() != "DailyQuestUIState"; ++i) {
        // The flag is raised again before each frame, as one request moves the chain on by a step.
        // Sixty passes bound the walk to one second of game time, so a chain that stalls fails the
        // assertion below.
        t->skipToNextState = true;
        engine->Step(1.0f / 60.0f);
    }
    ASSERT_EQ(t->CurrentStepName(), "DailyQuestUIState");
    ASSERT_TRUE(t->dailyQuestsUIButton && t->dailyQuestsPanel && t->dailyQuestsCloseButton);
    EXPECT_TRUE(t->dailyQuestsFirstClaimButton);
    // The button is still hidden when its step begins; the step shows it after the wait below.
    EXPECT_FALSE(t->dailyQuestsUIButton->ActiveSelf());
    Score::I()->lifetimeScore = 5000;
    // The wait is 15 s plus 2.5 s for the flight, so the corners read below are those of the
    // button after it has flown in.
    engine->StepSeconds(17.5f);  // the 15 s floor, then the fly-in
    ASSERT_TRUE(t->dailyQuestsUIButton->ActiveSelf());
    ASSERT_TRUE(t->dailyQuestsUIButtonAnimation->handGO->ActiveInHierarchy());

    // Corners 0 and 2 lie opposite each other, so their mean is the button's centre: (100, 200)
    // and (180, 260) give (140, 230).
    const auto corners =
        t->dailyQuestsUIButton->GetComponent<engine::RectTransform>()->GetScreenCorners();
    // The click goes through the event system at a screen point, not straight to the button.
    // Getting the button itself back shows that nothing lies over it there.
    EXPECT_EQ(engine::EventSystem::ClickAt(
                  {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}),
              t->dailyQuestsUIButton.Get());
    EXPECT_TRUE(t->dailyQuestsPanel->ActiveSelf());
    engine->StepSeconds(2.0f);
    EXPECT_EQ(t->CurrentStepName(),
              "DailyQuestUIState");  // nothing to claim yet; the panel is open
    ASSERT_TRUE(t->dailyQuestsCloseButton->GetComponent<engine::Button>()->Click());
    engine->StepSeconds(0.1f);
    // The test asks that the quest step has ended and leaves open which step follows.
    EXPECT_NE(t->CurrentStepName(), "DailyQuestUIState");
}

TEST_F(TutorialSceneTest, LandBasedLevelsShowThePortalAfterAMinuteOnceAndThenEnd) {
    // Sets the level type after Quit and before Launch, so the new run picks its scene from it.
    // The scene is not checked in here, because a call with zero seconds returns before a frame
    // has run.
    auto land = [this](float seconds) {
        Quit();
        RemoteConfig::GetInstance().SetValue(
            "levelOptions", R"({"value": {"activeLevelType": "landBasedLevels"}})");
        Launch().StepSeconds(seconds);
        return engine::FindObjectOfType<Tutorial>(true);
    };
    Tutorial* t = land(6.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CurrentStepName(), "PortalState");
    // Their chain teaches only the portal: nothing of the map waits for it.
    ASSERT_TRUE(t->mapStation && t->mapUIButton && t->leaderboardUIButton && t->profileUIButton);
    EXPECT_TRUE(t->mapStation->ActiveSelf());
    for (const auto* button : {&t->mapUIButton, &t->leaderboardUIButton, &t->profileUIButton})
        EXPECT_TRUE((*button)->ActiveSelf()) << (*button)->name;
    for (const auto& kiosk : t->kiosks) EXPECT_TRUE(kiosk->ActiveSelf());
    ASSERT_TRUE(t->portal && t->portalArrow);
    EXPECT_FALSE(t->portal->ActiveSelf());
    // The camera shot starts and ends while the loop runs, so its flag is sampled after each frame
    // and remembered here.
    bool shot = false;
    // The loop ends as soon as the step changes. The limit of 80 s leaves about 20 s of slack
    // after the minute the portal waits for.
    while (t->CurrentStepName() == "PortalState" && engine::Time::time < 80.0f) {
        engine->Step(1.0f / 60.0f);
        shot = shot || CameraTutorial::isTutorialCamActive;
    }
    EXPECT_EQ(t->CurrentStepName(), "FinalState");
    EXPECT_TRUE(shot);
    EXPECT_TRUE(t->portal->ActiveSelf());
    EXPECT_TRUE(t->portalArrow->ActiveSelf());

    // The next start passes the chain at once, without a shot or the arrow.
    land(0.0f);
    // No frame has run yet, so the tutorial is looked up inside the loop instead of being taken
    // from the call.
    t = nullptr;
    int frames = 0;
    for (; frames < 60 * 10 && (!t || t->CurrentStepName() != "FinalState"); ++frames) {
        engine->Step(1.0f / 60.0f);
        // The shot's flag of the last run is cleared as the cameras start.
        if (t) {
            EXPECT_FALSE(CameraTutorial::isTutorialCamActive) << t->CurrentStepName();
        } else {
            t = engine::FindObjectOfType<Tutorial>(true);
            // The count starts at the frame that finds the tutorial: it is set to 0 here and the
            // loop makes it 1. A chain that needs two more frames to reach its end therefore
            // leaves 3, the most that is allowed below.
            frames = 0;
        }
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CurrentStepName(), "FinalState");
    EXPECT_LE(frames, 3) << "one step a frame";
    EXPECT_TRUE(t->portal->ActiveSelf());
    // The portal stays open from the run before, but the arrow that points to it is part of the
    // lesson and is not shown again.
    EXPECT_FALSE(t->portalArrow->ActiveSelf());
}

}  // namespace
