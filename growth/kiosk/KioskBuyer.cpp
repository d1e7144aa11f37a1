/*
 * Sells a kiosk from its place on the map: a tap opens the buy panel, and a purchase charges the
 * wallet, saves the unlock and replaces the sale sign with the kiosk. Start either shows an
 * already bought kiosk and switches this object off, or prepares the prices. Both buy methods end
 * in Purchase, which also starts the reveal animation and a delayed navigation bake.
 */
#include "growth/kiosk/KioskBuyer.h"

#include <string>

#include "ads/KioskBuyRewardedButton.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "growth/MapPointer.h"
#include "growth/MapTransition.h"
#include "growth/NavigationBaker.h"
#include "growth/SalePanelAnimation.h"
#include "growth/kiosk/KioskCustomerSpawner.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"

KioskStyle KioskBuyer::Style() const {
    return kioskSettings ? kioskSettings->kioskStyle : KioskStyle::Hotdog;
}

int KioskBuyer::AdPrice() const {
    return Score::I()->AdPrice(price);
}

bool KioskBuyer::IsBought() const {
    return SaveManager::I()->LoadKioskUnlock(Style());
}

void KioskBuyer::Awake() {
    fingerID = 0;
}

void KioskBuyer::Start() {
    // Each buyer works on its own copy of the settings, and missing settings become default ones,
    // so kioskSettings is not null from here on.
    if (kioskSettings) kioskSettings = std::make_shared<KioskSettings>(*kioskSettings);
    if (!kioskSettings) kioskSettings = std::make_shared<KioskSettings>();
    if (IsBought()) {
        SetActive(kioskObject, true);
        SetActive(saleSign, false);
        SetActive(areaIndicator, false);
        if (kioskCustomerSpawner) kioskCustomerSpawner->AddActiveKiosk(Style());
        gameObject->SetActive(false);
        return;
    }
    price = kioskSettings->GetBuyPrice();
    const int adPrice = AdPrice();
    if (kioskBuyRewardedButton) kioskBuyRewardedButton->price = adPrice;
    if (priceWithAdText) priceWithAdText->text = "$" + std::to_string(adPrice);
    if (priceText) priceText->text = "$" + std::to_string(price);
    if (areaSprite)
        areaPulse = engine::Sequence::Create()
                        .Append(engine::Tween::Fade(areaSprite.Get(), 0.3f, 1.0f))
                        .Append(engine::Tween::Fade(areaSprite.Get(), 0.0f, 1.0f))
                        .SetLoops(-1);
}

void KioskBuyer::Update() {
    // Counted down before the pointer is polled, so a press in this frame keeps its full
    // TapSeconds.
    if (clickTime > 0.0f) clickTime -= engine::Time::deltaTime;
    PollMapPointer(
        gameObject, fingerID, [this](engine::Vector2, bool overUI) { PointerDown(overUI); },
        [this](engine::Vector2, bool overUI) { PointerUp(overUI); });
}

void KioskBuyer::PointerDown(bool overUI) {
    if (overUI) return;
    pressed = true;
    clickTime = TapSeconds;
}

void KioskBuyer::PointerUp(bool overUI) {
    if (!pressed) return;
    pressed = false;
    // Only a short press counts as a tap; a longer hold has used up clickTime by its release.
    // isShowingThis keeps an open panel from being opened again.
    if (clickTime > 0.0f && !isShowingThis && MapTransition::isMapOn && !overUI)
        OpenKioskBuyPanel();
}

void KioskBuyer::OpenKioskBuyPanel() {
    BoostManager::onOtherUIOpen.Invoke();
    isShowingThis = true;
    SetActive(kioskBuyPanel, true);
    // The button's state is fixed at opening, so BuyKiosk asks the wallet again.
    if (buyKioskButton) buyKioskButton->interactable = Score::I()->score >= price;
    PlaySalePanelAnimation(bgLights.Get(), saleImage.Get());
}

void KioskBuyer::CloseKioskBuyPanel() {
    BoostManager::onOtherUIClose.Invoke();
    isShowingThis = false;
    SetActive(kioskBuyPanel, false);
}

void KioskBuyer::BuyKiosk() {
    if (!Score::I()->CanPay(price)) return;
    Purchase(price);
}

// The rewarded button starts its ad only while the wallet covers the ad
// price, which it holds as its own price, so nothing is tested here.
void KioskBuyer::BuyKioskWithAdButton() {
    Purchase(AdPrice());
}

void KioskBuyer::Purchase(int charge) {
    const KioskStyle style = Style();
    // Raised before the charge and before the unlock is saved.
    onKioskBought.Invoke(style);
    Score::I()->DecreaseScore(charge);
    SaveManager::I()->SaveKioskUnlock(style);
    // The kiosk and the wallet that paid for it, in one write.
    SaveManager::I()->SavePurchase();
    StartCoroutine(BakeAfterPurchase());
    if (kioskCustomerSpawner) kioskCustomerSpawner->AddActiveKiosk(style);
    // The panel goes as its close button would take it, so the boost buttons
    // come back; isShowingThis stays set, as the kiosk is sold.
    if (isShowingThis && kioskBuyPanel && kioskBuyPanel->ActiveSelf())
        BoostManager::onOtherUIClose.Invoke();
    SetActive(kioskBuyPanel, false);

    // The pulse loops without end and would go on fading the area sprite during the reveal.
    areaPulse.Kill();
    engine::Sequence reveal = engine::Sequence::Create();
    if (areaIndicator) reveal.Append(engine::Tween::Scale(areaIndicator->transform, 0.0f, 0.2f));
    // Joined, so the sign shrinks alongside the indicator and the callback waits for the longer
    // tween: with both present the kiosk appears after 0.5 s, not 0.7 s.
    if (saleSign) reveal.Join(engine::Tween::Scale(saleSign->transform, 0.0f, 0.5f));
    reveal.AppendCallback([this] {
        SetActive(kioskObject, true);
        SetActive(popupParticle, true);
        AnimationComplete();
    });
    reveal.SetTarget(this);

    if (style != KioskStyle::Donut && kioskObject)
        engine::Tween::ShakeScale(kioskObject->transform, 0.8f, engine::Vector3{0.3f, 0.4f, 0.2f},
                                  10, 90.0f, true)
            .SetDelay(0.3f);
}

void KioskBuyer::AnimationComplete() {
    SetActive(saleSign, false);
    SetActive(areaIndicator, false);
}

engine::Routine KioskBuyer::BakeAfterPurchase() {
    // The reveal takes at most 0.5 s, so after one second the kiosk is active and the bake can
    // take it into account.
    co_await engine::WaitForSeconds(1.0);
    NavigationBaker::I()->Bake();
}
