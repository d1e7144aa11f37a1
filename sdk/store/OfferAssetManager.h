#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/store/OfferMetaData.h"
#include "sdk/store/OfferRecords.h"

// What the live-ops offers know during a run: the cached images, the
// localized store prices, the purchase options and the offer on screen.
// One instance, created on first use. Main thread.
class OfferAssetManager {
public:
    static OfferAssetManager& GetInstance();
    static void ResetForTests();

    // The template text of an offer's field, or none.
    std::optional<std::string> TemplateField(const std::string& offerName,
                                             const std::string& fieldName) const;
    // The purchase option of that name, or null.
    const PurchaseOption* FindPurchaseOption(const std::string& name) const;

    OfferUIData offerUIData;
    // Store product id → "displayed-price currency amount".
    std::map<std::string, std::string> localPricingCache;
    // Offer name + "_" + field name → text.
    std::map<std::string, std::string> templateFieldsCache;
    std::optional<OfferData> currentOffer;
    OfferMetaData offerMetaData;
    std::optional<Offer> currentOfferResponse;
    std::vector<PurchaseOption> purchaseOptions;
    std::vector<std::string> iapNames;
    std::vector<std::string> offerUrls;
};
