/*
 * Requests the upgrade first, so the price refresh comes after it.
 */
#include "ads/MenuBoardPopupButton.h"

#include "growth/upgrades/MenuPriceBoard.h"

void MenuBoardPopupButton::OnRewardedFinished() {
    onMenuBoardUpgraded.Invoke(landType);
    MenuPriceBoard::onSetCustomerExtraPay.Invoke();
}
