/*
 * Shows and sells one land upgrade, with the upgrade type choosing the level, table, save key and
 * raise call through a set of parallel switches. SetProperties draws the row from the current
 * level, and Purchase raises that level, takes the money unless an ad paid for it, saves,
 * announces the change and redraws the row with its siblings. A menu board upgrade on the same
 * land triggers the same redraw. A new upgrade type needs a case in each of the switches.
 */
#include "growth/upgrades/UpgradeItemHolder.h"

#include "core/CustomerUpgrades.h"
#include "core/PlayerUpgrades.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/ScriptableBase.h"
#include "core/UpgradeManager.h"
#include "core/WaiterUpgrades.h"
#include "growth/Land.h"
#include "growth/upgrades/MenuBoardManager.h"
#include "growth/upgrades/MenuPriceBoard.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "growth/upgrades/UpgradeText.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

const PlayerUpgrades& UpgradeItemHolder::PlayerTable() const {
    return playerUpgrades ? *playerUpgrades : *ScriptableBase::Load<PlayerUpgrades>();
}

const CustomerUpgrades& UpgradeItemHolder::CustomerTable() const {
    return customerUpgrades ? *customerUpgrades : *ScriptableBase::Load<CustomerUpgrades>();
}

void UpgradeItemHolder::OnEnable() {
    SetProperties();
}

void UpgradeItemHolder::Start() {
    // Subscribed from Start to OnDestroy rather than per enable, so the row goes on following menu
    // board upgrades while it is disabled.
    menuBoardHandle = MenuBoardManager::onMenuBoardUpgraded.Subscribe(
        this, [this](LandType landType) { OnMenuBoardUpgradeButtonClicked(landType); });
}

void UpgradeItemHolder::OnDestroy() {
    MenuBoardManager::onMenuBoardUpgraded.Unsubscribe(menuBoardHandle);
}

LandType UpgradeItemHolder::LandTypeOf() const {
    // A row without a land falls back to the burger land, for its levels as well as for the events
    // it answers.
    return land ? land->landType : LandType::BurgerLand;
}

int UpgradeItemHolder::Level() const {
    const UpgradeManager* levels = UpgradeManager::I();
    const LandType landType = LandTypeOf();
    switch (upgradeType) {
        case UpgradeItemType::ExtraMoney:
            return levels->GetCustomerPaymentUpgradeLevel(landType);
        case UpgradeItemType::MagnetExpand:
            return levels->GetPlayerMoneyPickupDistanceLevel(landType);
        case UpgradeItemType::CustomerSpeed:
            return levels->GetCustomerSpeedUpgradeLevel(landType);
        case UpgradeItemType::FasterFoodPickup:
            return levels->GetPlayerFasterFoodPickupLevel(landType);
    }
    // Reached only by a type outside the enum. Together with the 0 from LevelCount it makes
    // IsAtLastLevel true, so such a row sells nothing.
    return -1;
}

// Brings the differently named table columns into one value and price pair, so drawing and buying
// need no switch of their own.
UpgradeItemHolder::Row UpgradeItemHolder::RowAt(int level) const {
    switch (upgradeType) {
        case UpgradeItemType::ExtraMoney: {
            const auto row = CustomerTable().GetExtraPay(level);
            // Extra pay is converted to float to share the value field with the other upgrades.
            return {static_cast<float>(row.extraPay), row.buyPrice};
        }
        case UpgradeItemType::MagnetExpand: {
            const auto row = PlayerTable().GetMoneyPickupDistance(level);
            return {row.extraDistance, row.buyPrice};
        }
        case UpgradeItemType::CustomerSpeed: {
            const auto row = CustomerTable().GetExtraSpeed(level);
            return {row.extraSpeed, row.buyPrice};
        }
        case UpgradeItemType::FasterFoodPickup: {
            const auto row = PlayerTable().GetFasterFoodPickup(level);
            return {row.extraSpeedPercentage, row.buyPrice};
        }
    }
    return {};
}

int UpgradeItemHolder::LevelCount() const {
    switch (upgradeType) {
        case UpgradeItemType::ExtraMoney:
            return CustomerTable().GetExtraPayLevelCount();
        case UpgradeItemType::MagnetExpand:
            return static_cast<int>(PlayerTable().moneyPickupDistanceLevels.size());
        case UpgradeItemType::CustomerSpeed:
            return static_cast<int>(CustomerTable().extraSpeedLevels.size());
        case UpgradeItemType::FasterFoodPickup:
            return static_cast<int>(PlayerTable().fasterFoodPickupLevels.size());
    }
    return 0;
}

const std::string& UpgradeItemHolder::SaveKeyConstant() const {
    switch (upgradeType) {
        case UpgradeItemType::ExtraMoney:
            return SaveManager::CUSTOMER_PAYMENT_UPGRADE_LEVEL;
        case UpgradeItemType::MagnetExpand:
            return SaveManager::MONEY_MAGNET_UPGRADE_LEVEL;
        case UpgradeItemType::CustomerSpeed:
            return SaveManager::CUSTOMER_SPEED_UPGRADE_LEVEL;
        case UpgradeItemType::FasterFoodPickup:
            // Leaves the switch for the return below, which also gives the function a valid string
            // to refer to for a type outside the enum.
            break;
    }
    return SaveManager::PLAYER_FASTER_FOOD_PICKUP_UPGRADE_LEVEL;
}

