/*
 * Follows a pickup from its drop to its removal: where it lands and bobs, how it expires, is
 * collected or declined, and how obstacles push it away. Build prepares the hub, the player and
 * both managers, Drop raises onBoostSpawn and returns the new pickup, and PlayerTo puts the player
 * on a spot so that real trigger contacts open and close the panel. Removal is judged through
 * Pickups, which leaves out objects already due for destruction.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "BoostFixture.h"
#include "platform/physics/BoxCollider.h"

namespace {

using boost_test::BoostTest;
using boost_test::kFrame;

// Must outlast the tests that expect a pickup to remain: the declining test runs 40 frames plus
// 2.5 s, about 3.2 s, before it checks that the other pickup is still there.
constexpr float kLifetime = 5.0f;

class BoostSpawnPositionAndLifeTimeManagerTest : public BoostTest {
protected:
    // The player is made before the managers, because MakeChest and MakeMagnet take its transform
    // only if it already exists. The last frame wakes them all.
    void Build(engine::Vector3 playerAt, float lifetime = kLifetime) {
        MakeHub([lifetime](BoostManager& h) { h.boostLifeTime = lifetime; });
        MakePlayer(playerAt);
        MakeChest();
        MakeMagnet();
        Frames(1);
    }

    // Drops a pickup of the kind at `customerAt` and lets it land.
    engine::GameObject* Drop(BoostStyle style, engine::Vector3 customerAt) {
        const auto before = Pickups().size();
        BoostManager::onBoostSpawn.Invoke(Customer(customerAt), style);
        const auto all = Pickups();
        // An EXPECT, since GoogleTest's fatal ASSERT macros cannot be used in a function that
        // returns a value. Taking back() relies on the newest pickup being listed last.
        EXPECT_EQ(all.size(), before + 1);
        return all.empty() ? nullptr : all.back();
    }

    // The player stands on the spot (its trigger meets whatever lies there).
    void PlayerTo(engine::Vector3 at) {
        // The extra frames let the physics report the contact, or its end, before the caller looks
        // at the panel.
        player->transform->SetPosition(at);
        Frames(3);
    }
};

struct LandingCase {
    const char* name;
    BoostStyle style;
    // The landing point lies 1.5 units beyond the customer, on the line from the player through
    // the customer.
    engine::Vector3 player, customer, landing;
    float bobTo;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class BoostSpawnPositionAndLifeTimeManagerLandingTest
    : public BoostSpawnPositionAndLifeTimeManagerTest,
      public ::testing::WithParamInterface<LandingCase> {};

TEST_P(BoostSpawnPositionAndLifeTimeManagerLandingTest, LandsAwayFromThePlayerAndBobs) {
    const LandingCase& c = GetParam();
    Build(c.player);
    engine::GameObject* pickup = Drop(c.style, c.customer);
    ASSERT_NE(pickup, nullptr);
    Frames(30);  // the 0.5 s jump
    const engine::Vector3 at = pickup->transform->Position();
    EXPECT_NEAR(at.x, c.landing.x, 0.01f);
    EXPECT_NEAR(at.y, c.landing.y, 0.02f);
    EXPECT_NEAR(at.z, c.landing.z, 0.01f);
    // One leg of the bob takes a second, 60 frames: the first ends at bobTo and the second is back
    // at the landing height.
    Frames(60);
    EXPECT_NEAR(pickup->transform->Position().y, c.bobTo, 0.03f);
    Frames(60);
    EXPECT_NEAR(pickup->transform->Position().y, c.landing.y, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoostSpawnPositionAndLifeTimeManagerLandingTest,
                         ::testing::Values(LandingCase{"ChestLandsLowAndBobsUp",
                                                       BoostStyle::Chest,
                                                       {-10, 0, 0},
                                                       {0, 0, 0},
                                                       {1.5f, 0.7f, 0.0f},
                                                       1.0f},
                                           LandingCase{"MagnetLandsHighAndBobsDown",
                                                       BoostStyle::Magnet,
                                                       {0, 0, -10},
                                                       {0, 0, 0},
                                                       {0.0f, 1.0f, 1.5f},
                                                       0.7f},
                                           LandingCase{"MagnetAlongTheDiagonal",
                                                       BoostStyle::Magnet,
                                                       {0, 0, 0},
                                                       {3, 0, 4},
                                                       {3.9f, 1.0f, 5.2f},
                                                       0.7f},
                                           LandingCase{"ACustomerOnThePlayersSpotKeepsItsSpot",
                                                       BoostStyle::Chest,
                                                       {5, 0, 5},
                                                       {5, 0, 5},
                                                       {5.0f, 0.7f, 5.0f},
                                                       1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both managers are present, so an empty list shows that neither reacts to the other's absent
// styles.
TEST_F(BoostSpawnPositionAndLifeTimeManagerTest, OtherStylesDropNothing) {
    Build({-10, 0, 0});
    BoostManager::onBoostSpawn.Invoke(Customer({}), BoostStyle::GoldenBurger);
    BoostManager::onBoostSpawn.Invoke(Customer({}), BoostStyle::Speed);
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(BoostSpawnPositionAndLifeTimeManagerTest, AnUntouchedPickupShrinksAwayAtTheEnd) {
    Build({-10, 0, 0});
    engine::GameObject* pickup = Drop(BoostStyle::Magnet, {});
    // The checks fall at 4.9 s, still full size, at 5.2 s, shrinking but present, and at 5.6 s,
    // gone.
    Step(kLifetime - 0.1f);
    EXPECT_EQ(Pickups().size(), 1u);
    EXPECT_NEAR(pickup->transform->LocalScale().x, 1.0f, 1e-4f);
    Step(0.3f);
    ASSERT_EQ(Pickups().size(), 1u);
    EXPECT_LT(pickup->transform->LocalScale().x, 1.0f);
    Step(0.4f);
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(BoostSpawnPositionAndLifeTimeManagerTest, ExpiryUnderThePlayerClosesThePanelFirst) {
    Build({-10, 0, 0});
    engine::GameObject* pickup = Drop(BoostStyle::Chest, {});
    // One frame more than the 30 of the jump, so the player is sent to the resting place and not
    // to a point in the air.
    Frames(31);
    PlayerTo(pickup->transform->Position());
    ASSERT_TRUE(PanelOpen());
    // The first exit is the expiry's; the physics reports another once the pickup is gone.
    std::optional<bool> aliveWhenClosed;
    BoostManager::onPlayerExitBoost.Subscribe([&](engine::GameObject* p) {
        // Keeps the first exit only. True means that it named this pickup and that the pickup was
        // not yet due for destruction.
        if (!aliveWhenClosed) aliveWhenClosed = p == pickup && !Pickups().empty();
    });
    Step(kLifetime);
    EXPECT_EQ(aliveWhenClosed, std::optional<bool>(true));
    EXPECT_FALSE(PanelOpen());
    Step(0.6f);
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(BoostSpawnPositionAndLifeTimeManagerTest, CollectingRemovesOnlyThePickupStoodOn) {
    Build({-10, 0, 0});
    engine::GameObject* first = Drop(BoostStyle::Chest, {0, 0, 0});
    // The two land almost 9 units apart, far beyond the trigger radius of 1, so the player stands
    // on just one of them.
    engine::GameObject* second = Drop(BoostStyle::Chest, {0, 0, 8});
    Frames(31);
    PlayerTo(first->transform->Position());
    ASSERT_TRUE(PanelOpen());
    ASSERT_TRUE(hub->firstCollectButtonMid->Click());
    Step(0.4f);
    const auto left = Pickups();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], second);
}

TEST_F(BoostSpawnPositionAndLifeTimeManagerTest, DecliningRemovesItWalkingOffKeepsIt) {
    Build({-10, 0, 0});
    // A first use would offer no decline button, so the magnet is marked as used before.
    SaveManager::I()->SaveFirstBoost(BoostStyle::Magnet);
    engine::GameObject* kept = Drop(BoostStyle::Magnet, {0, 0, 0});
    engine::GameObject* declined = Drop(BoostStyle::Magnet, {0, 0, 8});
    Frames(31);
    PlayerTo(kept->transform->Position());
    ASSERT_TRUE(PanelOpen());
    PlayerTo({-10, 0, 0});
    EXPECT_FALSE(PanelOpen());

    PlayerTo(declined->transform->Position());
    ASSERT_TRUE(PanelOpen());
    // Gets past the two seconds before the decline button appears.
    Step(2.1f);
    ASSERT_TRUE(hub->noThanksButtonMid->Click());
    EXPECT_FALSE(PanelOpen());
    Step(0.4f);
    const auto left = Pickups();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], kept);
}

struct SlideCase {
    const char* name;
    const char* tag;
    engine::Vector3 obstacle, pickup;
    // Direction of travel on the floor (unit).
    engine::Vector3 way;
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

class BoostSpawnPositionAndLifeTimeManagerSlideTest
    : public BoostSpawnPositionAndLifeTimeManagerTest,
      public ::testing::WithParamInterface<SlideCase> {};

TEST_P(BoostSpawnPositionAndLifeTimeManagerSlideTest,
       ObstaclesPushThePickupOffAtOneAndAHalfUnitsASecond) {
    const SlideCase& c = GetParam();
    // The far-off player and the 60 s lifetime keep both the panel and the expiry out of a test
    // that runs for about 5.6 s.
    Build({-30, 0, -30}, 60.0f);
    engine::GameObject* obstacle = engine::GameObject::Create("Obstacle");
    obstacle->tag = c.tag;
    obstacle->transform->SetPosition(c.obstacle);
    auto* box = obstacle->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    // Reaches 2 units from its centre on the floor, so the pickups start inside it.
    box->size = {4.0f, 2.0f, 4.0f};
    // Made straight from the template instead of through onBoostSpawn, so no jump or bob adds to
    // the movement being measured.
    engine::GameObject* pickup =
        engine::Instantiate(chest->chestPrefab.Get(), c.pickup, engine::Quaternion::identity());
    Step(0.1f);  // the contact begins
    const engine::Vector3 start = pickup->transform->Position();
    Step(0.5f);
    const engine::Vector3 moved = pickup->transform->Position() - start;
    // Half a second at 1.5 units a second is 0.75 units. For the table, the way (0.6, 0.8) gives
    // (0.45, 0.6).
    EXPECT_NEAR(moved.x, c.way.x * 0.75f, 0.08f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.z, c.way.z * 0.75f, 0.08f);
    // Once clear of the obstacle it stays put.
    Step(4.0f);
    // Four seconds would allow 6 units of travel, more than enough to leave the box, so movement
    // after this would mean the push had not stopped.
    const engine::Vector3 clear = pickup->transform->Position();
    Step(1.0f);
    EXPECT_NEAR((pickup->transform->Position() - clear).Magnitude(), 0.0f, 1e-4f);
}

// The table pushes along the line from its centre to the pickup. The wall uses just the side in x:
// at (-0.5, 0.9) the pickup goes to (-1, 0), although its z offset is larger. The untagged box is
// the same size, so its zero way shows that the tag decides.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, BoostSpawnPositionAndLifeTimeManagerSlideTest,
    ::testing::Values(
        SlideCase{
            "TableOutwardFromItsCentre", "Table", {0, 1, 0}, {0.6f, 1, 0.8f}, {0.6f, 0, 0.8f}},
        SlideCase{"WallAlongXOnly", "Wall", {0, 0, 0}, {-0.5f, 1, 0.9f}, {-1, 0, 0}},
        SlideCase{
            "UntaggedObstacleLeavesItAlone", "Untagged", {0, 0, 0}, {0.5f, 1, 0.5f}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
