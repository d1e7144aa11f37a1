/*
 * Plays the map part of the tutorial step by step and checks when a step acts, what ends it and
 * what it saves. The fixture adds a map, its cameras, buttons, lands and kiosks to the base
 * tutorial scene and runs one frame before the test body. A test then installs a step with Begin,
 * moves time on with Frames or Seconds, clicks real buttons and reads the step's state, the saved
 * progress and the current step's name. Many checks sit just before and just after a moment, so
 * the waits in a test depend on one another and cannot be changed singly.
 */
#include "TutorialFixture.h"

#include <functional>
#include <optional>

#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/tutorial/steps/KioskUIState.h"
#include "presentation/tutorial/steps/LandUIState.h"
#include "presentation/tutorial/steps/LeaderboardUIState.h"
#include "presentation/tutorial/steps/MapStationOnboardingState.h"
#include "presentation/tutorial/steps/ProfileUIState.h"
#include "presentation/tutorial/steps/RivalOnboardingState.h"

namespace tutorial_test {
namespace {

using namespace tutorial;

// The tutorial with the world map and its panels: the map view with its
// canvas, camera and navigation button, the map pad, the HUD's map,
// leaderboard and profile buttons, the new lands and the kiosks.
class MapTutorialTest : public TutorialTest {
protected:
    // The base set-up has to come first: the managers, HUD, dimmer, camera list and tutorial used
    // below are made there.
    void SetUp() override {
        TutorialTest::SetUp();
        MapTransition::isMapOn = false;
        MapTransition::onMapOpened.Clear();
        map = managers->AddComponent<MapTransition>();
        mapCamera = Inactive("MapCamera");
        mapCamera->transform->SetPosition({0.0f, 90.0f, -300.0f});
        map->mapCamera = mapCamera;
        map->mapCameraOriginalPosition = engine::GameObject::Create("MapCameraOriginalPosition");
        map->mapCameraOriginalPosition->transform->SetPosition({0.0f, 90.0f, -300.0f});
        t->mapCam = mapCamera;
        t->rivalPlatforms = Inactive("RivalPlatforms");
        // Counts the cameras so that they stand at x = -20, 0 and 20, far enough apart for the
        // tour test to tell which one the map camera has reached.
        int i = 0;
        for (auto* point : {&t->rivalCam1, &t->rivalCam2, &t->rivalCam3}) {
            *point = engine::GameObject::Create("RivalCamera");
            (*point)->transform->SetPosition(
                {-20.0f + 20.0f * static_cast<float>(i++), 90.0f, -290.0f});
        }
        t->landOnboardingCam = engine::GameObject::Create("LandCamera");
        t->landOnboardingCam->transform->SetPosition({15.0f, 90.0f, -300.0f});
        t->kioskOnboardingCam = engine::GameObject::Create("KioskCamera");
        t->kioskOnboardingCam->transform->SetPosition({0.0f, 90.0f, -312.0f});

        engine::GameObject* view = engine::GameObject::Create("MapCanvas");
        canvas = view->AddComponent<engine::Canvas>();
        // The untouched order. Tests expect 8 while a land or kiosk step is running and 3 once the
        // canvas has been put back.
        canvas->sortingOrder = 3;
        group = view->AddComponent<engine::CanvasGroup>();
        t->mapCanvas = canvas;
        navigation = HudButton("NavigationButton", {-280.0f, 350.0f});
        // The helper parents a button to the HUD. Moving it under the map view puts it under the
        // canvas group, so a locked map refuses its clicks.
        navigation->transform->SetParent(view->transform);
        // The real map handler is wired in, so a click in a test also closes the map as it would
        // in play.
        navigation->onClick.AddListener([this] { map->MapNavigationButtonClick(); });
        t->mapNavigationButtonBackground = engine::GameObject::Create("NavigationBackground");
        t->mapNavigationButtonAnimation = Highlight("NavigationHighlight", navigation, nullptr);
        // Under the map canvas, out of its group's reach.
        engine::GameObject* targets = engine::GameObject::Create("Targets", view->transform);
        // The land and kiosk tests click these buttons while the map's own group is not
        // interactable. Without this flag those clicks would be refused.
        targets->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
        newLand = HudButton("NewLandButton", {300.0f, -700.0f});
        newLand->transform->SetParent(targets->transform);
        newLand->gameObject->SetActive(false);
        t->landUIButtonAnimation = Highlight("LandHighlight", newLand, nullptr);
        kioskButton = HudButton("KioskButton", {-300.0f, -700.0f});
        kioskButton->transform->SetParent(targets->transform);
        kioskButton->gameObject->SetActive(false);
        t->kioskUIButtonAnimation = Highlight("KioskHighlight", kioskButton, nullptr);

        mapButton = HudButton("MapButton", {430.0f, 700.0f});
        mapButton->onClick.AddListener([this] { map->MapButtonClick(); });
        mapButton->gameObject->SetActive(false);
        t->mapUIButton = mapButton->gameObject;
        // The three HUD highlights share the base fixture's dimmer, while those on the map pass
        // null and have no background.
        t->mapUIButtonAnimation = Highlight("MapHighlight", mapButton, dim);
        leaderboardPanel = Inactive("LeaderboardPanel", hud->transform);
        t->leaderboardPanel = leaderboardPanel;
        leaderboardButton = HudButton("LeaderboardButton", {-450.0f, 560.0f});
        // Opens the panel and nothing more. A test closes it by hand, which lets it choose when
        // the leaderboard step may end.
        leaderboardButton->onClick.AddListener([this] { leaderboardPanel->SetActive(true); });
        leaderboardButton->gameObject->SetActive(false);
        t->leaderboardUIButton = leaderboardButton->gameObject;
        t->leaderboardUIButtonAnimation = Highlight("LeaderboardHighlight", leaderboardButton, dim);
        profileButton = HudButton("ProfileButton", {-450.0f, 700.0f});
        profileButton->gameObject->SetActive(false);
        t->profileUIButton = profileButton->gameObject;
        t->profileUIButtonAnimation = Highlight("ProfileHighlight", profileButton, dim);

        station = Inactive("MapStation");
        station->AddComponent<MapStation>()->spawnParticles = Inactive("Particles", station->transform);
        t->mapStation = station;
        t->flowerOnMapStation = engine::GameObject::Create("Flower");
        t->mapObjectArrow = Inactive("MapStationArrow", station->transform);
        t->mapObjectTarget = engine::GameObject::Create("MapObjectTarget", station->transform);
        // Added to the shots the base fixture has already listed, so the map station's shot is
        // found by its name like the others.
        cameras->tutorialTargets.push_back({"MapStationArea", Inactive("MapStationArea"), 2.0f});

        // True fills the barbecue land's fields and false the wine land's. Both start as not for
        // sale: lock shown, sign hidden, collider off, the opposite of what LandsForSale asks for.
        for (const bool bbq : {true, false}) {
            (bbq ? t->bbqLandLock : t->wineLandLock) = engine::GameObject::Create("LandLock");
            (bbq ? t->bbqForSaleObject : t->wineForSaleObject) = Inactive("ForSale");
            engine::GameObject* tile = engine::GameObject::Create("NewLand");
            OffCollider(tile);
            (bbq ? t->bbqNewLandObject : t->wineNewLandObject) = tile;
        }
        for (int k = 0; k < 3; ++k) t->kiosks.emplace_back(Inactive("Kiosk"));
        // The tutorial starts on the first frame. Spending that frame here keeps its own start
        // from coming after, and replacing, the step a test installs.
        Frames(1);
    }

