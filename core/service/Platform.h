#pragma once

#include "core/service/PlatformBase.h"

class PlatformParts;

// A food platform of the player's restaurant.
class Platform : public PlatformBase {
public:
    // Taken from the same object when the platform starts.
    engine::Ref<PlatformParts> platformParts;
    engine::Ref<Land> land;
    // Popup templates read by the pay tiles; may be absent.
    engine::Ref<engine::GameObject> extendPartPopupRewardedPrefab;
    engine::Ref<engine::GameObject> receptionPopupRewardedPrefab;
    engine::Ref<engine::GameObject> newPlatformUnlockPopupRewardedPrefab;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Vector3 GetFoodPickupPoint(int index) override;
    CustomerBase* GetClosestAvailableCustomer(engine::Vector3 position) const;
    void SpawnWaiter(PlatformType type);

private:
    engine::EventHandle waiterBoughtHandle_;
};
