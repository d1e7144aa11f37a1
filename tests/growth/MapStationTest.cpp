/*
 * Checks the pad that opens the map once the player has stood on it for one second. The tests move
 * the player's body on or off the pad and run frames, so entering and leaving are found by the
 * physics step rather than by direct calls. The waits add up to just under or just over a second,
 * for example 0.9 s and then 0.15 s more. ApplyTransition serves to close the map again while the
 * player keeps standing there.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

using map_test::MapTest;

// The pad at the origin with its trigger; the player walks on and off it
// with a kinematic body, as in the game.
class MapStationTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        engine::GameObject* pad = engine::GameObject::Create("MapStation");
        auto* trigger = pad->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {2, 1, 2};
        station = pad->AddComponent<MapStation>();
        auto* body = player->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        player->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        // The player is created at the origin, right where the pad is. Without this move the first
        // frame would already count as stepping on.
        StepOff();
        engine->Step(1 / 60.f);
    }

    void StepOn() { player->transform->SetPosition({0, 0, 0}); }
    void StepOff() { player->transform->SetPosition({10, 0, 10}); }

    MapStation* station = nullptr;
};

TEST_F(MapStationTest, StandingOneSecondOpensTheMapOnce) {
    int entries = 0;
    MapStation::onPlayerCollisionStatic.Subscribe([&] { ++entries; });
    engine::GameObject* arrow = engine::GameObject::Create("MapStationArrow");
    Tutorial::I()->mapObjectArrow = arrow;
    StepOn();
    engine->StepSeconds(0.9f);
    EXPECT_FALSE(MapTransition::isMapOn);
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(arrow->ActiveSelf());
    engine->StepSeconds(0.15f);
    EXPECT_TRUE(MapTransition::isMapOn);
    EXPECT_FALSE(station->playerColliding);

    // Closing the map while still standing there does not open it again.
    map->ApplyTransition();
    engine->StepSeconds(2.0f);
    EXPECT_FALSE(MapTransition::isMapOn);
}

TEST_F(MapStationTest, SteppingOffRestartsTheCount) {
    StepOn();
    engine->StepSeconds(0.9f);
    StepOff();
    engine->StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(station->mapOpenDelay, 0.0f);
    StepOn();
    // Together with the first 0.9 s this makes 1.8 s on the pad. The map staying closed shows that
    // the earlier time was dropped and not added up.
    engine->StepSeconds(0.9f);
    EXPECT_FALSE(MapTransition::isMapOn);
    engine->StepSeconds(0.15f);
    EXPECT_TRUE(MapTransition::isMapOn);
}

TEST_F(MapStationTest, StandingWhileTheMapIsShownDoesNotCount) {
    map->OpenMap();
    StepOn();
    // Longer than the one second needed, yet the count stays at 0 because the map is already
    // shown. The player remains registered on the pad, so closing the map is enough to start the
    // count.
    engine->StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(station->mapOpenDelay, 0.0f);
    map->ApplyTransition();  // closed: the count starts now
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(MapTransition::isMapOn);
    engine->StepSeconds(0.55f);
    EXPECT_TRUE(MapTransition::isMapOn);
}

TEST_F(MapStationTest, OtherCollidersDoNothing) {
    // Only the tag changes; the body, collider and path are the same as in the tests that open the
    // map.
    player->tag = "Customer";
    StepOn();
    engine->StepSeconds(1.5f);
    EXPECT_FALSE(station->playerColliding);
    EXPECT_FALSE(MapTransition::isMapOn);
}

TEST_F(MapStationTest, SpawnParticlesShowsTheParticles) {
    station->spawnParticles = engine::GameObject::Create("Particles");
    station->spawnParticles->SetActive(false);
    station->PlaySpawnParticles();
    EXPECT_TRUE(station->spawnParticles->ActiveSelf());
}

}  // namespace
