#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

enum class KioskCustomerState { GoingToKiosk = 0, BuyingFood = 1, LeavingKiosk = 2 };

// A passer-by of the world map: walks to its kiosk, stands there for a
// moment, leaves with the kiosk's food and vanishes at the exit. Scenery: it
// pays nothing. Its object is inactive while it is not out.
class KioskCustomer : public engine::Component {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;  // may be absent
    // Where it waits while inactive.
    engine::Ref<engine::Transform> spawnPosition;
    // Where it stands at each kiosk: 0 ice cream, 1 doughnut, 2 hot dog.
    std::vector<engine::Ref<engine::Transform>> foodPickupPoints;
    engine::Ref<engine::Transform> exitPoint;
    // What it carries away, hidden at first: 0 ice cream, 1 doughnut, 2 hot dog.
    std::vector<engine::Ref<engine::GameObject>> kioskFoods;
    KioskCustomerState state = KioskCustomerState::GoingToKiosk;
    float buyFoodTime = 0.5f;  // seconds at the kiosk
    bool isBuyingFood = false;
    bool isLeaving = false;
    // Set by the spawner; decides the pickup point and the food shown.
    KioskStyle kioskStyle = KioskStyle::Hotdog;

    // The index of a style in foodPickupPoints and kioskFoods; -1 for none.
    static int StyleIndex(KioskStyle style);

    void GoToKiosk(engine::Transform* point);
    void SetNextState(KioskCustomerState current);
    void LeaveKiosk();
    engine::Routine BuyFood();
    // The agent has stopped at its destination.
    bool Arrived() const;

    void OnEnable() override;
    void Update() override;
};
