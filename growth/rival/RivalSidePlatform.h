#pragma once

#include "core/service/PlatformBase.h"

// A small platform beside a rival restaurant: it only brings two waiters to
// its own tables.
class RivalSidePlatform : public PlatformBase {
public:
    static constexpr int WaiterCount = 2;

    void Start() override;
    engine::Vector3 GetFoodPickupPoint(int index) override;
};
