/*
 * Runs a land's for-sale tile on the map, from setup through purchase to its own removal. After a
 * delay, an owned land is simply opened and the tile destroyed, while one still for sale gets its
 * prices and looping animations. A tap opens the panel, and buying saves the unlock and the
 * payment before the purchase animation plays. The reveal then shows the shop and destroys the
 * tile. The state field keeps setup from running over a purchase, and panelShown pairs the panel's
 * open event with a close event.
 */
#include "growth/BuyNewLand.h"

#include <string>

#include "ads/AdRemoteConfig.h"
#include "ads/LandUnlockRewardedButton.h"
#include "core/RemoteConfigUtils.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "growth/MapIndicatorsUI.h"
#include "growth/MapPointer.h"
#include "growth/MapTransition.h"
#include "growth/SalePanelAnimation.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"

namespace {

// A release counts as a click only where the press was.
constexpr float kStillTapSquared = 1e-10f;
constexpr int kFinger = 0;

void ActivateAll(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& object : objects) SetActive(object, true);
}

void DestroyAll(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& object : objects)
        if (object) engine::Destroy(object.Get());
}

}  // namespace

void BuyNewLand::Start() {
    StartCoroutine(SetUp());
}

engine::Routine BuyNewLand::SetUp() {
    co_await engine::WaitForSeconds(loadLandDelay);
    // Bought meanwhile, through the panel the waiting tile already opens.
    if (state == State::Buying) co_return;
    if (SaveManager::I()->LoadNewLand(landType)) {
        SetActive(shopToUnlock, true);
        ActivateAll(otherPlatformParents);
        DestroyAll(objectsToDestroy);
        DestroyTile();
        co_return;
    }
    PrepareSale();
}

void BuyNewLand::PrepareSale() {
    // The remote price replaces the scene price, which serves as the default. The key is the
    // land's enum name followed by UnlockPrice.
    newLandPrice =
        RemoteConfigUtils::GetRemoteIntValue(EnumName(landType) + "UnlockPrice", newLandPrice);
    // Comes after the full price because its default is half of that, rounded down: 1001 gives
    // 500.
    newLandPriceWithAd = AdRemoteConfig::I()->GetLandUnlockPrice(landType, newLandPrice / 2);
    if (landUnlockRewardedButton) landUnlockRewardedButton->price = newLandPriceWithAd;
    if (newLandPriceText) newLandPriceText->text = "$" + std::to_string(newLandPrice);
    if (newLandPriceWithAdText)
        newLandPriceWithAdText->text = "$" + std::to_string(newLandPriceWithAd);

    if (areaSprite)
        engine::Sequence::Create()
            .Append(engine::Tween::Fade(areaSprite.Get(), 0.3f, 1.0f))
            .Append(engine::Tween::Fade(areaSprite.Get(), 0.0f, 1.0f))
            .SetLoops(-1)
            .SetTarget(areaSprite.Get());
    if (plusSprite)
        plusSpriteSequence = engine::Sequence::Create()
                                 .Append(engine::Tween::Scale(plusSprite->transform, 6.0f, 1.0f))
                                 .Append(engine::Tween::Scale(plusSprite->transform, 7.0f, 1.0f))
                                 .SetLoops(-1)
                                 .SetTarget(plusSprite.Get());
    state = State::ForSale;
}

void BuyNewLand::Update() {
    PollMapPointer(
        gameObject, kFinger, [this](engine::Vector2 at, bool) { PointerDown(at); },
        [this](engine::Vector2 at, bool overUI) {
            // The hit test is made only for a release that followed a press.
            PointerUp(at, overUI, isMouseDown && MapPointerHits(gameObject, at));
        });
}

void BuyNewLand::PointerDown(engine::Vector2 screen) {
    isMouseDown = true;
    mouseClickPosition = {screen.x, screen.y, 0.0f};
}

void BuyNewLand::PointerUp(engine::Vector2 screen, bool overUI, bool onTile) {
    // Copied before the reset, so every release ends the press, even one off the tile or over UI.
    const bool pressed = isMouseDown;
    isMouseDown = false;
    if (!pressed || !onTile || overUI) return;
    const float dx = screen.x - mouseClickPosition.x, dy = screen.y - mouseClickPosition.y;
    // The limit is a squared distance, so it stands for 0.00001: a move of one unit gives 1 and
    // does not open the panel.
    if (dx * dx + dy * dy < kStillTapSquared) ShowBuyPanel();
}

void BuyNewLand::ShowBuyPanel() {
    SetActive(newLandPanel, true);
    panelShown = true;
    BoostManager::onOtherUIOpen.Invoke();
    // Set only on opening, so BuyButtonClick asks the wallet again before it goes on.
    if (buyNewLandButton) buyNewLandButton->interactable = Score::I()->score >= newLandPrice;
    PlaySalePanelAnimation(bgLights.Get(), saleImage.Get());
}

