/*
 * Plays through the purchase of a kiosk, the dropping of portal keys and the passage through a
 * portal, and checks the outcome in the scene, the save file and the game summary. Start ends the
 * current run, clears the statics and launches again, so a second Start in one test shows what the
 * game restores from its saves. Taps are posted as touches at the point where the main camera
 * shows an object, so the right view must be up before them. Pointers into a scene are looked up
 * again after a restart or a change of level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSummary.h"
#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Player.h"
#include "growth/MapTransition.h"
#include "growth/Portal.h"
#include "growth/PortalKeyManager.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskCustomer.h"
#include "growth/kiosk/KioskIndicator.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The kiosks of the world map and the portal of the land-based levels, as
// the game builds them, driven through touches and the stick.
class WorldSceneTest : public test::GameRunFixture {
protected:
    // The order matters: the statics are cleared once the old run has ended, and the level type
    // and the skip switch are set after that, so the reset cannot undo them before Launch.
    void Start(float seconds, bool landBased = false) {
        Quit();
        ResetStatics();
        if (landBased)
            RemoteConfig::GetInstance().SetValue(
                "levelOptions", "{\"value\": {\"activeLevelType\": \"landBasedLevels\"}}");
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
    }

    // A tap on what stands at `world`, as the camera on screen shows it.
    void TapAt(engine::Vector3 world) {
        // The point is worked out with the camera in use right now, so the same world position
        // gives another tap once the map is shown.
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        // Press and release are posted at the same point with no frame between them, so the touch
        // is a tap and not a drag. The frames after them let the game take up both events.
        engine::Input::Post(engine::InputEvent::TouchDown(0, {screen.x, screen.y}));
        engine::Input::Post(engine::InputEvent::TouchUp(0, {screen.x, screen.y}));
        engine->StepFrames(3, 1 / 60.f);
    }

    // Gives null when the panel is not found as well as when it has no button of that name; with
    // several of one name the first is taken.
    static engine::Button* ButtonIn(const std::string& panel, const std::string& name) {
        engine::GameObject* root = engine::GameObject::Find(panel);
        if (!root) return nullptr;
        for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject->name == name) return b;
        return nullptr;
    }

    static KioskBuyer* Buyer(const std::string& name) {
        engine::GameObject* area = engine::GameObject::Find(name);
        return area ? area->GetComponent<KioskBuyer>() : nullptr;
    }

    // A key that is not in the save reads as false.
    static bool Saved(const std::string& key) { return engine::SaveFile().Load<bool>(key, false); }
};

TEST_F(WorldSceneTest, AKioskIsBoughtAndUpgradedByTapsOnTheMapAndStandsAtTheNextStart) {
    Start(10.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    KioskBuyer* buyer = Buyer("HotdogKiosk");
    ASSERT_NE(buyer, nullptr);
    Score::I()->IncreaseScore(5000);
    // Copied before the purchase, because the sale area hides itself once it is sold.
    const int price = buyer->price;
    ASSERT_GT(price, 0);

    // A tap with the map hidden does nothing; with it shown, the buy panel opens.
    TapAt(buyer->transform->Position());
    EXPECT_FALSE(buyer->isShowingThis);
    MapTransition::I()->OpenMap();
    // Gives the map one frame to open before TapAt asks the main camera for the screen point.
    engine->Step(1 / 60.f);
    TapAt(buyer->transform->Position());
    ASSERT_TRUE(buyer->isShowingThis);
    engine::Button* buy = ButtonIn("HotdogKioskBuyPanel", "KioskBuyButton");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->Click());
    engine->StepSeconds(1.5f);
    EXPECT_TRUE(Saved("hotdogKioskUnlock"));
    // An exact match means that the game began with no money and was charged once: at a price of
    // 500 the score would be 4500.
    EXPECT_EQ(Score::I()->score, 5000 - price);
    engine::GameObject* building = engine::GameObject::Find("HotdogKioskBuilding");
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(building->ActiveInHierarchy());

    // Passers-by set off for it at once.
    int out = 0;
    // Customers of other kiosks are left out. The number that set off is not fixed, so the test
    // asks for at least one.
    for (KioskCustomer* c : engine::FindObjectsOfType<KioskCustomer>())
        if (c->kioskStyle == KioskStyle::Hotdog) ++out;
    EXPECT_GE(out, 1);

    // Its ring, above the sale area, takes the next tap: one level for money.
    KioskIndicator* ring = building->GetComponentInChildren<KioskIndicator>();
    ASSERT_NE(ring, nullptr);
    TapAt(ring->transform->Position());
    auto* panel = engine::FindObjectOfType<KioskUpgradeCanvasManager>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panel->upgradeButton->Click());
    // The default of 0 stands for a kiosk without upgrades, so 1 shows that a single click bought
    // a single level.
    EXPECT_EQ(engine::SaveFile().Load<int>("kioskLevelHotdog", 0), 1);
    panel->QuitUpgradePanelButton();
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(panel->IsOpen());
    // The ring must still be there after the panel has closed, since it is the way to the next
    // upgrade.
    EXPECT_TRUE(ring->gameObject->ActiveInHierarchy());

    nlohmann::ordered_json summary;
    app::AddGameSummaryFields(summary);
    EXPECT_EQ(summary["kiosksBought"], 1);

    // The second run reads the saved unlock. The building found before belonged to the old scene
    // and is looked up anew.
    Start(10.0f);
    building = engine::GameObject::Find("HotdogKioskBuilding");
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(building->ActiveInHierarchy());
    EXPECT_EQ(engine::GameObject::Find("HotdogKiosk"), nullptr);  // the sale area hid itself
    // The unsold neighbour is still found, so the missing hotdog area is due to its sale and not
    // to the map as a whole.
    ASSERT_NE(Buyer("DonutKiosk"), nullptr);
}

TEST_F(WorldSceneTest, TablesThePlayerUnlocksDropKeysAndRestoredTablesDropNone) {
    Start(10.0f, true);
    engine::GameObject* tile = engine::GameObject::Find("BurgerTableUnlock1");
    ASSERT_NE(tile, nullptr);
    Score::I()->IncreaseScore(2000);
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    const engine::Vector3 at = tile->transform->Position();
    // Takes x and z from the tile and keeps the player's own height: a tile at (4, 0, 7) and a
    // player at height 1 give (4, 1, 7). Standing there is what pays for the table.
    player->transform->SetPosition({at.x, player->transform->Position().y, at.z});
    engine->StepSeconds(8.0f);
    // The key is already in the save before its flight ends; the counter on screen is checked
    // after the flight.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::PORTAL_KEY, 0), 1);
    engine->StepSeconds(6.0f);  // the key's flight to the counter
    engine::GameObject* counter = engine::GameObject::Find("PortalKeyText");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetComponent<engine::Text>()->text, "1");
    EXPECT_EQ(engine::FindObjectOfType<Portal>()->priceText->text, "1/3");

    Start(10.0f, true);
    // The table is standing again after the restart, so a second drop for it would have made this
    // 2.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::PORTAL_KEY, 0), 1);
    EXPECT_EQ(engine::GameObject::Find("PortalKeyText")->GetComponent<engine::Text>()->text, "1");
}

TEST_F(WorldSceneTest, OnlyLandBasedLevelsHaveAPortal) {
    Start(10.0f);
    EXPECT_EQ(engine::FindObjectOfType<Portal>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<PortalKeyManager>(), nullptr);
}

TEST_F(WorldSceneTest, WalkingIntoTheOpenPortalWipesTheLevelAndStartsTheNext) {
    Start(10.0f, true);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 4);
    auto* portal = engine::FindObjectOfType<Portal>();
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->startRemainingKeysConstant, 3);
    EXPECT_EQ(portal->priceText->text, "0/3");
    engine::GameObject* level = engine::GameObject::Find("LevelNumberText");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetComponent<engine::Text>()->text, "LEVEL 1");

    // Closed: walking into it does nothing.
    const engine::Vector3 at = portal->transform->Position();
    // Its solid collider stops the player on contact.
    ASSERT_TRUE(WalkTo(at, 1.1f, 20.0f));
    // Gives a closed portal a full second in which it could wrongly react to the contact.
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(portal->IsTransitionStarted());

    // Food on the tray and money in the wallet, then the keys.
    auto* station = engine::FindObjectOfType<FoodSpawnerBase>();
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(WalkTo(station->transform->Position(), 0.3f, 20.0f));
    // The player stays at the station long enough to be handed food, which the wipe below must
    // then take away.
    engine->StepSeconds(3.0f);
    auto* player = engine::FindObjectOfType<v2::Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->foodOnTray.empty());
    Score::I()->IncreaseScore(300);
    // The count goes into the save before the event is raised, so a listener that reads it finds
    // the 3 keys the portal asks for. The portal opens within the event, without a frame in
    // between.
    SaveManager::I()->SavePortalKeyCount(3);
    PortalKeyManager::onGetPortalKey.Invoke();
    EXPECT_TRUE(portal->isPortalOpen);

    ASSERT_TRUE(WalkTo(at, 1.1f, 30.0f));
    // The passage is checked in stages: after 0.2 s it has begun, 0.6 s later the level is wiped,
    // and 3 s after that the next scene stands. The player's pointer is last used in the second
    // stage, before the scene changes.
    engine->StepSeconds(0.2f);
    ASSERT_TRUE(portal->IsTransitionStarted());
    engine->StepSeconds(0.6f);
    EXPECT_EQ(Score::I()->score, 0);
    EXPECT_TRUE(player->foodOnTray.empty());
    // The default of -1 tells a saved 0 from a missing entry. The score is written as 0, while the
    // key count is removed from the save altogether.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::SCORE, -1), 0);
    EXPECT_FALSE(engine::SaveFile().KeyExists(SaveManager::PORTAL_KEY));

    engine->StepSeconds(3.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 5);
    EXPECT_EQ(LevelManager::levelIndex, 2);
    // The text and the portal are those of the new scene, so both are looked up again.
    level = engine::GameObject::Find("LevelNumberText");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetComponent<engine::Text>()->text, "LEVEL 2");
    EXPECT_EQ(Score::I()->score, 0);
    portal = engine::FindObjectOfType<Portal>();
    ASSERT_NE(portal, nullptr);
    // The new level starts without keys and asks for five, where the first asked for three.
    EXPECT_EQ(portal->priceText->text, "0/5");
    nlohmann::ordered_json summary;
    app::AddGameSummaryFields(summary);
    EXPECT_EQ(summary["portalKeys"], 0);
    EXPECT_EQ(summary["levelIndex"], 2);
}

}  // namespace
