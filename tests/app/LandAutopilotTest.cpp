#include <gtest/gtest.h>

#include <vector>

#include "../core/CoreFixture.h"
#include "app/AutopilotSearch.h"
#include "app/LandAutopilot.h"
#include "growth/Land.h"
#include "platform/GameObject.h"

namespace {

// Which scene objects the autopilot counts as in the player's land.
class LandFilterTest : public core_test::CoreTest {
protected:
    static engine::GameObject* Root(LandType land, engine::Vector3 at) {
        engine::GameObject* root = engine::GameObject::Create(EnumName(land));
        root->transform->SetPosition(at);
        root->AddComponent<Land>()->landType = land;
        return root;
    }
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
        bool underBBQ;
        bool kept;
    };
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
    PlayerAt({30, 0, 0});
    engine::GameObject* far = At({-20, 0, 0});
    engine::GameObject* near = At({40, 0, 0});  // nearer, but in the BBQ land
    const std::vector<engine::GameObject*> items{far, near};
    auto* found = app::autopilot::Nearest(items, {30, 0, 0}, [](engine::GameObject*) { return true; });
    EXPECT_EQ(found, far);
}

}  // namespace
