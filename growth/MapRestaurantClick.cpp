/*
 * Turns the presses and releases reported by PollMapPointer into taps. A press opens a time window
 * that Update runs down, and the release raises onMapShopClicked if every tap test passes.
 */
#include "growth/MapRestaurantClick.h"

#include "core/SaveManager.h"
#include "growth/MapPointer.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

void MapRestaurantClick::Awake() {
    fingerID = 0;
}

void MapRestaurantClick::PointerDown(engine::Vector2 screen, bool overUI) {
    if (overUI) return;
    pressed = true;
    clickTime = TapSeconds;
    mouseStartPos = {screen.x, screen.y, 0.0f};
}

void MapRestaurantClick::PointerUp(engine::Vector2 screen, bool overUI) {
    // Releases arrive wherever they happen, so this drops those whose press was not on this
    // restaurant.
    if (!pressed) return;
    pressed = false;
    const engine::Vector2 start{mouseStartPos.x, mouseStartPos.y};
    const float distance = engine::Vector2::Distance(start, screen);
    if (clickTime <= 0.0f || distance > TapSlopPixels || !MapTransition::isMapOn || overUI) return;
    if (landType != LandType::BurgerLand && !SaveManager::I()->LoadNewLand(landType)) return;
    onMapShopClicked.Invoke(landType);
}

void MapRestaurantClick::Update() {
    // Counted down before polling, so a press seen this frame keeps its full 0.18 seconds.
    if (clickTime > 0.0f) clickTime -= engine::Time::deltaTime;

    PollMapPointer(
        gameObject, fingerID, [this](engine::Vector2 at, bool overUI) { PointerDown(at, overUI); },
        [this](engine::Vector2 at, bool overUI) { PointerUp(at, overUI); });
}
