#pragma once

#include "core/service/Customer.h"

// A VIP: pays the VIP pay, always in golden money, and shows the table's VIP sign.
class VipCustomer : public Customer {
public:
    int CalculateMoneyValue() override;
    Money* InstantiateMoney(engine::Vector3 position) override;
    void InstantiateVipSign() override;
};