void BuyNewLand::CloseNewLandPanel() {
    SetActive(newLandPanel, false);
    panelShown = false;
    BoostManager::onOtherUIClose.Invoke();
}

void BuyNewLand::BuyButtonClick() {
    if (!Score::I()->CanPay(newLandPrice)) return;
    CloseNewLandPanel();
    BuyNewShopAnimation(newLandPrice);
}

void BuyNewLand::BuyNewShopAnimation(int price) {
    // A land is bought once: a panel left open after a rewarded purchase must
    // not charge again.
    SaveManager* save = SaveManager::I();
    if (state == State::Buying || save->LoadNewLand(landType)) return;
    Score* wallet = Score::I();
    // Checked for the price passed in, which need not be newLandPrice. Nothing has been saved or
    // charged yet if it fails.
    if (!wallet->CanPay(price)) return;
    save->SaveUnlockNewLand(landType);
    wallet->DecreaseScore(price);
    // Blocks a second purchase, and makes a SetUp still waiting out its delay stop.
    state = State::Buying;
    // The land and the wallet that paid for it, in one write.
    save->SavePurchase();

    // The loop changes this scale, so it is stopped before the scale is read. From 6.5 the plus
    // grows to 7.8 and then shrinks to 0.
    plusSpriteSequence.Kill();
    const float plus = plusSprite ? plusSprite->transform->LocalScale().x : 0.0f;
    if (saleSign) {
        const float s = saleSign->transform->LocalScale().x;
        engine::Ref<engine::GameObject> sign = saleSign;
        engine::Sequence::Create()
            .Append(engine::Tween::Scale(saleSign->transform, {1.1f * s, 1.4f * s, 1.1f * s},
                                         0.15f))
            .Append(engine::Tween::Scale(saleSign->transform, {0.2f * s, 0.0f, 0.2f * s}, 0.25f))
            .OnComplete([sign] { SetActive(sign, false); })
            .SetTarget(saleSign.Get());
    }
    engine::Sequence reveal = engine::Sequence::Create();
    if (plusSprite) {
        reveal.Append(engine::Tween::Scale(plusSprite->transform, 1.2f * plus, 0.2f));
        reveal.Append(engine::Tween::Scale(plusSprite->transform, 0.0f, 0.35f));
    } else {
        // Lasts as long as the plus animation, 0.2 + 0.35 s, so the shop appears after the same
        // time.
        reveal.AppendInterval(0.55f);
    }
    if (lineAreaIndicator)
        reveal.Join(engine::Tween::Scale(lineAreaIndicator->transform, 0.0f, 0.35f));
    reveal.OnComplete([this] { ShopPopup(); }).SetTarget(this);
}

void BuyNewLand::ShopPopup() {
    // Comes first so that the shop is active when it is shaken below.
    Unlock();
    if (MapTransition* map = mapTransition ? mapTransition.Get() : MapTransition::I())
        map->MapRestaurantClickManager();
    if (platformOfNewLand)
        NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Invoke(platformOfNewLand.Get());
    DestroyAll(objectsToDestroy);
    // Without a shop there is no shake to wait for, so the tile goes at once.
    if (!shopToUnlock) {
        DestroyTile();
        return;
    }
    engine::Tween::ShakeScale(shopToUnlock->transform, 0.8f, engine::Vector3{0.3f, 0.4f, 0.2f}, 10,
                              90.0f, true)
        .OnComplete([this] { DestroyTile(); })
        .SetTarget(this);
}

void BuyNewLand::Unlock() {
    onLandUnlocked.Invoke(landType);
    SetActive(shopToUnlock, true);
    SetActive(cloudParticle, true);
    ActivateAll(otherPlatformParents);
}

void BuyNewLand::GoInsideNewShop() {
    if (player) player->transform->SetPosition(playerStartPositionOnNewShop);
    if (mapIndicatorsUI && shopToUnlock) mapIndicatorsUI->AddTargetIndicator(shopToUnlock.Get());
    SetActive(mapCamera, false);
    MapTransition::isMapOn = false;
    DestroyTile();
}

void BuyNewLand::DestroyTile() {
    // More than one path can ask for this, such as the end of the shake and GoInsideNewShop, so a
    // repeated request is ignored.
    if (!gameObject->IsDestroyRequested()) engine::Destroy(gameObject);
}

void BuyNewLand::OnDestroy() {
    // The panel goes with its tile; a panel still showing (after a rewarded
    // purchase) gives the HUD back as its close button would.
    if (!newLandPanel) return;
    // CloseNewLandPanel clears panelShown, so a panel already closed by it does not send the close
    // event twice.
    if (panelShown && newLandPanel->ActiveInHierarchy()) BoostManager::onOtherUIClose.Invoke();
    engine::Destroy(newLandPanel.Get());
}
