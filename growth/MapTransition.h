#pragma once

#include <string_view>

#include "core/GameTypes.h"
#include "core/Singleton.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

// The world map view and the land the player is in. Every scene value may be
// absent and is then skipped.
class MapTransition : public Singleton<MapTransition> {
public:
    static constexpr std::string_view TypeName = "MapTransition";
    // Where the navigation panel's sliding part rests while closed.
    static constexpr engine::Vector2 NavigationClosedPosition{344.0f, 350.0f};

    engine::Ref<engine::GameObject> mapCamera;
    engine::Ref<engine::GameObject> mapCameraOriginalPosition;
    engine::Ref<engine::GameObject> joystickCanvas;
    engine::Ref<engine::GameObject> mapNavigationPanel;
    engine::Ref<engine::RectTransform> mapNavigation;
    engine::Ref<engine::GameObject> mapRestaurantClickParent;
    engine::Ref<engine::GameObject> mapRestaurantClickBurger;
    engine::Ref<engine::GameObject> mapRestaurantClickBBQ;
    engine::Ref<engine::GameObject> mapRestaurantClickWine;
    engine::Ref<engine::Button> goToBurgerButton;
    engine::Ref<engine::Button> goToBBQButton;
    engine::Ref<engine::Button> goToWineButton;
    engine::Ref<engine::GameObject> player;
    engine::Vector3 burgerSpawnPos{};
    engine::Vector3 bbqSpawnPos{};
    engine::Vector3 wineSpawnPos{};
    engine::Ref<engine::GameObject> mapPark;
    bool isMapNavigationOn = false;

    // Process-wide, as the many readers expect; tests set them back themselves.
    static inline bool isMapOn = false;
    static inline LandType currentLand = LandType::BurgerLand;
    // The destination, raised only when it differs from currentLand and
    // before currentLand takes it, so a listener still reads the land left.
    static inline engine::Event<LandType> onLandSwitched;
    // Each time the map opens, before anything else of the opening.
    static inline engine::Event<> onMapOpened;
    static inline engine::Event<> onMapButtonClicked;

    void OpenMap();
    // Shows the map when hidden, hides it when shown (without a land change).
    void ApplyTransition();
    void MapButtonClick();
    void MapStationInteraction() { ApplyTransition(); }
    void MapNavigationButtonClick();
    void GoToBurger();
    void GoToBBQ();
    void GoToWine();
    void MapRestaurantChoose(LandType land);
    // The Burger marker always, BBQ and Wine once bought.
    void MapRestaurantClickManager();
    void ActivateMapObjects();
    // Shows the rival restaurants' group the onboarding holds.
    static void EnableRivalPlatforms();
    // The onboarding's group of rival restaurants, or null.
    static engine::GameObject* RivalPlatformsGroup();
    void OnSwitch(LandType land);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SwitchTo(LandType land, engine::Vector3 arrival);
    void SlideNavigation(const float (&xs)[3], const float (&seconds)[3]);

    engine::EventHandle shopClickedHandle;
    engine::Sequence navigationSlide;
};
