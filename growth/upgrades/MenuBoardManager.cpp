/*
 * Arranges a land scene for selling the customer-payment upgrade at the menu boards or elsewhere,
 * and performs the upgrade when a board's button event arrives. Start subscribes to that event and
 * applies the remote switch to the scene; OnDestroy drops the subscription. An upgrade runs from
 * the level check through raising and saving to the events that tell others.
 */
#include "growth/upgrades/MenuBoardManager.h"

#include "ads/MenuBoardPopupButton.h"
#include "core/CustomerUpgrades.h"
#include "core/RemoteConfigUtils.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "core/ScriptableBase.h"
#include "core/UpgradeManager.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

std::optional<MenuBoardRemoteConfig> MenuBoardManager::GetRemoteConfig() {
    return RemoteConfigUtils::GetRemoteJSONValue<MenuBoardRemoteConfig>(
        "MenuBoardExtraMoneyUpgrade");
}

void MenuBoardManager::Start() {
    upgradeHandle = MenuBoardPopupButton::onMenuBoardUpgraded.Subscribe(
        this, [this](LandType land) { UpgradeExtraMoneyWithMenuBoard(land); });
    CheckRemoteSettings();
}

void MenuBoardManager::OnDestroy() {
    MenuBoardPopupButton::onMenuBoardUpgraded.Unsubscribe(upgradeHandle);
}

// Meant to run once per scene: the shift is relative, so a second pass with the switch on would
// leave the panels 560 units up.
void MenuBoardManager::CheckRemoteSettings() {
    if (auto config = GetRemoteConfig()) {
        upgradeFromMenuBoard = config->upgradeFromMenuBoard;
        if (upgradeFromMenuBoard) {
            for (const auto& row : extraMoneyItemHolders)
                if (row) row->SetActive(false);
            for (const auto& element : otherElementsUpgradeCanvas) {
                if (!element) continue;
                if (auto* rect = element->GetComponent<engine::RectTransform>())
                    rect->SetAnchoredPosition(rect->AnchoredPosition() +
                                              engine::Vector2{0, PanelShift});
                else
                    element->transform->SetLocalPosition(element->transform->LocalPosition() +
                                                         engine::Vector3{0, PanelShift, 0});
            }
            for (const auto& object : disableObjectsWhenMenuActive)
                if (object) object->SetActive(false);
            return;
        }
    } else {
        upgradeFromMenuBoard = false;
    }
    // Reached with the switch off or the document absent. Level-based and resource-based scenes
    // keep their boards.
    if (!SceneLoader::isLevelBased && !SceneLoader::isResourceBased)
        for (const auto& board : menuBoards)
            if (board) board->SetActive(false);
}

void MenuBoardManager::UpgradeExtraMoneyWithMenuBoard(LandType land) {
    // The event carries the land that was upgraded, and a manager answers only for its own.
    if (land != landType) return;
    UpgradeManager* levels = UpgradeManager::I();
    const int level = levels->GetCustomerPaymentUpgradeLevel(land);
    // Past the table a level would read as pay 0: the last level is final.
    if (level >= ScriptableBase::Load<CustomerUpgrades>()->GetExtraPayLevelCount() - 1) {
        engine::Log::Info("MenuBoardManager: the customer payment of " + EnumName(land) +
                          " is at its last level");
        return;
    }
    // Raised and saved before the events go out, so that their subscribers find the new level. The
    // click is recorded only here, past the level check, so a refused upgrade does not count as
    // one.
    levels->IncreaseCustomerPaymentUpgradeLevel(land);
    SaveManager::I()->SaveUpgradeLevels();
    ShopUpgrade::onLandUpgradeHappen.Invoke(
        UpgradeManager::GetSaveKey(SaveManager::CUSTOMER_PAYMENT_UPGRADE_LEVEL), land,
        levels->GetCustomerPaymentUpgradeLevel(land));
    SaveManager::I()->SaveMenuBoardUpgradeClick();
    onMenuBoardUpgraded.Invoke(landType);
}
