/*
 * Builds a complete map scene in code, so tests can drive MapTransition without loading a scene.
 * SetUp clears the map's static state, runs the start-up fixture and then creates and wires the
 * objects; TearDown undoes this in reverse, with the statics last. The open flag, the current land
 * and the event lists are static, so they outlive the objects and have to be put back by hand.
 * Derived fixtures add their own objects after this SetUp, because they use the player and map it
 * leaves behind.
 */
#pragma once

#include "../core/StartupFixture.h"
#include "core/SaveManager.h"
#include "growth/MapRestaurantClick.h"
#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace map_test {

// A map with every scene value wired, and the map's statics put back.
class MapTest : public startup_test::StartupTest {
protected:
    void SetUp() override {
        ResetMapState();
        StartupTest::SetUp();
        BuildMap();
    }

    void TearDown() override {
        StartupTest::TearDown();
        // Tests subscribe lambdas that capture their own locals by reference. Emptying the lists
        // here keeps a later test from calling into one that has ended.
        ResetMapState();
    }

    // The managers and the wired map, in the engine as it is now.
    void BuildMap() {
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<SaveManager>();
        map = managers->AddComponent<MapTransition>();

        map->mapCamera = engine::GameObject::Create("MapCamera");
        map->mapCamera->SetActive(false);
        map->mapCameraOriginalPosition = engine::GameObject::Create("MapCameraOriginalPosition");
        // The home position differs from where the camera itself starts, so a test can see that
        // opening the map moved the camera there.
        map->mapCameraOriginalPosition->transform->SetPosition({0, 90, -300});
        map->joystickCanvas = engine::GameObject::Create("JoystickCanvas");
        engine::GameObject* panel = engine::GameObject::Create("MapNavigationPanel");
        engine::GameObject* sliding = engine::GameObject::Create("MapNavigation", panel->transform);
        // The panel is shown and hidden while its child slides, so visibility and slide position
        // are independent of each other.
        map->mapNavigation = engine::EnsureRectTransform(sliding);
        map->mapNavigation->SetAnchoredPosition(MapTransition::NavigationClosedPosition);
        panel->SetActive(false);
        map->mapNavigationPanel = panel;
        map->mapRestaurantClickParent = engine::GameObject::Create("Markers");
        map->mapRestaurantClickBurger =
            engine::GameObject::Create("Burger", map->mapRestaurantClickParent->transform);
        map->mapRestaurantClickBBQ =
            engine::GameObject::Create("BBQ", map->mapRestaurantClickParent->transform);
        map->mapRestaurantClickWine =
            engine::GameObject::Create("Wine", map->mapRestaurantClickParent->transform);
        map->mapRestaurantClickParent->SetActive(false);
        map->goToBurgerButton =
            engine::GameObject::Create("GoToBurger")->AddComponent<engine::Button>();
        map->goToBBQButton = engine::GameObject::Create("GoToBBQ")->AddComponent<engine::Button>();
        map->goToWineButton =
            engine::GameObject::Create("GoToWine")->AddComponent<engine::Button>();
        player = engine::GameObject::Create("Player");
        player->tag = "Player";
        map->player = player;
        // The arrival points lie 70 units apart in x, so the player's position alone tells which
        // land was reached.
        map->burgerSpawnPos = {0, 0, -8};
        map->bbqSpawnPos = {70, 0, -8};
        map->wineSpawnPos = {140, 0, -8};
        map->mapPark = engine::GameObject::Create("MapPark");
        map->mapPark->SetActive(false);
        // The first frame runs only once every field above is set.
        engine->Step(1 / 60.f);
    }

    static void ResetMapState() {
        MapTransition::isMapOn = false;
        MapTransition::currentLand = LandType::BurgerLand;
        MapTransition::onLandSwitched.Clear();
        MapTransition::onMapOpened.Clear();
        MapTransition::onMapButtonClicked.Clear();
        MapStation::onPlayerCollisionStatic.Clear();
        MapRestaurantClick::onMapShopClicked.Clear();
    }

    static void BuyLand(LandType land) { SaveManager::I()->SaveUnlockNewLand(land); }
    float NavigationX() const { return map->mapNavigation->AnchoredPosition().x; }

    MapTransition* map = nullptr;
    engine::GameObject* player = nullptr;
};

}  // namespace map_test
