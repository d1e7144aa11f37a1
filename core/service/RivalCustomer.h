#pragma once

#include "core/service/CustomerBase.h"

// A customer of a rival restaurant: walks, sits, orders and eats, pays nothing.
class RivalCustomer : public CustomerBase {
public:
    float GetExtraWalkSpeed() override { return 0.0f; }
    float GetSpeedBoostWalkSpeed() override { return 1.0f; }
    Server* GetPlayer() override { return nullptr; }
    void SetOrderSprite(const std::string&) override {}
    engine::GameObject* GetOrderSpriteGO() override { return nullptr; }
    int CalculateMoneyValue() override { return 0; }
    Money* InstantiateMoney(engine::Vector3) override { return nullptr; }
    void SpawnMoney() override {}
    engine::GameObject* GetEatParticle() override { return nullptr; }
};