    // The map's listeners go before the base tears the scene down, so none is left holding an
    // object that is about to disappear.
    void TearDown() override {
        MapTransition::isMapOn = false;
        MapTransition::onMapOpened.Clear();
        TutorialTest::TearDown();
    }

    template <class S>
    S* Begin() {
        // The step gets an empty player reference, so steps begun this way must work without a
        // player.
        auto step = std::make_shared<S>(t, engine::Ref<v2::Player>());
        t->StateMachine()->SetState(step);
        step->Start();
        // The local shared pointer ends here, so the result is good only while the state machine
        // holds the step. After a change of step, tests ask Current() instead of using it.
        return step.get();
    }

    bool LandsForSale() const {
        // True only when both lands have all three changes: lock gone, sign up, collider on. An
        // expected false therefore says that at least one of the six is missing, not that nothing
        // has changed.
        return !t->bbqLandLock->ActiveSelf() && !t->wineLandLock->ActiveSelf() &&
               t->bbqForSaleObject->ActiveSelf() && t->wineForSaleObject->ActiveSelf() &&
               t->bbqNewLandObject->GetComponent<engine::BoxCollider>()->Enabled() &&
               t->wineNewLandObject->GetComponent<engine::BoxCollider>()->Enabled();
    }

    MapTransition* map = nullptr;
    engine::GameObject* mapCamera = nullptr;
    engine::GameObject* station = nullptr;
    engine::GameObject* leaderboardPanel = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Button* navigation = nullptr;
    engine::Button* newLand = nullptr;
    engine::Button* kioskButton = nullptr;
    engine::Button* mapButton = nullptr;
    engine::Button* leaderboardButton = nullptr;
    engine::Button* profileButton = nullptr;
};

// Checks the links of the chain without running any step: a step is built, asked for its successor
// and dropped. The saved progress and the scene's clock play no part in it.
TEST_F(MapTutorialTest, TheMapStepsFollowEachOtherToTheFinalStep) {
    const std::pair<std::function<std::shared_ptr<BaseState>()>, const char*> cases[] = {
        {[this] { return std::make_shared<MapStationOnboardingState>(t, player); },
         "RivalOnboardingState"},
        {[this] { return std::make_shared<RivalOnboardingState>(t, player); },
         "LeaderboardUIState"},
        {[this] { return std::make_shared<LeaderboardUIState>(t, player); }, "ProfileUIState"},
        {[this] { return std::make_shared<ProfileUIState>(t, player); }, "LandUIState"},
        {[this] { return std::make_shared<LandUIState>(t, player); }, "KioskUIState"},
        {[this] { return std::make_shared<KioskUIState>(t, player); }, "FinalState"},
    };
    // The factories run inside the loop, so a failure is reported under the name of the successor
    // that was expected.
    for (const auto& [make, next] : cases) {
        SCOPED_TRACE(next);
        EXPECT_EQ(make()->GetNextState()->Name(), next);
    }
}

// ---- Map station ----

TEST_F(MapTutorialTest, TheMapStationAppearsAtItsThresholdAndAnyOpeningOfTheMapEndsTheStep) {
    // The threshold is strict: at 4000 a full second passes with the step still in INIT, and 4001
    // starts the camera on the next frame.
    wallet->lifetimeScore = 4000;
    MapStationOnboardingState* step = Begin<MapStationOnboardingState>();
    Seconds(1.0f);
    EXPECT_EQ(step->state, MapStationOnboarding::INIT);
    wallet->lifetimeScore = 4001;
    Frames(1);
    EXPECT_EQ(step->state, MapStationOnboarding::CAMERA_SHOWS);
    EXPECT_TRUE(CameraTutorial::isTutorialCamActive);
    EXPECT_TRUE(t->mapObjectArrow->ActiveSelf());
    EXPECT_EQ(t->dirArrowTarget.Get(), t->mapObjectTarget->transform);
    // The camera leaves first and the station is still hidden, so the player sees it appear. Half
    // a second later it is there and the flower is gone.
    EXPECT_FALSE(station->ActiveSelf());
    Seconds(0.55f);
    EXPECT_TRUE(station->ActiveSelf());
    EXPECT_FALSE(t->flowerOnMapStation->ActiveSelf());
    EXPECT_TRUE(station->GetComponent<MapStation>()->spawnParticles->ActiveSelf());
    // Time alone does not end the step, even well after the station has been revealed.
    Seconds(3.0f);
    EXPECT_EQ(Current(), "MapStationOnboardingState");

    // Opened by a direct call, not through the button, to show that the step listens to the map
    // and not to a click.
    map->OpenMap();
    // Progress is saved during the opening itself, before a frame runs. The change of step follows
    // on the next frame.
    EXPECT_EQ(LoadProgress<MapStationOnboarding>(MapStationOnboardingKey),
              MapStationOnboarding::COMPLETED);
    Frames(1);
    EXPECT_EQ(Current(), "RivalOnboardingState");
}

TEST_F(MapTutorialTest, AMapOpenedBeforeTheUnlockEndsTheStepAndItsExitStillRevealsThePad) {
    // No score is set here, so the step is still waiting for its threshold when the map opens.
    Begin<MapStationOnboardingState>();
    Frames(2);
    map->MapButtonClick();
    Frames(1);
    EXPECT_EQ(Current(), "RivalOnboardingState");
    EXPECT_EQ(LoadProgress<MapStationOnboarding>(MapStationOnboardingKey),
              MapStationOnboarding::COMPLETED);
    // The station was never unlocked by score, so it is the step's exit that shows it and hides
    // the flower. Otherwise a player who opened the map early would be left without it.
    EXPECT_TRUE(station->ActiveSelf());
    EXPECT_FALSE(t->flowerOnMapStation->ActiveSelf());
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
}

// ---- Rivals ----

TEST_F(MapTutorialTest, TheRivalTourHoldsTheMapAndOnlyItsLastClickEndsTheStep) {
    RivalOnboardingState* step = Begin<RivalOnboardingState>();
    // Both already hold before a frame has run, so it is the step's start that opens the map and
    // stops the scrolling.
    EXPECT_TRUE(Tutorial::shouldMapScrollPaused);
    EXPECT_TRUE(MapTransition::isMapOn);
    EXPECT_FALSE(t->mapNavigationButtonBackground->ActiveSelf());
    Frames(1);
    EXPECT_EQ(step->state, RivalOnboarding::CAMERA_SHOWING);
    EXPECT_FALSE(group->interactable);
    // Taken after the first frame, when the tour has begun, so the times below count from the tour
    // and not from Begin.
    const float tourStart = engine::Time::time;
    const auto at = [&](float seconds) {
        // Turns a time on the tour's clock into the wait still left, so rounding in earlier waits
        // does not add up. Calls must go forward in time: after at(3.88), at(6.58) waits about 2.7
        // seconds.
        Seconds(seconds - (engine::Time::time - tourStart));
    };
    // Each flight ends as the next begins.
    const std::pair<float, engine::GameObject*> flights[] = {
        {1.2f + 2.7f, t->rivalCam1.Get()},
        {1.2f + 2 * 2.7f, t->rivalCam2.Get()},
        {1.2f + 3 * 2.7f, t->rivalCam3.Get()},
    };
    // The flights end at 3.9, 6.6 and 9.3 seconds. Looking 0.02 seconds early catches the camera
    // before the next flight takes it away, which is why 0.2 units of distance are allowed.
    for (const auto& [end, point] : flights) {
        at(end - 0.02f);
        EXPECT_LT(engine::Vector3::Distance(mapCamera->transform->Position(),
                                            point->transform->Position()),
                  0.2f);
    }
    // This is 10.55 seconds: the last flight ends at 9.3, a further 1.2 pass, and 0.05 covers
    // frame rounding. The button is highlighted now but cannot be clicked yet.
    at(1.2f + 3 * 2.7f + 1.2f + 0.05f);
    EXPECT_TRUE(t->mapNavigationButtonBackground->ActiveSelf());
    EXPECT_TRUE(t->mapNavigationButtonAnimation->IsHighlighting());

    // Before 11.7 s the locked map takes no click, and a stopped highlight ends nothing.
    at(11.6f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(navigation->Click());
    // Stops the highlight without a click, to show that the step waits for the click itself and
    // not for the highlight to end.
    t->mapNavigationButtonAnimation->StopAnimation();
    Frames(2);
    EXPECT_EQ(Current(), "RivalOnboardingState");
    at(11.75f);
    EXPECT_TRUE(group->interactable);
    ASSERT_TRUE(navigation->Click());
    Frames(1);
    EXPECT_EQ(Current(), "LeaderboardUIState");
    EXPECT_FALSE(MapTransition::isMapOn);  // back to the restaurant
    EXPECT_EQ(LoadProgress<RivalOnboarding>(RivalOnboardingKey), RivalOnboarding::COMPLETED);
    EXPECT_FALSE(Tutorial::shouldMapScrollPaused);
    EXPECT_TRUE(mapButton->gameObject->ActiveSelf());
    // The step has taken its callback back, so a later use of this button cannot end a step that
    // is already over.
    EXPECT_FALSE(t->mapNavigationButtonAnimation->onButtonClicked);
}

TEST_F(MapTutorialTest, ASkippedRivalTourEndsAtOnceAndLeavesTheMapFree) {
    Begin<RivalOnboardingState>();
    // Three seconds is inside the first flight, which lasts until 3.9, so the skip interrupts a
    // moving camera and a locked map.
    Seconds(3.0f);
    ASSERT_FALSE(group->interactable);
    t->skipToNextState = true;
    Frames(1);
    EXPECT_EQ(Current(), "LeaderboardUIState");
    // A skipped step has to undo its own lock, since the tour that would have released the map at
    // 11.7 seconds is cut off.
    EXPECT_TRUE(group->interactable);
    EXPECT_FALSE(Tutorial::shouldMapScrollPaused);
    EXPECT_EQ(LoadProgress<RivalOnboarding>(RivalOnboardingKey), RivalOnboarding::COMPLETED);
    // Together with the first three seconds this goes past 11.7, so a tour still running would
    // have highlighted the button by now.
    Seconds(10.0f);  // the rest of the tour never plays
    EXPECT_FALSE(t->mapNavigationButtonAnimation->IsHighlighting());
}

// ---- Leaderboard and profile ----

TEST_F(MapTutorialTest, TheLeaderboardStepEndsOnlyOnceItsPanelIsClosedAgain) {
    LeaderboardUIState* step = Begin<LeaderboardUIState>();
    // The two waits stand on either side of two seconds: still INIT at 1.9, the button shown by
    // 2.1.
    Seconds(1.9f);
    EXPECT_EQ(step->state, LeaderboardOnboarding::INIT);
    Seconds(0.2f);
    EXPECT_EQ(step->state, LeaderboardOnboarding::OPEN_LEADERBOARD_START);
    EXPECT_TRUE(leaderboardButton->gameObject->ActiveSelf());
    ASSERT_TRUE(leaderboardButton->Click());
    // The state changes inside the click, with no frame needed.
    EXPECT_EQ(step->state, LeaderboardOnboarding::OPEN_LEADERBOARD_FINISHED);
    // With the panel left open the step stays, however long the player reads.
    Seconds(5.0f);
    EXPECT_EQ(Current(), "LeaderboardUIState");
    leaderboardPanel->SetActive(false);
    // Closing takes two frames: in the first the step sees the hidden panel and saves, in the
    // second the tutorial moves on.
    Frames(1);
    EXPECT_EQ(LoadProgress<LeaderboardOnboarding>(LeaderboardOnboardingKey),
              LeaderboardOnboarding::COMPLETED);
    Frames(1);
    EXPECT_EQ(Current(), "ProfileUIState");
}

TEST_F(MapTutorialTest, TheProfileStepEndsWithTheClickOnItsHighlightedButton) {
    ProfileUIState* step = Begin<ProfileUIState>();
    // The same two-second delay as in the leaderboard step, with a little to spare.
    Seconds(2.1f);
    EXPECT_EQ(step->state, ProfileOnboarding::SHOW_PROFILE_STARTED);
    EXPECT_TRUE(t->profileUIButtonAnimation->IsHighlighting());
    // The fixture gives this button no listener and no panel, so the click alone completes and
    // saves the step.
    ASSERT_TRUE(profileButton->Click());
    EXPECT_EQ(LoadProgress<ProfileOnboarding>(ProfileOnboardingKey), ProfileOnboarding::COMPLETED);
    Frames(1);
    EXPECT_EQ(Current(), "LandUIState");
    EXPECT_TRUE(profileButton->gameObject->ActiveSelf());
}

// ---- Lands ----

TEST_F(MapTutorialTest, TheLandStepLeadsOntoTheMapPutsTheLandsOnSaleAndEndsWithTheNewLandClick) {
    LandUIState* step = Begin<LandUIState>();
    // Lifted as soon as the step starts, well before its button is shown.
    EXPECT_EQ(canvas->sortingOrder, 8);
    EXPECT_TRUE(mapButton->gameObject->ActiveSelf());
    wallet->lifetimeScore = 4001;
    Frames(1);
    EXPECT_EQ(step->state, LandOnboarding::SHOW_BUTTON);
    EXPECT_TRUE(t->mapUIButtonAnimation->IsHighlighting());
    // The click runs the map's own opening, and the step reaches ON_MAP within that call. The tour
    // starts on the frame after.
    ASSERT_TRUE(mapButton->Click());
    EXPECT_EQ(step->state, LandOnboarding::ON_MAP);
    Frames(1);
    EXPECT_EQ(step->state, LandOnboarding::SHOW_LAND);
    EXPECT_TRUE(Tutorial::shouldMapScrollPaused);
    EXPECT_FALSE(group->interactable);
    // The lands go on sale between 1.3 and 1.5 seconds into the tour, together with the highlight
    // on the new land button.
    Seconds(1.3f);
    EXPECT_FALSE(LandsForSale());
    Seconds(0.2f);
    EXPECT_TRUE(LandsForSale());
    EXPECT_TRUE(t->landUIButtonAnimation->IsHighlighting());
    EXPECT_TRUE(newLand->gameObject->ActiveSelf());
    // Works although the map group is locked, because this button's own group ignores its parents.
    // The same click releases the map.
    ASSERT_TRUE(newLand->Click());
    EXPECT_TRUE(group->interactable);
    EXPECT_EQ(LoadProgress<LandOnboarding>(LandOnboardingKey), LandOnboarding::COMPLETED);
    Frames(1);
    EXPECT_EQ(Current(), "KioskUIState");
    EXPECT_FALSE(Tutorial::shouldMapScrollPaused);
    EXPECT_EQ(canvas->sortingOrder, 8);  // lifted again by the kiosk step
    Seconds(0.5f);
    // The camera has come to rest at the land's viewpoint, and the waiting kiosk step leaves it
    // there.
    EXPECT_LT(engine::Vector3::Distance(mapCamera->transform->Position(),
                                        t->landOnboardingCam->transform->Position()),
              0.01f);
}

TEST_F(MapTutorialTest, WithTheMapOpenTheLandStepSkipsTheMapButtonAndStartsItsTourNextUpdate) {
    map->OpenMap();
    // No score is set, so time is the route that unlocks the step here.
    t->landUnlockTime = 5.0f;
    LandUIState* step = Begin<LandUIState>();
    // Stops just short of five seconds, then the loop goes on one frame at a time so that ON_MAP
    // is caught on the frame it appears. A longer wait could run past it into SHOW_LAND.
    Seconds(4.95f);
    EXPECT_EQ(step->state, LandOnboarding::INIT);
    while (step->state == LandOnboarding::INIT) Frames(1);
    EXPECT_EQ(step->state, LandOnboarding::ON_MAP);
    EXPECT_FALSE(t->mapUIButtonAnimation->IsHighlighting());
    Frames(1);
    EXPECT_EQ(step->state, LandOnboarding::SHOW_LAND);
}

// Steps that complete at once leave the canvas as they found it, and the
// land step still puts the lands on sale.
TEST_F(MapTutorialTest, ReturningPlayersPassTheLandAndKioskStepsWithTheLandsOnSale) {
    // Saved before Begin, since the step looks at its progress when it starts.
    SaveProgress(LandOnboardingKey, LandOnboarding::COMPLETED);
    SaveProgress(KioskOnboardingKey, KioskOnboarding::COMPLETED);
    Begin<LandUIState>();
    Frames(1);
    EXPECT_EQ(Current(), "KioskUIState");
    EXPECT_TRUE(LandsForSale());
    EXPECT_EQ(canvas->sortingOrder, 3);
    Frames(1);
    EXPECT_EQ(Current(), "FinalState");
    EXPECT_EQ(canvas->sortingOrder, 3);
    // The kiosks are shown too, though the kiosk step was passed without its tour.
    for (const auto& kiosk : t->kiosks) EXPECT_TRUE(kiosk->ActiveSelf());
}

// ---- Kiosks ----

TEST_F(MapTutorialTest, TheKioskStepUnlocksOnStrictMoneyOrItsTimeButNeverBefore45Seconds) {
    struct Case {
        const char* name;
        int money;
        float unlockTime;
        float opensAt;  // seconds into the step; 0 for never within 100 s
    };
    // Money above 4000 or the unlock time opens the step, but not before 45 seconds. So 4001 with
    // 180 opens at 45, and 0 with 10 also waits until 45. With no money and 180 it would open
    // after the loop's 100-second limit, hence the 0.
    const Case cases[] = {
        {"money 4000 waits for the time", 4000, 60.0f, 60.0f},
        {"money 4001 at 45 s", 4001, 180.0f, 45.0f},
        {"no money, the time", 0, 50.0f, 50.0f},
        {"a short time still waits 45 s", 0, 10.0f, 45.0f},
        {"no money and a long time", 0, 180.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wallet->lifetimeScore = c.money;
        t->kioskUnlockTime = c.unlockTime;
        KioskUIState* step = Begin<KioskUIState>();
        // The clock runs on from case to case, so each one measures from its own start.
        const float start = engine::Time::time;
        while (step->state == KioskOnboarding::INIT && engine::Time::time - start < 100.0f)
            Frames(1);
        if (c.opensAt == 0.0f) {
            EXPECT_EQ(step->state, KioskOnboarding::INIT);
        } else {
            EXPECT_EQ(step->state, KioskOnboarding::SHOW_BUTTON);
            // The tolerance is three frames, enough for the frame on which the time is noticed.
            EXPECT_NEAR(engine::Time::time - start, c.opensAt, 0.05f);
        }
        // Ended by hand, because the loop leaves before the step has finished and the next case
        // installs another.
        step->Exit();
    }
}

TEST_F(MapTutorialTest, TheKioskStepRevealsTheKiosksOnTheMapAndEndsWithTheKioskClick) {
    wallet->lifetimeScore = 5000;
    KioskUIState* step = Begin<KioskUIState>();
    // The score is high enough from the start, so this only has to pass the 45-second minimum.
    Seconds(45.1f);
    ASSERT_EQ(step->state, KioskOnboarding::SHOW_BUTTON);
    // Showing the button does not reveal the kiosks; that waits until the map is open.
    for (const auto& kiosk : t->kiosks) EXPECT_FALSE(kiosk->ActiveSelf());
    ASSERT_TRUE(mapButton->Click());
    Frames(1);
    EXPECT_EQ(step->state, KioskOnboarding::SHOWING_KIOSK);
    EXPECT_TRUE(Tutorial::shouldMapScrollPaused);
    EXPECT_FALSE(group->interactable);
    for (const auto& kiosk : t->kiosks) EXPECT_TRUE(kiosk->ActiveSelf());
    // The highlight comes between 0.75 and 0.85 seconds after the kiosks appear.
    Seconds(0.75f);
    EXPECT_FALSE(t->kioskUIButtonAnimation->IsHighlighting());
    Seconds(0.1f);
    EXPECT_TRUE(t->kioskUIButtonAnimation->IsHighlighting());
    ASSERT_TRUE(kioskButton->Click());
    EXPECT_TRUE(group->interactable);
    EXPECT_EQ(LoadProgress<KioskOnboarding>(KioskOnboardingKey), KioskOnboarding::COMPLETED);
    Frames(1);
    EXPECT_EQ(Current(), "FinalState");
    // The step has put the canvas back to the fixture's order, so nothing of its lift remains for
    // the final step.
    EXPECT_EQ(canvas->sortingOrder, 3);
    EXPECT_FALSE(Tutorial::shouldMapScrollPaused);
}

}  // namespace
}  // namespace tutorial_test
