/*
 * Runs a level with a portal, a key manager and a player in a real scene load, from counting keys
 * to entering the next level. Load writes the saved keys and then loads the scene, whose builder
 * fills the pointers the tests use. Keys raise the saved count at once, while the counter on
 * screen and the portal may follow later, when a flying key arrives. Walking into an open portal
 * starts a timed transition that wipes the level's save data and then loads the next scene, so the
 * tests step through time and check each stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/StartupFixture.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "growth/Portal.h"
#include "growth/PortalKeyManager.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Build index 4 holds a portal needing `need` keys, a key manager and a
// player to walk into it; index 5 is the next level.
class PortalTest : public startup_test::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        PortalKeyManager::onGetPortalKey.Clear();
        PortalKeyManager::onKeyMovedToUI.Clear();
        // Build indices count from 0 without gaps.
        for (int i = 0; i < 4; ++i)
            engine::SceneManager::Register(i, "Scene" + std::to_string(i),
                                           [](const engine::Scene&) {});
        // The builder runs inside LoadScene, not here, and reads `need` from the fixture at that
        // moment.
        engine::SceneManager::Register(4, "Level1", [this](const engine::Scene&) { BuildLevel(); });
        engine::SceneManager::Register(5, "Level2", [this](const engine::Scene&) {
            engine::GameObject::Create("Managers")->AddComponent<SaveManager>();
            ++nextLevelLoads;
        });
    }

    void TearDown() override {
        StartupTest::TearDown();
        PortalKeyManager::onGetPortalKey.Clear();
        PortalKeyManager::onKeyMovedToUI.Clear();
    }

    void BuildLevel() {
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<SaveManager>();
        wallet = managers->AddComponent<Score>();
        engine::GameObject* camera = engine::GameObject::Create("Camera");
        camera->transform->SetPosition({0, 10, -10});
        camera->AddComponent<engine::Camera>();

        engine::GameObject* hud = engine::GameObject::Create("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::GameObject* object = engine::GameObject::Create("Portal");
        object->transform->SetPosition({0, 0, 5});
        // Frozen so that the player's contact cannot push the portal out of place.
        object->AddComponent<engine::Rigidbody>()->constraints =
            engine::RigidbodyConstraints::FreezeAll;
        // Two boxes on one object: this solid one spans z 4.5 to 5.5 and starts the transition,
        // while the trigger below spans z 3 to 7 and only concerns the popup.
        object->AddComponent<engine::BoxCollider>()->size = {2, 3, 1};
        auto* near = object->AddComponent<engine::BoxCollider>();
        near->isTrigger = true;
        near->size = {5, 3, 4};
        portal = object->AddComponent<Portal>();
        portal->startRemainingKeysConstant = need;
        portal->priceText = engine::GameObject::Create("Price")->AddComponent<engine::Text>();
        portal->portalParticle = engine::GameObject::Create("Swirl", object->transform)
                                     ->AddComponent<engine::ParticleSystem>();
        engine::GameObject* popup = engine::GameObject::Create("Popup", hud->transform);
        engine::EnsureRectTransform(popup);
        popup->SetActive(false);
        portal->popupRect = popup->GetComponent<engine::RectTransform>();
        portal->loadingCanvas = engine::GameObject::Create("Loading");
        portal->loadingCanvas->SetActive(false);

        keys = managers->AddComponent<PortalKeyManager>();
        keys->portalScript = portal;
        keys->portalKeyText = engine::GameObject::Create("Keys")->AddComponent<engine::Text>();
        keys->levelNumberText = engine::GameObject::Create("Level")->AddComponent<engine::Text>();

        player = engine::GameObject::Create("Player");
        player->tag = "Player";
        player->transform->SetPosition({0, 0, -5});
        // Kinematic, because the tests place the player by hand and physics must not move it.
        player->AddComponent<engine::Rigidbody>()->isKinematic = true;
        player->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    }

    // The keys are written before the scene loads, as the level reads them when it starts. An
    // empty `savedKeys` writes nothing, so the file is left as it was.
    void Load(int keysNeeded, std::optional<int> savedKeys) {
        need = keysNeeded;
        if (savedKeys) engine::SaveFile().Save(SaveManager::PORTAL_KEY, *savedKeys);
        engine::SceneManager::LoadScene(4);
        engine->Step(1 / 60.f);
    }

    // The player walks into the portal's solid collider in small steps.
    void WalkIn() {
        // At 0.1 units a frame the player, with a radius of 0.5, meets the trigger near z = 2.5
        // and the solid box near z = 4. The walk takes about 100 frames, or 1.7 seconds, which
        // counts towards any timer already running.
        for (float z = -5.0f; z <= 5.0f; z += 0.1f) {
            player->transform->SetPosition({0, 0, z});
            engine->Step(1 / 60.f);
        }
    }

    int need = 5;
    int nextLevelLoads = 0;
    Score* wallet = nullptr;
    Portal* portal = nullptr;
    PortalKeyManager* keys = nullptr;
    engine::GameObject* player = nullptr;
};

// The text stops at the need, but the swirl uses the uncapped ratio 7 / 5 = 1.4. That gives a
// lifetime of 0.2 x 1.4 + 0.4 = 0.68, an alpha of 1.4, an emission rate of 9 x 1.4 + 3 = 15.6 and
// a scale of 0.7 x 1.4 + 0.45 = 1.43.
TEST_F(PortalTest, MoreKeysThanNeededShowTheNeedOpenAndDriveTheSwirlPastFull) {
    Load(5, 7);
    EXPECT_EQ(portal->priceText->text, "5/5");
    EXPECT_TRUE(portal->isPortalOpen);
    const float x = 1.4f;
    EXPECT_FLOAT_EQ(portal->portalParticle->startLifetime, 0.2f * x + 0.4f);
    EXPECT_FLOAT_EQ(portal->portalParticle->startColor.a, x);
    EXPECT_FLOAT_EQ(portal->portalParticle->emissionRate, 9.0f * x + 3.0f);
    EXPECT_FLOAT_EQ(portal->portalParticle->transform->LocalScale().x, 0.7f * x + 0.45f);
    EXPECT_EQ(keys->keyCount, 7);
    EXPECT_EQ(keys->portalKeyText->text, "7");
}

TEST_F(PortalTest, WithoutKeysThePortalStaysClosedAndWalkingInDoesNothing) {
    Load(5, std::nullopt);
    EXPECT_EQ(portal->priceText->text, "0/5");
    EXPECT_FALSE(portal->isPortalOpen);
    EXPECT_EQ(keys->levelNumberText->text, "LEVEL 1");
    WalkIn();
    // Long enough for a transition to have run its course, had one been started.
    engine->StepSeconds(5.0f);
    EXPECT_FALSE(portal->IsTransitionStarted());
    EXPECT_EQ(nextLevelLoads, 0);
}

// The corrected need is written back into the field, so the text and the ratio of keys to need
// both work from 1 and never from 0.
TEST_F(PortalTest, ANeedBelowOneReadsAsOne) {
    Load(0, 1);
    EXPECT_EQ(portal->startRemainingKeysConstant, 1);
    EXPECT_EQ(portal->priceText->text, "1/1");
    EXPECT_TRUE(portal->isPortalOpen);
}

TEST_F(PortalTest, EveryDroppedKeyIsSavedAtOnceAndTheCounterCatchesUpOnArrival) {
    Load(2, std::nullopt);
    engine::GameObject* pad = engine::GameObject::Create("Pad");
    PortalKeyManager::onKeyDrop.Invoke(pad->transform);
    engine->StepSeconds(0.5f);
    PortalKeyManager::onKeyDrop.Invoke(pad->transform);
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::PORTAL_KEY, 0), 2);
    EXPECT_EQ(keys->keyCount, 2);
    // Without key templates each key counts in at once and tells the portal.
    EXPECT_EQ(keys->portalKeyText->text, "2");
    EXPECT_TRUE(portal->isPortalOpen);
}

// The first key drops at 0 seconds and the second at 1. By 5.5 seconds one has arrived and by 7
// seconds both, so a flight takes between 4.5 and 5.5 seconds. Changing the flight time means
// changing these steps.
TEST_F(PortalTest, FlyingKeysReachTheCounterOneByOne) {
    Load(2, std::nullopt);
    engine::GameObject* key = engine::GameObject::CreateTemplate("Key");
    // Assigned after the level has started, so the manager has to look at its templates when a key
    // drops and not just at startup.
    keys->keyPrefab = key;
    engine::GameObject* image = engine::GameObject::CreateTemplate("KeyImage");
    engine::EnsureRectTransform(image);
    keys->keyUIPrefab = image;
    keys->keyUICanvas = engine::GameObject::Find("HUD");
    engine::GameObject* target = engine::GameObject::Create("Target", keys->keyUICanvas->transform);
    keys->keyUITarget = engine::EnsureRectTransform(target);
    keys->playerTransform = player->transform;
    int arrived = 0;
    PortalKeyManager::onKeyMovedToUI.Subscribe([&] { ++arrived; });

    engine::GameObject* pad = engine::GameObject::Create("Pad");
    PortalKeyManager::onKeyDrop.Invoke(pad->transform);
    engine->StepSeconds(1.0f);
    PortalKeyManager::onKeyDrop.Invoke(pad->transform);
    // Both keys are already saved while they are still in the air, so quitting now would lose
    // none.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::PORTAL_KEY, 0), 2);
    EXPECT_EQ(keys->portalKeyText->text, "0");
    EXPECT_FALSE(portal->isPortalOpen);
    engine->StepSeconds(4.5f);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(keys->portalKeyText->text, "2");  // the count, not the arrivals
    // Two keys are needed and one has landed; the portal opens because it is told the full count.
    EXPECT_TRUE(portal->isPortalOpen);
    engine->StepSeconds(1.5f);
    EXPECT_EQ(arrived, 2);
}

TEST_F(PortalTest, ThePopupShowsWhileThePlayerIsNear) {
    Load(5, std::nullopt);
    // The player's sphere reaches from z = 2.7 to 3.7, inside the trigger that begins at 3 but
    // short of the solid box at 4.5. The popup therefore shows without starting a transition.
    player->transform->SetPosition({0, 0, 3.2f});
    engine->StepSeconds(0.5f);
    EXPECT_TRUE(portal->popupRect->gameObject->ActiveSelf());
    // Half a second is enough for the popup to finish growing to full size.
    EXPECT_NEAR(portal->popupRect->transform->LocalScale().x, 1.0f, 1e-4f);
    player->transform->SetPosition({0, 0, -5});
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(portal->popupRect->gameObject->ActiveSelf());
}

// Touches the portal twice and calls its entry once more, then checks that the wipe, the level
// number and the scene load each happened a single time.
TEST_F(PortalTest, WalkingInWipesTheLevelOnceAndLoadsTheNext) {
    {
        engine::SaveFile file;
        file.Save(SaveManager::LEVEL_BASED_LEVEL_NUMBER, 1);
        file.Save(SaveManager::SCENE_OPTIONS_ACTIVE_TYPE, std::string("landBasedLevels"));
        file.Save(SaveManager::SPEED_BOOST_FIRST, true);
        // An ordinary level key that the wipe must remove; the three entries above it must
        // survive.
        file.Save(std::string("hotdogKioskUnlock"), true);
    }
    Load(3, 3);
    // Gives the wipe something to clear, since a score of 0 would prove nothing.
    wallet->IncreaseScore(500);
    WalkIn();
    ASSERT_TRUE(portal->IsTransitionStarted());
    // Touching it again, or the scene's own entry, starts nothing more.
    WalkIn();
    portal->GoToNextLevel();
    engine->StepSeconds(0.6f);
    EXPECT_TRUE(portal->loadingCanvas->ActiveSelf());
    EXPECT_EQ(wallet->score, 0);
    std::vector<std::string> kept = engine::SaveFile().Keys();
    std::sort(kept.begin(), kept.end());
    // In the byte order that sort gives, capitals come before small letters, so
    // "SPEED_BOOST_FIRST" precedes "SceneOptionsActiveType". The test wrote just one of the four
    // boost flags, yet all four must be in the file afterwards.
    EXPECT_EQ(kept, (std::vector<std::string>{"CHEST_BOOST_FIRST", "GOLDEN_BURGER_BOOST_FIRST",
                                              "MAGNET_BOOST_FIRST", "SPEED_BOOST_FIRST",
                                              "SceneOptionsActiveType", "levelBasedLevelNumber",
                                              "score"}));
    // Goes from 1 to 2 despite three attempts to enter; a repeated wipe would have counted
    // further.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::LEVEL_BASED_LEVEL_NUMBER, 0), 2);
    // The default of -1 tells a stored 0 apart from a missing score.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::SCORE, -1), 0);
    EXPECT_FALSE(engine::SaveFile().KeyExists(SaveManager::PORTAL_KEY));

    // Has to be read before the next scene loads, because the load is what raises the index. The
    // transition must therefore still be waiting here, after the second walk and the 0.6 seconds.
    const int levelBefore = LevelManager::levelIndex;
    engine->StepSeconds(2.5f);
    EXPECT_EQ(nextLevelLoads, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 5);
    EXPECT_EQ(LevelManager::levelIndex, levelBefore + 1);
    // Leaves time for a second load to show itself if an extra attempt had been queued.
    engine->StepSeconds(5.0f);
    EXPECT_EQ(nextLevelLoads, 1);
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::LEVEL_BASED_LEVEL_NUMBER, 0), 2);
}

}  // namespace
