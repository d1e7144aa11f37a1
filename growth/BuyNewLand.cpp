#include "growth/BuyNewLand.h"

#include "core/SaveManager.h"
#include "core/Score.h"

void BuyNewLand::BuyNewShopAnimation(int price) {
    Score* wallet = Score::I();
    if (!wallet->CanPay(price)) return;
    SaveManager::I()->SaveUnlockNewLand(landType);
    wallet->DecreaseScore(price);
    onLandUnlocked.Invoke(landType);
}
