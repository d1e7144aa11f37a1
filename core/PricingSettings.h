#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "platform/JsonRead.h"

// An element of the remote list "LevelBasedCustomerPay".
struct LevelBasedCustomerPay {
    std::string platformType;  // a PlatformType name, compared exactly
    int customerPay = 0;
};
ENGINE_JSON_RECORD(LevelBasedCustomerPay, platformType, customerPay)

// An element of the remote list "LevelBasedExtendAndTablePrices".
struct LevelBasedExtendAndTablePrices {
    std::string platformType;  // a PlatformType name, compared exactly
    std::vector<int> extendPrices;
    std::vector<int> tablePrices;
};
ENGINE_JSON_RECORD(LevelBasedExtendAndTablePrices, platformType, extendPrices, tablePrices)

// What one platform type costs and pays. Every value has the asset's default
// and a remote override under the platform type's name plus a suffix; in
// land-based levels the customer pay and the extension and table prices come
// from the level-based documents instead. Remote lists change prices, never
// how many parts, tables or waiters there are.
class PricingSettings : public ScriptableBase {
public:
    PlatformType platformType = PlatformType::Burger;
    int platformUnlock = 0;
    int platformCustomerPay = 5;
    int platformVipCustomerPay = 5;
    std::vector<int> platformExtend;
    std::vector<int> tableUnlock;
    int receptionUnlock = 0;
    std::vector<int> waiterPrices{100, 200, 300};

    static constexpr const char* PLATFORM_UNLOCK_PRICE = "PlatformUnlockPrice";
    static constexpr const char* PLATFORM_CUSTOMER_PAY = "PlatformCustomerPay";
    static constexpr const char* PLATFORM_EXTEND_PRICES = "PlatformExtendPrices";
    static constexpr const char* TABLE_UNLOCK_PRICES = "TableUnlockPrices";
    static constexpr const char* RECEPTION_UNLOCK_PRICE = "ReceptionUnlockPrice";
    static constexpr const char* WAITER_PRICES = "WaiterPrices";
    static constexpr const char* ALL_PLATFORMS_VIP_CUSTOMER_PAY = "AllPlatformsVipCustomerPay";
    static constexpr const char* LEVEL_BASED_CUSTOMER_PAY = "LevelBasedCustomerPay";
    static constexpr const char* LEVEL_BASED_EXTEND_AND_TABLE_PRICES =
        "LevelBasedExtendAndTablePrices";

    std::string_view AssetTypeName() const override { return "PricingSettings"; }

    // The asset of a platform type, from assets/settings/PricingSettings/<Type>.json;
    // shared, as scene references to one asset are.
    static std::shared_ptr<PricingSettings> For(PlatformType type);

    // The platform type's name followed by the suffix ("BurgerWaiterPrices").
    std::string GetKey(std::string_view suffix) const;

    int PlatformUnlock() const;
    int PlatformCustomerPay() const;
    int GetLevelBasedCustomerPay(PlatformType type) const;
    int PlatformVipCustomerPay() const;
    std::vector<int> PlatformExtend() const;
    std::vector<int> TableUnlock() const;
    int ReceptionUnlock() const;
    std::vector<int> WaiterPrices() const;
    std::vector<int> GetLevelBasedExtendPrices() const;
    std::vector<int> GetLevelBasedTablePrices() const;

    // Element `index` of a price list read by a count from the save file or
    // remote configuration: past the end the last price, before the start
    // the first, 0 for an empty list; never a read out of range.
    static int PriceAt(const std::vector<int>& prices, int index);

private:
    // The first record in list order for this platform type, or none.
    std::optional<LevelBasedExtendAndTablePrices> LevelBasedPrices() const;
};

ENGINE_JSON_RECORD(PricingSettings, platformType, platformUnlock, platformCustomerPay,
                   platformVipCustomerPay, platformExtend, tableUnlock, receptionUnlock,
                   waiterPrices)
