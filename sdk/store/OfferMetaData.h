#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sdk/store/OfferRecords.h"

// What the game tells the live-ops service at a trigger point: where the
// player is, what they own and what they bought. The SDK adds its counters.
struct OfferMetaData {
    std::string triggerPoint;
    std::string levelState;
    std::string levelStatus;
    std::vector<InventoryItem> inventoryItems;
    CurrencyAmount currencyAmount;
    std::vector<std::string> purchasedProducts;
    std::string subscriptionType;
    std::int32_t iapCount = 0;
    float iapLtv = 0.0f;
    float currencyTransactionAmount = 0.0f;

    class Builder;
};

class OfferMetaData::Builder {
public:
    Builder& SetTriggerPoint(std::string triggerPoint) {
        data_.triggerPoint = std::move(triggerPoint);
        return *this;
    }
    Builder& SetLevelState(std::string state, std::string status) {
        data_.levelState = std::move(state);
        data_.levelStatus = std::move(status);
        return *this;
    }
    Builder& AddInventoryItem(std::string name, std::int32_t amount, std::int32_t maxAmount) {
        data_.inventoryItems.push_back({std::move(name), amount, maxAmount});
        return *this;
    }
    Builder& SetCurrencyAmount(std::int32_t health, std::int32_t coin, std::int32_t booster) {
        data_.currencyAmount = {health, coin, booster};
        return *this;
    }
    Builder& AddPurchasedProduct(std::string productId) {
        data_.purchasedProducts.push_back(std::move(productId));
        return *this;
    }
    Builder& SetSubscriptionType(std::string type) {
        data_.subscriptionType = std::move(type);
        return *this;
    }
    Builder& SetPurchases(std::int32_t iapCount, float iapLtv, float currencyTransactionAmount) {
        data_.iapCount = iapCount;
        data_.iapLtv = iapLtv;
        data_.currencyTransactionAmount = currencyTransactionAmount;
        return *this;
    }
    OfferMetaData Build() const { return data_; }

private:
    OfferMetaData data_;
};

// The request for `metaData`, with the SDK's level, ad and offer counters
// and the envelope of the current session.
OfferMetaDataRequest BuildOfferRequest(const OfferMetaData& metaData);
