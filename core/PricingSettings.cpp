/*
 * Answers price questions for one platform type by laying remote values over the asset's own.
 * Single values fall back to the asset's field; lists are read first and then passed with the
 * asset's list to GetCombinedList. While SceneLoader::isLevelBased is set, customer pay, extension
 * prices and table prices take the level-based documents as their source, and a platform without a
 * record there gets the asset's values.
 */
#include "core/PricingSettings.h"

#include "core/RemoteConfigUtils.h"
#include "core/SceneLoader.h"
#include "platform/Log.h"

std::shared_ptr<PricingSettings> PricingSettings::For(PlatformType type) {
    auto asset = ScriptableBase::Load<PricingSettings>("PricingSettings/" + EnumName(type));
    if (asset->platformType != type) {
        // A missing or mislabelled file still prices the platform it was asked for.
        engine::Log::Warning("PricingSettings for " + EnumName(type) + " names " +
                             EnumName(asset->platformType) + "; using " + EnumName(type));
        // GetKey and the level-based lookups work from this field, so a wrong name would fetch
        // another platform's overrides. The correction is made in the shared asset and so holds
        // for its other users too.
        asset->platformType = type;
    }
    return asset;
}

std::string PricingSettings::GetKey(std::string_view suffix) const {
    return EnumName(platformType) + std::string(suffix);
}

int PricingSettings::PlatformUnlock() const {
    return RemoteConfigUtils::GetRemoteIntValue(GetKey(PLATFORM_UNLOCK_PRICE), platformUnlock);
}

int PricingSettings::PlatformCustomerPay() const {
    // In level-based mode the platform's own remote key is not consulted, not even as a fallback.
    if (SceneLoader::isLevelBased) return GetLevelBasedCustomerPay(platformType);
    return RemoteConfigUtils::GetRemoteIntValue(GetKey(PLATFORM_CUSTOMER_PAY), platformCustomerPay);
}

// The argument selects the remote record, but the fallback is this asset's own pay, whichever type
// was asked for.
int PricingSettings::GetLevelBasedCustomerPay(PlatformType type) const {
    auto records = RemoteConfigUtils::GetRemoteJSONValue<std::vector<LevelBasedCustomerPay>>(
        LEVEL_BASED_CUSTOMER_PAY);
    if (!records) return platformCustomerPay;
    const std::string name = EnumName(type);
    for (const auto& record : *records)
        if (record.platformType == name) return record.customerPay;
    return platformCustomerPay;
}

int PricingSettings::PlatformVipCustomerPay() const {
    // One key serves all platform types, so it is used without the GetKey prefix.
    return RemoteConfigUtils::GetRemoteIntValue(ALL_PLATFORMS_VIP_CUSTOMER_PAY,
                                                platformVipCustomerPay);
}

std::vector<int> PricingSettings::PlatformExtend() const {
    const std::vector<int> source =
        SceneLoader::isLevelBased
            ? GetLevelBasedExtendPrices()
            : GetRemoteValueJSONList(GetKey(PLATFORM_EXTEND_PRICES), platformExtend);
    return GetCombinedList(source, platformExtend);
}

std::vector<int> PricingSettings::TableUnlock() const {
    const std::vector<int> source =
        SceneLoader::isLevelBased
            ? GetLevelBasedTablePrices()
            : GetRemoteValueJSONList(GetKey(TABLE_UNLOCK_PRICES), tableUnlock);
    return GetCombinedList(source, tableUnlock);
}

int PricingSettings::ReceptionUnlock() const {
    return RemoteConfigUtils::GetRemoteIntValue(GetKey(RECEPTION_UNLOCK_PRICE), receptionUnlock);
}

std::vector<int> PricingSettings::WaiterPrices() const {
    return GetCombinedList(GetRemoteValueJSONList(GetKey(WAITER_PRICES), waiterPrices),
                           waiterPrices);
}

std::optional<LevelBasedExtendAndTablePrices> PricingSettings::LevelBasedPrices() const {
    auto records =
        RemoteConfigUtils::GetRemoteJSONValue<std::vector<LevelBasedExtendAndTablePrices>>(
            LEVEL_BASED_EXTEND_AND_TABLE_PRICES);
    if (!records) return std::nullopt;
    const std::string name = EnumName(platformType);
    // The record can be moved out because the list is this call's own copy.
    for (auto& record : *records)
        if (record.platformType == name) return std::move(record);
    return std::nullopt;
}

std::vector<int> PricingSettings::GetLevelBasedExtendPrices() const {
    auto record = LevelBasedPrices();
    return record ? record->extendPrices : platformExtend;
}

std::vector<int> PricingSettings::GetLevelBasedTablePrices() const {
    auto record = LevelBasedPrices();
    return record ? record->tablePrices : tableUnlock;
}

int PricingSettings::PriceAt(const std::vector<int>& prices, int index) {
    if (prices.empty()) return 0;
    // This test must precede the cast: -1 as std::size_t is huge and would select the last price.
    // With {100, 200, 300}, index -1 gives 100, 1 gives 200 and 5 gives 300.
    if (index < 0) return prices.front();
    if (static_cast<std::size_t>(index) >= prices.size()) return prices.back();
    return prices[static_cast<std::size_t>(index)];
}
