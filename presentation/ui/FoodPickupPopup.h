#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Shows a panel and its camera at every tenth food the player picks up while
// it is enabled. Hiding them again is left to the panel's own buttons.
class FoodPickupPopup : public engine::Component {
public:
    static constexpr int PickupsPerPopup = 10;

    // Each may be absent.
    engine::Ref<engine::GameObject> foodPickupPanel;
    engine::Ref<engine::GameObject> foodPickupCamera;
    // Pickups counted since the last popup.
    int foodCount = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFoodPickedUp();

    engine::EventHandle pickupHandle;
};
