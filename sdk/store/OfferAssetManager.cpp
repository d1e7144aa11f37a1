/*
 * Keeps the single OfferAssetManager in a function-local pointer, created by the first GetInstance
 * call, and answers lookups in its caches.
 */
#include "sdk/store/OfferAssetManager.h"

namespace {
std::unique_ptr<OfferAssetManager>& Slot() {
    static std::unique_ptr<OfferAssetManager> instance;
    return instance;
}
}  // namespace

OfferAssetManager& OfferAssetManager::GetInstance() {
    auto& instance = Slot();
    if (!instance) instance = std::make_unique<OfferAssetManager>();
    return *instance;
}

// Destroys the instance, so references from GetInstance must not be kept across this call; the
// next GetInstance builds an empty one.
void OfferAssetManager::ResetForTests() {
    Slot().reset();
}

std::optional<std::string> OfferAssetManager::TemplateField(const std::string& offerName,
                                                            const std::string& fieldName) const {
    const auto found = templateFieldsCache.find(offerName + "_" + fieldName);
    if (found == templateFieldsCache.end()) return std::nullopt;
    return found->second;
}

// The first match wins. The pointer leads into purchaseOptions and may dangle once that vector is
// changed.
const PurchaseOption* OfferAssetManager::FindPurchaseOption(const std::string& name) const {
    for (const PurchaseOption& option : purchaseOptions)
        if (option.name == name) return &option;
    return nullptr;
}
