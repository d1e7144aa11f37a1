/*
 * Checks how the autopilot keeps to the player's land and when it moves on to another. The filter
 * tests build bare scenes of land roots, items and a tagged player, then ask the filter directly
 * or through the nearest-target search, which may read the lands afresh or use kept ones. The
 * switch tests start the real game twice, so that a land bought in the first run is open in the
 * second, then ask which land to grow and drive a switch through the map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "app/AutopilotSearch.h"
#include "app/LandAutopilot.h"
#include "app/LandSwitchAutopilot.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/service/Platform.h"
#include "growth/Land.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"

namespace {

// Which scene objects the autopilot counts as in the player's land.
class LandFilterTest : public core_test::CoreTest {
protected:
    // The root's position is the point from which loose items and the player are measured, so the
    // distances between roots decide every case below.
    static engine::GameObject* Root(LandType land, engine::Vector3 at) {
        engine::GameObject* root = engine::GameObject::Create(EnumName(land));
        root->transform->SetPosition(at);
        root->AddComponent<Land>()->landType = land;
        return root;
    }
    // The position is set after the parent, so an item can hang under one land's root and still
    // stand near another's.
    static engine::GameObject* At(engine::Vector3 at, engine::GameObject* parent = nullptr) {
        engine::GameObject* object =
            engine::GameObject::Create("Item", parent ? parent->transform : nullptr);
        object->transform->SetPosition(at);
        return object;
    }
    void PlayerAt(engine::Vector3 at) {
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->tag = "Player";
        player->transform->SetPosition(at);
    }
};

TEST_F(LandFilterTest, WithoutLandsEverythingCounts) {
    PlayerAt({0, 0, 0});
    // With no land to divide the scene, even an item about 707 units from the player is kept.
    EXPECT_TRUE(app::LandFilter::ForPlayer().Keeps(At({500, 0, 500})->transform));
}

TEST_F(LandFilterTest, AnObjectBelongsToTheLandItStandsUnderElseTheNearestOne) {
    Root(LandType::BurgerLand, {0, 0, 0});
    engine::GameObject* bbq = Root(LandType::BBQLand, {70, 0, 0});
    Root(LandType::RivalLand, {0, 0, 90});
    struct Case {
        const char* name;
        engine::Vector3 player;
        engine::Vector3 item;
        // Parents the item to the BBQ root, which has to outweigh any distance.
        bool underBBQ;
        bool kept;
    };
    // The player at (0, 0, -8) is 8 from the burger root, so home is the burger land. The loose
    // item at x = 60 is 60 from that root but 10 from the BBQ one, so it is dropped. The item at x
    // = 5 is nearest to the burger root, yet its BBQ parent decides and it is dropped too.
    const Case cases[] = {
        {"HomeItem", {0, 0, -8}, {20, 0, 5}, false, true},
        {"LooseItemNearBBQ", {0, 0, -8}, {60, 0, 0}, false, false},
        {"UnderBBQRootButPlacedHome", {0, 0, -8}, {5, 0, 0}, true, false},
        {"RivalsItem", {0, 0, -8}, {0, 0, 85}, false, false},
        {"PlayerInBBQ", {70, 0, -8}, {64, 0, 2}, false, true},
        {"PlayerInBBQHomeItem", {70, 0, -8}, {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's player must be gone at once, since no frame runs before the next lookup
        // by tag and two players would leave it open which one is found.
        if (engine::GameObject* old = engine::GameObject::FindWithTag("Player"))
            engine::DestroyImmediate(old);
        PlayerAt(c.player);
        engine::GameObject* item = At(c.item, c.underBBQ ? bbq : nullptr);
        EXPECT_EQ(app::LandFilter::ForPlayer().Keeps(item->transform), c.kept);
    }
}

TEST_F(LandFilterTest, TheNearestTargetIsTakenOnlyInThePlayersLand) {
    Root(LandType::BurgerLand, {0, 0, 0});
    Root(LandType::BBQLand, {70, 0, 0});
    // 30 from the burger root and 40 from the BBQ one, so the player is at home though close to
    // the border.
    PlayerAt({30, 0, 0});
    engine::GameObject* far = At({-20, 0, 0});
    engine::GameObject* near = At({40, 0, 0});  // nearer, but in the BBQ land
    const std::vector<engine::GameObject*> items{far, near};
    auto* found =
        app::autopilot::Nearest(items, {30, 0, 0}, [](engine::GameObject*) { return true; });
    EXPECT_EQ(found, far);
}

TEST_F(LandFilterTest, TheNearestTargetPassesBothItsTestAndTheLand) {
    Root(LandType::BurgerLand, {0, 0, 0});
    Root(LandType::BBQLand, {70, 0, 0});
    PlayerAt({30, 0, 0});
    engine::GameObject* homeFar = At({-20, 0, 0});
    // This item and the BBQ one are both 10 from the player, so distance can't choose between them
    // and only the land does.
    engine::GameObject* homeNear = At({20, 0, 0});
    engine::GameObject* bbqNear = At({40, 0, 0});
    const std::vector<engine::GameObject*> items{homeFar, homeNear, bbqNear};
    struct Case {
        const char* name;
        std::vector<engine::GameObject*> accepted;
        engine::GameObject* found;
    };
    const Case cases[] = {
        {"AllAccepted", {homeFar, homeNear, bbqNear}, homeNear},
        {"NearestHomeOneRejected", {homeFar, bbqNear}, homeFar},
        {"OnlyTheOtherLandsAccepted", {bbqNear}, nullptr},
        {"NoneAccepted", {}, nullptr},
    };
    for (const Case& c : cases) {
        // The order decides which check is asked first, never the answer, so each case must find
        // the same item both ways.
        for (const auto first : {app::autopilot::AskFirst::Test, app::autopilot::AskFirst::Land}) {
            SCOPED_TRACE(std::string(c.name) +
                         (first == app::autopilot::AskFirst::Land ? " land first" : ""));
            auto* found = app::autopilot::Nearest(
                items, {30, 0, 0},
                [&c](engine::GameObject* item) {
                    return std::find(c.accepted.begin(), c.accepted.end(), item) !=
                           c.accepted.end();
                },
                first);
            EXPECT_EQ(found, c.found);
        }
    }
}

// Kept lands answer for where the player stood when they were first asked,
// across searches, until forgotten; the lands are read only when a search
// needs them.
TEST_F(LandFilterTest, KeptLandsHoldUntilForgotten) {
    Root(LandType::BurgerLand, {0, 0, 0});
    Root(LandType::BBQLand, {70, 0, 0});
    PlayerAt({30, 0, 0});
    engine::GameObject* home = At({-20, 0, 0});
    engine::GameObject* bbq = At({75, 0, 0});
    const std::vector<engine::GameObject*> items{home, bbq};
    const auto any = [](engine::GameObject*) { return true; };
    const auto none = [](engine::GameObject*) { return false; };

    app::autopilot::KeptLands kept;
    // Nothing passed the test, so the lands were not read: the move below counts.
    EXPECT_EQ(app::autopilot::Nearest(items, {30, 0, 0}, none, kept), nullptr);
    // At x = 60 the BBQ root is 10 away and the burger root 60. Had the search above already read
    // the lands, the burger land would have been kept and the next search would find the home
    // item.
    engine::GameObject::FindWithTag("Player")->transform->SetPosition({60, 0, 0});
    EXPECT_EQ(app::autopilot::Nearest(items, {60, 0, 0}, any, kept), bbq);
    EXPECT_EQ(kept.Get().PlayerLand(), LandType::BBQLand);

    // Back home: the kept lands still say the BBQ land, a fresh search says home.
    engine::GameObject::FindWithTag("Player")->transform->SetPosition({10, 0, 0});
    EXPECT_EQ(app::autopilot::Nearest(items, {10, 0, 0}, any, kept), bbq);
    EXPECT_EQ(app::autopilot::Nearest(items, {10, 0, 0}, any), home);
    // The player still stands at x = 10, so only the forgetting can change the answer of the next
    // search.
    kept.Forget();
    EXPECT_EQ(app::autopilot::Nearest(items, {10, 0, 0}, any, kept), home);
    EXPECT_EQ(kept.Get().PlayerLand(), LandType::BurgerLand);
}

// Which bought land the autopilot grows next, and the switch itself, in the
// single-level game with the BBQ land bought in an earlier run.
class LandSwitchAutopilotTest : public test::GameRunFixture {
protected:
    // The purchase is saved in one run and takes effect in the next: quitting and resetting the
    // statics stands for a new start of the game on the same save. The tutorial flag is a static
    // as well, so it is set again after the reset.
    void StartWithBBQBought() {
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(1.0f);
        SaveManager::I()->SaveUnlockNewLand(LandType::BBQLand);
        Quit();
        ResetStatics();
        Tutorial::skipTutorial = true;
        Launch();
        // Until the land has opened, after its tile's delay.
        for (int i = 0; i < 60 * 10 && !BBQOpen(); ++i) engine->Step(1.0f / 60.0f);
        // The loop also ends after 600 steps, 10 s of game time, so this tells an opened land from
        // a timeout.
        ASSERT_TRUE(BBQOpen());
    }

    // The land counts as open once a platform of its type can be found in the scene.
    static bool BBQOpen() {
        for (const Platform* platform : engine::FindObjectsOfType<Platform>())
            if (platform->platformType == PlatformType::BBQ) return true;
        return false;
    }
};

TEST_F(LandSwitchAutopilotTest, ChoosesABoughtLandWithSomethingItCanPayFor) {
    StartWithBBQBought();
    struct Case {
        LandType current;
        int money;
        // Empty when the autopilot should stay where it is.
        std::optional<LandType> expected;
    };
    const Case cases[] = {
        {LandType::BurgerLand, 0, std::nullopt},
        {LandType::BurgerLand, 99, std::nullopt},  // the BBQ land's cheapest table is 100
        {LandType::BurgerLand, 100, LandType::BBQLand},
        {LandType::BBQLand, 1000, LandType::BurgerLand},
        {LandType::BurgerLand, 1000000, LandType::BBQLand},  // never the unbought Wine land
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.current)) + " with " + std::to_string(c.money));
        EXPECT_EQ(app::LandSwitchAutopilot::LandToGrow(c.current, c.money), c.expected);
    }
}

TEST_F(LandSwitchAutopilotTest, SwitchesThroughTheMapAndStaysAWhile) {
    StartWithBBQBought();
    // One pilot serves the whole test, because the stay after a switch is remembered between its
    // calls.
    app::LandSwitchAutopilot pilot;
    bool pressed = false;
    EXPECT_FALSE(pilot.SwitchIfIdle(0, &pressed)) << "nothing to buy anywhere else";
    EXPECT_FALSE(pressed) << "it looked without touching the map";
    engine->StepSeconds(6.0f);
    ASSERT_TRUE(pilot.SwitchIfIdle(1000, &pressed));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(MapTransition::currentLand, LandType::BBQLand);
    // No frame has run since the call, so the switch has to open the map, travel and close it
    // again before returning.
    EXPECT_FALSE(MapTransition::isMapOn);
    const engine::Vector3 at = engine::GameObject::FindWithTag("Player")->transform->Position();
    EXPECT_NEAR(at.x, MapTransition::I()->bbqSpawnPos.x, 0.01f);
    engine->StepSeconds(10.0f);
    // The switch left this true, so it is cleared to show that the refused call presses nothing.
    pressed = false;
    // With 1000 the burger land would be worth growing, as the cases above show, so it is the stay
    // that holds the pilot back and not a lack of things to buy.
    EXPECT_FALSE(pilot.SwitchIfIdle(1000, &pressed)) << "too soon to leave again";
    EXPECT_FALSE(pressed);
    EXPECT_EQ(MapTransition::currentLand, LandType::BBQLand);
}

}  // namespace
