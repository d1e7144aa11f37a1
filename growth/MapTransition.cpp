/*
 * Switches between the world map and play, and moves the player between lands. ApplyTransition
 * toggles the map in place, while SwitchTo changes the land, hides the map and puts the player at
 * the arrival point. Restaurant taps reach SwitchTo through the onMapShopClicked subscription, and
 * the navigation panel's buttons can lead to the same GoTo methods. The static isMapOn is the
 * state other components test, so every path that shows or hides the map camera must set it too.
 */
#include "growth/MapTransition.h"

#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "growth/MapRestaurantClick.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

bool LandBought(LandType land) {
    return SaveManager::I()->LoadNewLand(land);
}

}  // namespace

void MapTransition::Start() {
    // The flag is static and outlives this object, so a map left open in an earlier scene must be
    // cleared here.
    isMapOn = false;
    isMapNavigationOn = false;
    // Land-based levels leave it to the scene's CurrentLandSetter.
    if (!SceneLoader::isLevelBased) currentLand = LandType::BurgerLand;
}

void MapTransition::OnEnable() {
    // A handle already held means the subscription exists; a second one would handle each tap
    // twice.
    if (shopClickedHandle) return;
    shopClickedHandle = MapRestaurantClick::onMapShopClicked.Subscribe(
        this, [this](LandType land) { MapRestaurantChoose(land); });
}

void MapTransition::OnDisable() {
    MapRestaurantClick::onMapShopClicked.Unsubscribe(shopClickedHandle);
}

void MapTransition::OpenMap() {
    // The test makes this safe to repeat: a bare ApplyTransition would close an open map.
    if (!isMapOn) ApplyTransition();
}

void MapTransition::ApplyTransition() {
    if (isMapOn) {
        SetActive(mapCamera, false);
        isMapOn = false;
        SetActive(joystickCanvas, true);
        SetActive(mapNavigationPanel, false);
        SetActive(mapRestaurantClickParent, false);
        return;
    }
    onMapOpened.Invoke();
    SetActive(mapCamera, true);
    // Puts the camera back at its starting point on each opening, whatever position it was left
    // in.
    if (mapCamera && mapCameraOriginalPosition)
        mapCamera->transform->SetPosition(mapCameraOriginalPosition->transform->Position());
    isMapOn = true;
    SetActive(joystickCanvas, false);
    SetActive(mapNavigationPanel, true);
    SetActive(mapRestaurantClickParent, true);
    MapRestaurantClickManager();
    ActivateMapObjects();
}

void MapTransition::MapButtonClick() {
    ApplyTransition();
    onMapButtonClicked.Invoke();
}

void MapTransition::MapRestaurantClickManager() {
    SetActive(mapRestaurantClickBurger, true);
    SetActive(mapRestaurantClickBBQ, LandBought(LandType::BBQLand));
    SetActive(mapRestaurantClickWine, LandBought(LandType::WineLand));
}

engine::GameObject* MapTransition::RivalPlatformsGroup() {
    return Tutorial::I()->rivalPlatforms.Get();
}

void MapTransition::ActivateMapObjects() {
    // The rivals group doubles as the first-time flag. Once EnableRivalPlatforms has activated it,
    // later openings return here and do not flip the park again while the group stays active.
    engine::GameObject* rivals = RivalPlatformsGroup();
    // Without the onboarding's group there is nothing to show for the first time.
    if (!rivals || rivals->ActiveSelf()) return;
    if (mapPark) mapPark->SetActive(!mapPark->ActiveInHierarchy());
    EnableRivalPlatforms();
}

void MapTransition::EnableRivalPlatforms() {
    if (engine::GameObject* rivals = RivalPlatformsGroup()) rivals->SetActive(true);
}

void MapTransition::OnSwitch(LandType land) {
    // Choosing the current land raises no event, but SwitchTo still closes the map and moves the
    // player.
    if (land == currentLand) return;
    onLandSwitched.Invoke(land);
    currentLand = land;
}

void MapTransition::SwitchTo(LandType land, engine::Vector3 arrival) {
    // Runs first, so onLandSwitched listeners still find the map on and the player at the old
    // position.
    OnSwitch(land);
    SetActive(mapCamera, false);
    isMapOn = false;
    if (player) player->transform->SetPosition(arrival);
    SetActive(mapNavigationPanel, false);
    // A slide still running would go on writing x after the panel is put back at its closed
    // position.
    navigationSlide.Kill();
    if (mapNavigation) mapNavigation->SetAnchoredPosition(NavigationClosedPosition);
    isMapNavigationOn = false;
    SetActive(mapRestaurantClickParent, false);
    SetActive(joystickCanvas, true);
}

void MapTransition::GoToBurger() {
    SwitchTo(LandType::BurgerLand, burgerSpawnPos);
}
void MapTransition::GoToBBQ() {
    SwitchTo(LandType::BBQLand, bbqSpawnPos);
}
void MapTransition::GoToWine() {
    SwitchTo(LandType::WineLand, wineSpawnPos);
}

void MapTransition::MapRestaurantChoose(LandType land) {
    switch (land) {
        case LandType::BurgerLand:
            GoToBurger();
            break;
        case LandType::BBQLand:
            GoToBBQ();
            break;
        case LandType::WineLand:
            GoToWine();
            break;
        // A land without a case leaves the map, the player and currentLand as they are.
        default:
            break;
    }
}

void MapTransition::MapNavigationButtonClick() {
    const bool bbq = LandBought(LandType::BBQLand);
    const bool wine = LandBought(LandType::WineLand);
    // With neither other land bought, Burger is the only destination, so the click goes there
    // without opening the panel.
    if (!bbq && !wine) {
        GoToBurger();
        return;
    }
    if (goToBBQButton) goToBBQButton->interactable = bbq;
    if (goToWineButton) goToWineButton->interactable = wine;
    if (isMapNavigationOn) {
        isMapNavigationOn = false;
        // Closing retraces the opening: x goes to -300, then -350, then 344, the x of
        // NavigationClosedPosition, in 0.15 + 0.1 + 0.25 = 0.5 seconds.
        SlideNavigation({-300.0f, -350.0f, 344.0f}, {0.15f, 0.1f, 0.25f});
    } else {
        isMapNavigationOn = true;
        // Opening overshoots to -360, swings back to -300 and settles at -350, also in 0.5
        // seconds.
        SlideNavigation({-360.0f, -300.0f, -350.0f}, {0.25f, 0.1f, 0.15f});
    }
}

void MapTransition::SlideNavigation(const float (&xs)[3], const float (&seconds)[3]) {
    // A click during a slide starts over from where the panel is now.
    navigationSlide.Kill();
    engine::RectTransform* rect = mapNavigation.Get();
    if (!rect) return;
    // The tween callbacks outlive this call, so they hold a Ref they can test instead of the raw
    // pointer.
    engine::Ref<engine::RectTransform> handle(rect);
    auto getX = [handle] { return handle ? handle->AnchoredPosition().x : 0.0f; };
    auto setX = [handle](float x) {
        if (!handle) return;
        engine::Vector2 p = handle->AnchoredPosition();
        handle->SetAnchoredPosition({x, p.y});
    };
    navigationSlide = engine::Sequence::Create();
    navigationSlide.SetTarget(rect);
    for (int i = 0; i < 3; ++i)
        navigationSlide.Append(engine::Tween::Float(getX, setX, xs[i], seconds[i], rect));
}
