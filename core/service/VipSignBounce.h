#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"

class VipCustomer;

// The VIP sign over a VIP customer's head: bobs every second, tilts toward the
// camera, and shrinks away once its customer orders.
class VipSignBounce : public engine::Component {
public:
    engine::Ref<engine::GameObject> cam;
    engine::Ref<VipCustomer> vipCustomer;

    void Start() override;
    void Update() override;

private:
    bool shrinking_ = false;
};
