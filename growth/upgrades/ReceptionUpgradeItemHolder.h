#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Land;
class WaiterUpgrades;
class WaiterUpgradeRewardedButton;
namespace engine {
class Button;
class Text;
}  // namespace engine

enum class WaiterUpgradeItemType { ExtraSpeed = 0, MoneyCollect = 1 };
template <>
struct EnumNames<WaiterUpgradeItemType> {
    static constexpr std::array<std::string_view, 2> names = {"ExtraSpeed", "MoneyCollect"};
};

// One row of a reception's upgrade tab: the waiters' speed or their money
// collect switch for one land and platform type, bought with money or at the
// ad price after a rewarded ad.
class ReceptionUpgradeItemHolder : public engine::Component {
public:
    // The money button's tint at the last level.
    static constexpr float MaxedButtonAlpha = 0.4f;

    // ---- Scene values; each may be absent ----
    WaiterUpgradeItemType upgradeType = WaiterUpgradeItemType::ExtraSpeed;
    PlatformType platformType = PlatformType::Burger;
    engine::Ref<Land> land;
    // May be unset: the shared asset is used.
    std::shared_ptr<WaiterUpgrades> waiterUpgrades;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Text> upgradeFromTo;
    engine::Ref<engine::Text> upgradeCostText;
    engine::Ref<engine::Text> upgradeWithAdCostText;
    engine::Ref<WaiterUpgradeRewardedButton> upgradeWithAdButton;

    void OnEnable() override;
    void OnDisable() override;

    void SetProperties();
    void SetPropertiesWhenWaiterPanelOpen(PlatformType type);
    // The next level of `type`, which must be the row's own: the money price,
    // or the ad price after an ad.
    void Purchase(WaiterUpgradeItemType type, bool withAd);
    void UpgradeWaiterSpeed() { Purchase(WaiterUpgradeItemType::ExtraSpeed, false); }
    void UpgradeWaiterMoneyCollect() { Purchase(WaiterUpgradeItemType::MoneyCollect, false); }
    void UpgradeWaiterSpeedWithAd() { Purchase(WaiterUpgradeItemType::ExtraSpeed, true); }
    void UpgradeWaiterMoneyCollectWithAd() { Purchase(WaiterUpgradeItemType::MoneyCollect, true); }
    void ButtonClickAnimation();
    void CheckOtherHolderPrices();

    LandType LandTypeOf() const;
    int Level() const;
    bool IsAtLastLevel() const;
    // The money price of the level after `level`.
    int PriceAfter(int level) const;

private:
    // The scene's table, or the shared asset when unset.
    const WaiterUpgrades& Table() const;
    void ShowForSale(int price);
    void ShowMaxed(const std::string& values);

    engine::EventHandle panelHandle;
};
