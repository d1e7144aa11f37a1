#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

// A land's restaurant on the world map: a short tap on it while the map is
// shown takes the player there, once the land is bought.
class MapRestaurantClick : public engine::Component {
public:
    static constexpr float TapSeconds = 0.18f;
    static constexpr float TapSlopPixels = 200.0f;

    LandType landType = LandType::BurgerLand;
    // Seconds left of the tap window opened by the press.
    float clickTime = 0.0f;
    engine::Vector3 mouseStartPos{};
    // The pointer asked about in the pointer-over-UI test.
    int fingerID = 0;

    static inline engine::Event<LandType> onMapShopClicked;

    // A press on this restaurant's collider at a screen position.
    void PointerDown(engine::Vector2 screen, bool overUI);
    // The release of a press that began on this restaurant.
    void PointerUp(engine::Vector2 screen, bool overUI);

    void Awake() override;
    void Update() override;

private:
    bool pressed = false;
};