bool UpgradeItemHolder::IsAtLastLevel() const {
    // With 4 levels the last is 3, and -1, nothing bought, still leaves all 4 for sale. An empty
    // table counts as finished at once, since -1 >= -1.
    return Level() >= LevelCount() - 1;
}

int UpgradeItemHolder::NextPrice() const {
    return RowAt(Level() + 1).buyPrice;
}

void UpgradeItemHolder::SetProperties() {
    const int level = Level();
    // Customer payment rows leave upgradeFromTo untouched, both while for sale and at the last
    // level.
    const bool showsValues = upgradeType != UpgradeItemType::ExtraMoney;
    if (!IsAtLastLevel()) {
        // The level + 1 reads are valid only inside this branch, where a next level is known to
        // exist.
        const int price = RowAt(level + 1).buyPrice;
        if (showsValues && upgradeFromTo)
            upgradeFromTo->text = upgrade_text::FromTo(RowAt(level).value, RowAt(level + 1).value);
        if (upgradeCostText) upgradeCostText->text = std::to_string(price);
        if (upgradeButton) upgradeButton->interactable = Score::I()->CanPay(price);
    } else {
        if (upgradeButton) {
            upgradeButton->interactable = false;
            // The money and ad buttons give way to maxButton. The other branch does not bring them
            // back, so it relies on levels only going up while the row lives.
            upgradeButton->gameObject->SetActive(false);
        }
        if (maxButton) maxButton->gameObject->SetActive(true);
        if (upgradeWithAdButton) upgradeWithAdButton->gameObject->SetActive(false);
        if (showsValues && upgradeFromTo)
            upgradeFromTo->text = upgrade_text::F2(RowAt(level).value);
        if (upgradeCostText) upgradeCostText->text = "Max";
    }
    // Sent on each redraw of a customer payment row, not just after a purchase, so a listener must
    // cope with repeats that bring no change.
    if (upgradeType == UpgradeItemType::ExtraMoney) MenuPriceBoard::onSetCustomerExtraPay.Invoke();
}

void UpgradeItemHolder::RaiseLevel() {
    UpgradeManager* levels = UpgradeManager::I();
    const LandType landType = LandTypeOf();
    switch (upgradeType) {
        case UpgradeItemType::ExtraMoney:
            levels->IncreaseCustomerPaymentUpgradeLevel(landType);
            break;
        case UpgradeItemType::MagnetExpand:
            levels->IncreasePlayerMoneyPickupDistanceLevel(landType);
            break;
        case UpgradeItemType::CustomerSpeed:
            levels->IncreaseCustomerSpeedUpgradeLevel(landType);
            break;
        case UpgradeItemType::FasterFoodPickup:
            levels->IncreasePlayerFasterFoodPickupLevel(landType);
            break;
    }
}

void UpgradeItemHolder::Purchase(UpgradeItemType type, bool withAd) {
    // Each button handler passes a fixed type; a mismatch means it is wired to the wrong row, and
    // it stops before any level or money changes.
    if (type != upgradeType) {
        engine::Log::Warning("UpgradeItemHolder: a row of another upgrade was asked to buy");
        return;
    }
    // Past the table a level would read as value 0 and price 0.
    if (IsAtLastLevel()) return;
    Score* wallet = Score::I();
    // Has to run before RaiseLevel, because NextPrice reads the level after the current one and
    // would move on to the following row.
    if (!withAd && !wallet->CanPay(NextPrice())) return;
    ButtonClickAnimation();
    RaiseLevel();
    SaveManager::I()->SaveUpgradeLevels();
    // Level now returns the level just bought, so its own row holds the price to charge. Going
    // from 0 to 1 charges row 1, the same price NextPrice gave before the raise.
    const int level = Level();
    if (!withAd) wallet->DecreaseScore(RowAt(level).buyPrice);
    SaveManager::I()->SavePurchase();
    // Listeners are told only after the level and the wallet have been saved, and they receive the
    // new level rather than the old one.
    ShopUpgrade::onLandUpgradeHappen.Invoke(UpgradeManager::GetSaveKey(SaveKeyConstant()),
                                            LandTypeOf(), level);
    SetProperties();
    // Sibling rows share the wallet, so what was just spent can change whether their buttons may
    // be pressed. They are only redrawn and do not refresh their own siblings in turn, which keeps
    // this from recursing.
    CheckOtherHolderPrices();
}

void UpgradeItemHolder::ButtonClickAnimation() {
    if (upgradeButton) upgrade_text::PunchButton(upgradeButton->transform);
}

void UpgradeItemHolder::CheckOtherHolderPrices() {
    upgrade_text::RefreshSiblings(this);
}

void UpgradeItemHolder::OnMenuBoardUpgradeButtonClicked(LandType landType) {
    // The event reaches the rows of every land, so the others drop out here.
    if (landType != LandTypeOf()) return;
    SetProperties();
    CheckOtherHolderPrices();
}
