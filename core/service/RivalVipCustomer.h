#pragma once

#include "core/service/RivalCustomer.h"

// The VIP of a rival restaurant; behaves as a rival customer.
class RivalVipCustomer : public RivalCustomer {
public:
    void Start() override;
};
