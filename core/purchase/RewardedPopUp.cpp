/*
 * Shows and hides up to two buttons as the player enters and leaves the trigger. Start writes the
 * labels from prices that the owner must already have set. Showing and hiding each build a
 * two-stage scale animation in the shared uiShowHideSequence and first kill the one in progress,
 * so quick entries and exits do not fight over the buttons. The opened and closed events fire when
 * an animation starts, not when it ends.
 */
#include "core/purchase/RewardedPopUp.h"

#include <string>

#include "core/RemoteConfigUtils.h"
#include "core/Score.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace {

std::string Dollars(int amount) {
    return "$" + std::to_string(amount);
}

}  // namespace

// A missing document and a disabled flag give the same answer. The document is requested on every
// call.
bool RewardedPopUp::ShowNormalBuyButton() {
    std::optional<ExtendAdRemoteConfig> config = GetRemoteConfig();
    return config && config->moneyAndRewardedUIEnabled;
}

std::optional<ExtendAdRemoteConfig> RewardedPopUp::GetRemoteConfig() {
    return RemoteConfigUtils::GetRemoteJSONValue<ExtendAdRemoteConfig>("ExtendAdConfig");
}

void RewardedPopUp::Start() {
    SetButtonProperties();
}

// A price of 0 swaps the label for the free image, unless the owner supplies custom text, in which
// case both are left alone. The ad button receives a non-zero price even with custom text. Later
// changes to either price need another call to reach the labels.
void RewardedPopUp::SetButtonProperties() {
    if (price != 0) {
        if (!isCustomText) {
            if (popupButtonText) popupButtonText->text = Dollars(price);
            if (unlockFreeImage) unlockFreeImage->SetActive(false);
        }
        if (rewardedAdBase) rewardedAdBase->price = price;
    } else if (!isCustomText) {
        if (popupButtonText) popupButtonText->text.clear();
        if (unlockFreeImage) unlockFreeImage->SetActive(true);
    }
    if (ShowNormalBuyButton() && normalBuyPriceText)
        normalBuyPriceText->text = Dollars(normalPrice);
}

// Clearing the lock does not show the buttons by itself; the next entry into the trigger does.
void RewardedPopUp::OnTriggerEnter(engine::Collider* other) {
    if (!other->CompareTag("Player") || isLockActive) return;
    ShowPopupButton();
}

void RewardedPopUp::OnTriggerExit(engine::Collider* other) {
    if (!other->CompareTag("Player") || isLockActive) return;
    HidePopupButton();
}

void RewardedPopUp::ShowPopupButton() {
    engine::Transform* ad = nullptr;
    engine::Transform* money = nullptr;
    if (!overrideDontShowAdButton && popupButton) {
        ad = popupButton->transform;
        // Scaled to zero before activation so that the button does not appear at full size before
        // it grows.
        ad->SetLocalScale({0, 0, 0});
        popupButton->SetActive(true);
    }
    if (ShowNormalBuyButton() && !overrideDontShowPriceButton && normalBuyButton) {
        money = normalBuyButton->transform;
        if (overrideDontShowAdButton) {
            engine::RectTransform* rect = engine::EnsureRectTransform(normalBuyButton->gameObject);
            rect->SetAnchoredPosition({LoneMoneyButtonX, LoneMoneyButtonY});
            // Read after the anchored position is set, so that x and y keep the new placement and
            // z alone is replaced.
            engine::Vector3 local = money->LocalPosition();
            money->SetLocalPosition({local.x, local.y, LoneMoneyButtonZ});
        }
        money->SetLocalScale({0, 0, 0});
        // Decided once, when shown: money earned while the popup is open does not enable it.
        normalBuyButton->interactable = Score::I()->CanPay(normalPrice);
        normalBuyButton->gameObject->SetActive(true);
    }
    // A hide still in progress ends by deactivating the buttons, which would switch off the ones
    // just shown.
    uiShowHideSequence.Kill();
    engine::Sequence sequence = engine::Sequence::Create();
    // Joined tweens run together and the appended sequence follows: up to 1.15 in 0.15 seconds,
    // then back to 1.0 in 0.25, so 0.4 seconds in all.
    if (ad) sequence.Join(engine::Tween::Scale(ad, 1.15f, 0.15f));
    if (money) sequence.Join(engine::Tween::Scale(money, 1.15f, 0.15f));
    engine::Sequence second = engine::Sequence::Create();
    if (ad) second.Join(engine::Tween::Scale(ad, 1.0f, 0.25f));
    if (money) second.Join(engine::Tween::Scale(money, 1.0f, 0.25f));
    sequence.Append(second);
    sequence.SetTarget(this);
    uiShowHideSequence = sequence;
    onRewardedPopupOpened.Invoke();
}

void RewardedPopUp::HidePopupButton() {
    uiShowHideSequence.Kill();
    engine::Ref<engine::GameObject> ad = popupButton;
    engine::Ref<engine::GameObject> money =
        normalBuyButton ? engine::Ref<engine::GameObject>(normalBuyButton->gameObject) : nullptr;
    engine::Sequence sequence = engine::Sequence::Create();
    if (ad) sequence.Join(engine::Tween::Scale(ad->transform, 1.15f, 0.15f));
    if (money) sequence.Join(engine::Tween::Scale(money->transform, 1.15f, 0.15f));
    engine::Sequence second = engine::Sequence::Create();
    if (ad) second.Join(engine::Tween::Scale(ad->transform, 0.0f, 0.25f));
    if (money) second.Join(engine::Tween::Scale(money->transform, 0.0f, 0.25f));
    sequence.Append(second);
    // Deactivation waits until both buttons have shrunk to zero. The references are captured by
    // value and tested because the popup can be destroyed with its sign before then.
    sequence.AppendCallback([ad, money] {
        if (ad) ad->SetActive(false);
        if (money) money->SetActive(false);
    });
    sequence.SetTarget(this);
    uiShowHideSequence = sequence;
    onRewardedPopupClosed.Invoke();
}
