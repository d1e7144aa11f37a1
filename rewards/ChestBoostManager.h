#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "rewards/BoostSettings.h"

namespace engine {
class RectTransform;
}

// The chest boost: a one-shot money reward. A chest jumps out of a served
// VIP; standing on it opens the hub's panel with the amount the player's
// lifetime earnings buy; collecting it bursts money icons into the counter
// and pays that amount.
class ChestBoostManager : public engine::Component {
public:
    // The player touched a chest pickup: the chest, the player's transform.
    static inline engine::Event<engine::GameObject*, engine::Transform*> onChestPickUpByPlayer;
    // A chest was collected and its money burst started.
    static inline engine::Event<> onChestBoostActivated;

    // What the panel offers when the ad configuration has no matching range.
    static constexpr int DefaultEarnings = 100;

    // Scene values.
    engine::Ref<engine::GameObject> chestPrefab;
    BoostSettings boostSettings = BoostSettings::WithStyle(BoostStyle::Chest);
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::GameObject> moneyIconUI;
    engine::Ref<engine::RectTransform> moneyAimPosition;
    engine::Ref<engine::RectTransform> moneyStartPosition;
    engine::Ref<engine::GameObject> moneySpawnCanvas;

    // The amount of the panel last opened; paid at activation.
    int chestBoostEarnings = 0;
    // Every chest this component dropped (some may since be gone).
    std::vector<engine::Ref<engine::GameObject>> spawnedChests;
    engine::Sequence chestAnim;

    void OnEnable() override;
    void OnDisable() override;

    void SpawnChest(engine::GameObject* customer, BoostStyle style);
    void PlayerChestPickedUp(engine::GameObject* chest, engine::Transform* player);
    void ActivateChestBoost(const BoostSettings& settings);
    void CollectMoney(int amount);

private:
    engine::EventHandle pickedHandle, activatedHandle, spawnHandle;
};
