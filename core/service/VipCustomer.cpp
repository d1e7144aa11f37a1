/*
 * Gives a VIP its own pay, money and sign in place of the ordinary customer's.
 */
#include "core/service/VipCustomer.h"

#include "core/PricingSettings.h"
#include "core/carrying/MoneySpawner.h"
#include "core/service/TableBase.h"

int VipCustomer::CalculateMoneyValue() {
    // Looked up on first use and kept; if none is found, the pay is 0.
    if (!pricingSettings) pricingSettings = PricingSettings::For(platformType);
    return pricingSettings ? pricingSettings->PlatformVipCustomerPay() : 0;
}

Money* VipCustomer::InstantiateMoney(engine::Vector3 position) {
    return MoneySpawner::I()->VipSpawn(position);
}

void VipCustomer::InstantiateVipSign() {
    if (table) table->EnableVipSign();
}
