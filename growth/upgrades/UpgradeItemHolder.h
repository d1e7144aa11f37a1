#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class CustomerUpgrades;
class Land;
class PlayerUpgrades;
class WaiterUpgrades;
namespace engine {
class Button;
class Text;
}  // namespace engine

enum class UpgradeItemType {
    ExtraMoney = 0,
    MagnetExpand = 1,
    CustomerSpeed = 2,
    FasterFoodPickup = 3
};
template <>
struct EnumNames<UpgradeItemType> {
    static constexpr std::array<std::string_view, 4> names = {"ExtraMoney", "MagnetExpand",
                                                              "CustomerSpeed", "FasterFoodPickup"};
};

// One row of a land's upgrade panel: shows the next level's price (and, but
// for customer payment, the current and next value) and buys it with money,
// or for free after a rewarded ad.
class UpgradeItemHolder : public engine::Component {
public:
    // ---- Scene values; each may be absent ----
    UpgradeItemType upgradeType = UpgradeItemType::ExtraMoney;
    engine::Ref<Land> land;
    // May be unset: the shared assets are used.
    std::shared_ptr<PlayerUpgrades> playerUpgrades;
    std::shared_ptr<CustomerUpgrades> customerUpgrades;
    std::shared_ptr<WaiterUpgrades> waiterUpgrades;  // not used by the land rows
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Button> upgradeWithAdButton;
    engine::Ref<engine::Button> maxButton;
    engine::Ref<engine::Text> upgradeFromTo;
    engine::Ref<engine::Text> upgradeCostText;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void SetProperties();
    // The next level of `type`, which must be the row's own, for money or after an ad.
    void Purchase(UpgradeItemType type, bool withAd);
    void UpgradeExtraMoney() { Purchase(UpgradeItemType::ExtraMoney, false); }
    void UpgradeMagnetExpand() { Purchase(UpgradeItemType::MagnetExpand, false); }
    void UpgradeCustomerSpeed() { Purchase(UpgradeItemType::CustomerSpeed, false); }
    void UpgradeFasterFoodPickup() { Purchase(UpgradeItemType::FasterFoodPickup, false); }
    void UpgradeExtraMoneyWithAd() { Purchase(UpgradeItemType::ExtraMoney, true); }
    void UpgradeMagnetExpandWithAd() { Purchase(UpgradeItemType::MagnetExpand, true); }
    void UpgradeCustomerSpeedWithAd() { Purchase(UpgradeItemType::CustomerSpeed, true); }
    void UpgradeFasterFoodPickupWithAd() { Purchase(UpgradeItemType::FasterFoodPickup, true); }
    void ButtonClickAnimation();
    void CheckOtherHolderPrices();
    void OnMenuBoardUpgradeButtonClicked(LandType landType);

    LandType LandTypeOf() const;
    // The row's level for its land; -1 when nothing is bought.
    int Level() const;
    // Whether the row is at its last level.
    bool IsAtLastLevel() const;
    // The price of the next level.
    int NextPrice() const;

private:
    // The row's table, read at a level.
    struct Row {
        float value = 0.0f;
        int buyPrice = 0;
    };
    Row RowAt(int level) const;
    // The scene's tables, or the shared assets when unset.
    const PlayerUpgrades& PlayerTable() const;
    const CustomerUpgrades& CustomerTable() const;
    int LevelCount() const;
    const std::string& SaveKeyConstant() const;
    void RaiseLevel();

    engine::EventHandle menuBoardHandle;
};
