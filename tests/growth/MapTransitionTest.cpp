/*
 * Exercises MapTransition: opening and closing the map, switching lands, the sliding navigation
 * panel and the land chosen at start. The tests call its public methods or raise the restaurant
 * click event, then check the static flag and land together with the objects wired by the fixture.
 * OpenMap acts only on a closed map, while MapButtonClick and ApplyTransition are used to toggle
 * it. Time matters only for the slide, so just those tests run the engine for fractions of a
 * second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "core/SceneLoader.h"
#include "growth/CurrentLandSetter.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

using map_test::MapTest;

class MapTransitionTest : public MapTest {};

TEST_F(MapTransitionTest, TheSwitchEventComesBeforeTheLandChangesAndNeverForTheSameLand) {
    BuyLand(LandType::BBQLand);
    BuyLand(LandType::WineLand);
    // Stores the land passed to the event next to the value of currentLand at that moment, which
    // must still be the old land.
    struct Seen {
        LandType argument;
        LandType currentDuringEvent;
    };
    std::vector<Seen> seen;
    MapTransition::onLandSwitched.Subscribe([&](LandType land) {
        seen.push_back({land, MapTransition::currentLand});
    });

    struct Step {
        std::function<void(MapTransition*)> go;
        LandType land;
        engine::Vector3 arrival;
        bool raises;
    };
    // The run starts in BurgerLand. The two repeated calls go to the land the player is already
    // in: they raise no event, yet still close the map and move the player to the arrival point.
    const Step steps[] = {
        {[](MapTransition* m) { m->GoToBBQ(); }, LandType::BBQLand, {70, 0, -8}, true},
        {[](MapTransition* m) { m->GoToBBQ(); }, LandType::BBQLand, {70, 0, -8}, false},
        {[](MapTransition* m) { m->GoToWine(); }, LandType::WineLand, {140, 0, -8}, true},
        {[](MapTransition* m) { m->GoToBurger(); }, LandType::BurgerLand, {0, 0, -8}, true},
        {[](MapTransition* m) { m->GoToBurger(); }, LandType::BurgerLand, {0, 0, -8}, false},
    };
    LandType previous = MapTransition::currentLand;
    for (const Step& s : steps) {
        SCOPED_TRACE(EnumName(s.land));
        map->OpenMap();
        // Emptied after opening, so only events raised by the switch itself are counted.
        seen.clear();
        s.go(map);
        if (s.raises) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].argument, s.land);
            EXPECT_EQ(seen[0].currentDuringEvent, previous);
        } else {
            EXPECT_TRUE(seen.empty());
        }
        EXPECT_EQ(MapTransition::currentLand, s.land);
        // Every switch closes the map and brings the player to the land's arrival point.
        EXPECT_FALSE(MapTransition::isMapOn);
        EXPECT_FALSE(map->mapCamera->ActiveSelf());
        EXPECT_TRUE(map->joystickCanvas->ActiveSelf());
        EXPECT_FALSE(map->mapRestaurantClickParent->ActiveSelf());
        EXPECT_EQ(player->transform->Position(), s.arrival);
        previous = s.land;
    }
}

TEST_F(MapTransitionTest, OpeningShowsTheMapAfterRaisingTheEvent) {
    // Starts as true so that the test also fails if the event is never raised.
    bool wasOnDuringEvent = true;
    MapTransition::onMapOpened.Subscribe([&] { wasOnDuringEvent = MapTransition::isMapOn; });
    // Moved away from home first, so the position check below proves that opening puts the camera
    // back.
    map->mapCamera->transform->SetPosition({5, 5, 5});

    map->OpenMap();
    EXPECT_FALSE(wasOnDuringEvent);
    EXPECT_TRUE(MapTransition::isMapOn);
    EXPECT_TRUE(map->mapCamera->ActiveSelf());
    EXPECT_EQ(map->mapCamera->transform->Position(), engine::Vector3(0, 90, -300));
    EXPECT_FALSE(map->joystickCanvas->ActiveSelf());
    EXPECT_TRUE(map->mapNavigationPanel->ActiveSelf());
    EXPECT_TRUE(map->mapRestaurantClickParent->ActiveSelf());

    // OpenMap while shown does nothing; the map button toggles it off.
    map->OpenMap();
    EXPECT_TRUE(MapTransition::isMapOn);
    map->MapButtonClick();
    EXPECT_FALSE(MapTransition::isMapOn);
    EXPECT_FALSE(map->mapCamera->ActiveSelf());
    EXPECT_TRUE(map->joystickCanvas->ActiveSelf());
}

TEST_F(MapTransitionTest, TheMarkersShowTheBoughtLands) {
    struct Case {
        bool bbq, wine;
    };
    // Purchases stay in the save from one round to the next, so the cases only ever add lands and
    // their order matters.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        if (c.bbq) BuyLand(LandType::BBQLand);
        if (c.wine) BuyLand(LandType::WineLand);
        map->OpenMap();
        EXPECT_TRUE(map->mapRestaurantClickBurger->ActiveSelf());
        EXPECT_EQ(map->mapRestaurantClickBBQ->ActiveSelf(), c.bbq);
        EXPECT_EQ(map->mapRestaurantClickWine->ActiveSelf(), c.wine);
        // Closes the map again; otherwise the next OpenMap would do nothing and the markers would
        // not be refreshed.
        map->ApplyTransition();
    }
}

TEST_F(MapTransitionTest, TheNavigationButtonWithoutAnotherLandGoesToBurger) {
    MapTransition::currentLand = LandType::BurgerLand;
    // The current land is already BurgerLand, so the player is moved off the arrival point to make
    // the trip visible.
    player->transform->SetPosition({9, 0, 9});
    map->OpenMap();
    map->MapNavigationButtonClick();
    EXPECT_FALSE(MapTransition::isMapOn);
    EXPECT_EQ(player->transform->Position(), engine::Vector3(0, 0, -8));
    // 344 is the closed x: with no other land to offer, the panel does not slide at all.
    EXPECT_FLOAT_EQ(NavigationX(), 344.0f);
    EXPECT_FALSE(map->isMapNavigationOn);
}

TEST_F(MapTransitionTest, TheNavigationSlideKeepsItsStateUntilALandSwitch) {
    BuyLand(LandType::BBQLand);
    map->OpenMap();
    map->MapNavigationButtonClick();
    EXPECT_TRUE(map->isMapNavigationOn);
    EXPECT_TRUE(map->goToBBQButton->interactable);
    EXPECT_FALSE(map->goToWineButton->interactable);
    // 0.6 s is enough for the whole slide, which comes to rest at -350.
    engine->StepSeconds(0.6f);
    EXPECT_NEAR(NavigationX(), -350.0f, 0.01f);

    // Closing and opening the map keeps the slide.
    map->MapButtonClick();
    map->MapButtonClick();
    EXPECT_TRUE(map->isMapNavigationOn);
    EXPECT_NEAR(NavigationX(), -350.0f, 0.01f);

    // Sliding back closed, interrupted half way by a land switch: closed at (344, 350).
    map->MapNavigationButtonClick();
    EXPECT_FALSE(map->isMapNavigationOn);
    engine->StepSeconds(0.2f);
    map->GoToBBQ();
    // Waiting a full slide length after the switch shows that the interrupted slide does not go on
    // moving the panel.
    engine->StepSeconds(0.6f);
    EXPECT_EQ(map->mapNavigation->AnchoredPosition(), engine::Vector2(344.0f, 350.0f));
    EXPECT_FALSE(map->isMapNavigationOn);
    EXPECT_FALSE(map->mapNavigationPanel->ActiveSelf());
}

TEST_F(MapTransitionTest, ASecondClickDuringASlideStartsFromWhereThePanelIs) {
    BuyLand(LandType::WineLand);
    map->OpenMap();
    map->MapNavigationButtonClick();  // opening: to -360, -300, -350
    // Early enough that the panel is still on its first leg and to the right of -300. The closing
    // slide then begins by moving further left, although it ends on the right at 344.
    engine->StepSeconds(0.1f);
    const float midway = NavigationX();
    EXPECT_LT(midway, 344.0f);
    EXPECT_GT(midway, -360.0f);
    map->MapNavigationButtonClick();  // closing: to -300, -350, 344
    engine->Step(1 / 60.f);
    EXPECT_LT(NavigationX(), midway);  // heading for -300 from where it was
    engine->StepSeconds(0.6f);
    EXPECT_NEAR(NavigationX(), 344.0f, 0.01f);
}

TEST_F(MapTransitionTest, ATapOnARestaurantSwitchesAndSurvivesReEnabling) {
    BuyLand(LandType::BBQLand);
    map->OpenMap();
    MapRestaurantClick::onMapShopClicked.Invoke(LandType::BBQLand);
    EXPECT_EQ(MapTransition::currentLand, LandType::BBQLand);

    // Disabling stops the component from hearing restaurant clicks, but direct calls such as
    // OpenMap below still go through.
    map->SetEnabled(false);
    map->OpenMap();
    MapRestaurantClick::onMapShopClicked.Invoke(LandType::BurgerLand);
    EXPECT_EQ(MapTransition::currentLand, LandType::BBQLand);  // not listening while disabled

    map->SetEnabled(true);
    int switches = 0;
    MapTransition::onLandSwitched.Subscribe([&](LandType) { ++switches; });
    MapRestaurantClick::onMapShopClicked.Invoke(LandType::BurgerLand);
    EXPECT_EQ(MapTransition::currentLand, LandType::BurgerLand);
    EXPECT_EQ(switches, 1);  // subscribed once, not twice

    // Only the three player lands take a tap.
    MapRestaurantClick::onMapShopClicked.Invoke(LandType::RivalLand);
    EXPECT_EQ(MapTransition::currentLand, LandType::BurgerLand);
}

TEST_F(MapTransitionTest, TheStartLandDependsOnTheLevelStyle) {
    struct Case {
        bool levelBased;
        LandType expected;
    };
    for (const Case& c : {Case{false, LandType::BurgerLand}, Case{true, LandType::WineLand}}) {
        Restart();
        SceneLoader::isLevelBased = c.levelBased;
        // A stale land that matches neither expected result, so the value has to be written during
        // start-up for either case to pass.
        MapTransition::currentLand = LandType::BBQLand;
        // After Restart the test makes a bare MapTransition of its own and leaves the fixture's
        // map and player pointers alone.
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<MapTransition>();
        managers->AddComponent<CurrentLandSetter>()->land =
            c.levelBased ? LandType::WineLand : LandType::BBQLand;
        // Switched off before the first frame, so the setter's BBQLand must not be applied and
        // MapTransition's own BurgerLand remains. In the level-based case the setter stays on and
        // its WineLand wins.
        if (!c.levelBased) managers->GetComponent<CurrentLandSetter>()->SetEnabled(false);
        engine->Step(1 / 60.f);
        EXPECT_EQ(MapTransition::currentLand, c.expected);
        EXPECT_FALSE(MapTransition::isMapOn);
    }
}

TEST_F(MapTransitionTest, TheFirstOpeningShowsTheRivalsAndTogglesThePark) {
    engine::GameObject* rivals = engine::GameObject::Create("RivalPlatforms");
    rivals->SetActive(false);
    Tutorial::I()->rivalPlatforms = rivals;
    map->OpenMap();
    EXPECT_TRUE(rivals->ActiveSelf());
    EXPECT_TRUE(map->mapPark->ActiveSelf());
    // Opens the map two more times to show that the rivals and the park are active on every
    // opening, not only on the first. Each round closes the map first, since OpenMap ignores a map
    // that is already shown.
    for (int i = 0; i < 2; ++i) {
        map->ApplyTransition();
        map->OpenMap();
        EXPECT_TRUE(rivals->ActiveSelf());
        EXPECT_TRUE(map->mapPark->ActiveSelf());
    }
}

}  // namespace
