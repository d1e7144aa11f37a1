#pragma once

#include "core/service/WaiterBase.h"

// A waiter of a rival restaurant; walks at its agent's own speed.
class RivalWaiter : public WaiterBase {
public:
    LandType GetLandType() const override { return LandType::Rival; }
    void Start() override;
    void Update() override;
};
