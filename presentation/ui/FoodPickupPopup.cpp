/*
 * Counts pickup events while enabled and activates the panel and camera at each tenth. The count
 * survives a disable: seven pickups before it and three after it bring up the popup.
 */
#include "presentation/ui/FoodPickupPopup.h"

#include <string>

#include "core/carrying/Player.h"

void FoodPickupPopup::OnEnable() {
    pickupHandle = v2::Player::onPlayerPickedUpFood.Subscribe(
        this, [this](const std::string&) { OnFoodPickedUp(); });
}

void FoodPickupPopup::OnDisable() {
    v2::Player::onPlayerPickedUpFood.Unsubscribe(pickupHandle);
}

void FoodPickupPopup::OnFoodPickedUp() {
    if (++foodCount < PickupsPerPopup) return;
    foodCount = 0;
    if (foodPickupPanel) foodPickupPanel->SetActive(true);
    if (foodPickupCamera) foodPickupCamera->SetActive(true);
}
