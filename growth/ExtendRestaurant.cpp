/*
 * Sells one extension part per pad. Start loads what is left to pay and settles the way to pay;
 * after that, standing on the pad, the popup's money button and a rewarded ad each lead to
 * ExtendPart, which builds the part, raises the shared count in PlatformParts and saves. CanExtend
 * gates all three routes, and the EXTENDED state set while the part is built closes them
 * afterwards. The count before the raise is the new part's index, so the order of reading and
 * raising it matters.
 */
#include "growth/ExtendRestaurant.h"

#include "ads/ExtendPartPopupRewardedButton.h"
#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/purchase/RewardedPopUp.h"
#include "core/service/Platform.h"
#include "growth/DestructableArrowBoard.h"
#include "growth/PartSlotCreator.h"
#include "growth/PlatformParts.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "presentation/camera/CameraOffsetChange.h"

namespace {

bool IsPlayer(const engine::Collision& collision) {
    return collision.gameObject && collision.gameObject->CompareTag("Player");
}

}  // namespace

void ExtendRestaurant::Start() {
    tutorialHandle = onExtendTutorialStarted.Subscribe(
        this, [this](ExtendRestaurant* er) { SetRewardedPopupShowable(er); });
    // Values of the parent PlatformParts replace the pad's own sprite and templates. With no such
    // parent CanExtend stays false and the pad sells nothing.
    platformParts = GetComponentInParent<PlatformParts>();
    if (platformParts) {
        blankPriceSprite = platformParts->buyWithButtonExtendSquare;
        extendPart = platformParts->extendPart;
        lastExtendPart = platformParts->lastExtendPart;
    }
    if (!pricing) pricing = PricingSettings::For(platformType);

    // The key is built once and holds the count, so each part keeps its own remainder. SavePrice
    // can run after a purchase has raised the count and must still write under the part this pad
    // sold.
    const int count = platformParts ? platformParts->extendPartCount : 0;
    priceKey = EnumName(platformType) + "extend" + std::to_string(count);
    // A saved remainder wins over the price list: with 40 left of 100 the pad resumes at 40. Zero
    // or less counts as nothing saved, and the list is used.
    price = SaveManager::I()->LoadPrice(priceKey);
    if (price <= 0) {
        const std::vector<int> prices = pricing ? pricing->PlatformExtend() : std::vector<int>{};
        // Counts start at 0, so with three prices the counts 0 to 2 have their own and count 3
        // warns.
        if (count >= static_cast<int>(prices.size()))
            engine::Log::Warning("ExtendRestaurant: " + EnumName(platformType) + " has " +
                                 std::to_string(prices.size()) + " extension prices; part " +
                                 std::to_string(count) + " takes the last one");
        price = PricingSettings::PriceAt(prices, count);
    }
    savedPrice = price;
    // Every save of the wallet also holds what was drained into the pad.
    SaveManager::I()->onSaving.Subscribe(this, [this] { SavePrice(); });
    // The flag and the price must both be set before CreateRewardedPopup, which reads the flag to
    // decide on a popup and copies the price into it.
    canShowNormalButton = RewardedPopUp::ShowNormalBuyButton();
    CreateRewardedPopup();
    if (canShowNormalButton) {
        if (priceText) priceText->text.clear();
        // The first pad keeps its own picture until SetRewardedPopupShowable swaps it.
        if (!isFirstExtend)
            if (auto* picture = GetComponent<engine::SpriteRenderer>())
                picture->sprite = blankPriceSprite;
    } else {
        ShowPrice();
    }
}

void ExtendRestaurant::OnDestroy() {
    // The event is static and outlives the pad, while its handler captures this pad.
    onExtendTutorialStarted.Unsubscribe(tutorialHandle);
}

void ExtendRestaurant::OnApplicationPause(bool paused) {
    if (paused) SavePrice();
}

void ExtendRestaurant::OnApplicationQuit() {
    SavePrice();
}

void ExtendRestaurant::SavePrice() {
    // A pause can arrive before Start has built the key; there is no remainder to write yet.
    if (priceKey.empty()) return;
    SaveManager::I()->SavePrice(priceKey, price);
    // Moves the mark that OnCollisionExit compares with, so a price already saved is not written
    // again.
    savedPrice = price;
}

void ExtendRestaurant::ShowPrice() {
    if (priceText) priceText->text = std::to_string(price);
}

// Without money buttons the early pads get no popup and sell by standing alone: Burger at counts 0
// and 1, Sushi, Cafe and Pizza at count 0. For Burger at count 1 the test 1 > 1 fails; at count 2
// it passes. Other platform types want a popup at every count.
void ExtendRestaurant::CreateRewardedPopup() {
    const int n = platformParts ? platformParts->extendPartCount : 0;
    bool wanted = true;
    switch (platformType) {
        case PlatformType::Burger:
            wanted = n > 1 || canShowNormalButton;
            break;
        case PlatformType::Sushi:
        case PlatformType::Cafe:
        case PlatformType::Pizza:
            wanted = n > 0 || canShowNormalButton;
            break;
        default:
            break;
    }
    if (!wanted || !platformParts || !platformParts->platform) return;
    const engine::GameObject* popupTemplate =
        platformParts->platform->extendPartPopupRewardedPrefab.Get();
    if (!popupTemplate) return;
    engine::GameObject* copy =
        engine::Instantiate(popupTemplate, transform->Position(), engine::Quaternion{});
    if (!copy) return;
    copy->transform->SetParent(transform);
    // Local values are relative to the parent, so they are set after SetParent; this centres the
    // popup on the pad.
    copy->transform->SetLocalPosition({0, 0, 0});
    copy->transform->SetLocalScale({1, 1, 1});
    rewardedPopup = copy->GetComponent<RewardedPopUp>();
    if (!rewardedPopup) return;
    if (isFirstExtend) {
        // The first pad's popup starts locked; SetRewardedPopupShowable clears this flag when the
        // tutorial names this pad.
        rewardedPopup->isLockActive = true;
        rewardedPopup->overrideDontShowAdButton = true;
    }
    // A copy, not a link. While money buttons are offered OnCollisionStay drains nothing, so the
    // copy still matches price at the click.
    rewardedPopup->normalPrice = price;
    if (engine::Button* button = rewardedPopup->normalBuyButton)
        button->onClick.AddListener(this, [this] { ExtendWithNormalPopupButton(); });
    if (RewardedAdButtonBase* rewarded = rewardedPopup->rewardedAdBase)
        if (auto* ad = rewarded->GetComponent<ExtendPartPopupRewardedButton>())
            ad->extendRestaurant = this;
}

void ExtendRestaurant::SetRewardedPopupShowable(ExtendRestaurant* er) {
    // The static event reaches every subscribed pad, so each one checks that it is the pad meant.
    if (er != this || !canShowNormalButton) return;
    if (isFirstExtend)
        if (auto* picture = GetComponent<engine::SpriteRenderer>())
            picture->sprite = blankPriceSprite;
    if (rewardedPopup) rewardedPopup->isLockActive = false;
}

void ExtendRestaurant::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsPlayer(collision) || state == ExtendRestaurantState::EXTENDED) return;
    CameraOffsetChange::onCollideWithWall.Invoke(transform, true);
    if (Score::I()->score >= 1 && !canShowNormalButton) Score::onSpendingMoneyStay.Invoke();
}

// Drains in steps and buys in a later one: if a step takes 25 from a price of 100, 75 is left, and
// once the price is below 1 the next step skips the drain and adds the part. A price that starts
// at 0 is therefore bought on the first step.
void ExtendRestaurant::OnCollisionStay(const engine::Collision& collision) {
    if (!IsPlayer(collision) || canShowNormalButton || !CanExtend()) return;
    Score* wallet = Score::I();
    if (price >= 1) {
        // With an empty wallet the pad waits and keeps its remainder.
        if (wallet->score < 1) return;
        price -=
            wallet->DecreaseByTime(engine::Time::fixedDeltaTime, static_cast<float>(price), 0.5f);
        ShowPrice();
        if (wallet->score < 0) wallet->SetScore(0);
        return;
    }
    price = 0;
    onPlatformExtended.Invoke(platformParts->platformType);
    if (priceText) priceText->text = "0";
    if (cloudParticle) cloudParticle->SetActive(true);
    if (wallet->score < 0) wallet->SetScore(0);
    ExtendPart();
    // Must follow ExtendPart: it looks for a count of 1, which the first part reaches only after
    // the raise.
    TrackFirstBurgerPart();
    engine::Haptics::Success();
    wallet->ResetElapsedTime();
    Score::onSpendingMoneyExit.Invoke();
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
}

void ExtendRestaurant::OnCollisionExit(const engine::Collision& collision) {
    // Adding the part switches the collider off; that exit was already announced.
    if (!IsPlayer(collision) || state == ExtendRestaurantState::EXTENDED) return;
    // Stepping off with nothing drained, say price and savedPrice both 100, costs no write.
    if (price != savedPrice) SaveManager::I()->SavePurchase();
    Score::onSpendingMoneyExit.Invoke();
    Score::I()->ResetElapsedTime();
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
}

void ExtendRestaurant::ExtendWithNormalPopupButton() {
    Score* wallet = Score::I();
    // The button was enabled for the wallet as it stood when the popup opened.
    if (!CanExtend() || !wallet->CanPay(price)) return;
    // The charge and the zeroed price come before ExtendPart, because that ends by saving the
    // wallet; charging later would leave the old balance in the save.
    wallet->DecreaseScore(price);
    price = 0;
    onPlatformExtended.Invoke(platformParts->platformType);
    if (priceText) priceText->text = "0";
    if (cloudParticle) cloudParticle->SetActive(true);
    ExtendPart();
    TrackFirstBurgerPart();
    engine::Haptics::Success();
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
}

// Adds the part without charging the wallet.
void ExtendRestaurant::ExtendPartWithAd() {
    // An ad that completes after the part was bought another way changes nothing.
    if (!CanExtend()) return;
    onPlatformExtended.Invoke(platformParts->platformType);
    if (priceText) priceText->text = "0";
    if (cloudParticle) cloudParticle->SetActive(true);
    Score* wallet = Score::I();
    if (wallet->score < 0) wallet->SetScore(0);
    ExtendPart();
    engine::Haptics::Success();
    wallet->ResetElapsedTime();
    Score::onSpendingMoneyExit.Invoke();
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
}

// The state check stops a second purchase in the time between the sale and the pad's removal; the
// count check refuses a platform that already has MaxParts parts.
bool ExtendRestaurant::CanExtend() const {
    return state == ExtendRestaurantState::INIT && platformParts &&
           platformParts->extendPartCount < PlatformPart::MaxParts;
}

void ExtendRestaurant::TrackFirstBurgerPart() {
    if (platformType == PlatformType::Burger && platformParts &&
        platformParts->extendPartCount == 1)
        Tracker::I()->Track("platform_extend_burger_first_part");
}

void ExtendRestaurant::ExtendPart() {
    if (!CanExtend()) {
        engine::Log::Warning("ExtendRestaurant: " + gameObject->name + " cannot add another part");
        return;
    }
    PlatformParts* parts = platformParts.Get();
    // Taken before the raise below: with two parts standing the new one has index 2 and the count
    // becomes 3.
    const int index = parts->extendPartCount;
    engine::GameObject* part = InstantiateNewPart();
    if (!part) return;
    engine::Tween::ShakeScale(part->transform, 0.8f, engine::Vector3{0.3f, 0.4f, 0.2f}, 10, 90.0f,
                              true);
    parts->CreateExtendPartToList(index);
    slotCreator = part->GetComponent<PartSlotCreator>();
    if (slotCreator) {
        slotCreator->platformParts = parts;
        slotCreator->_partIndex = index;
        slotCreator->Create(index);
    }
    parts->extendPartCount += 1;
    // Listeners get the new part's index, not the count, and find the count already raised, as
    // DestructableArrowBoard expects when it compares count - 1 with its own index.
    DestructableArrowBoard::onExtend.Invoke(platformType, index);
    if (objectToDestroyOnActivate) engine::Destroy(objectToDestroyOnActivate.Get());
    // The part in the platform record and the wallet that paid for it, in one write.
    SaveManager::I()->SavePurchase();
}

engine::GameObject* ExtendRestaurant::InstantiateNewPart() {
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    PlatformParts* parts = platformParts.Get();
    // With a limit of 4, indexes 0 to 2 use extendPart and index 3, or anything beyond, uses
    // lastExtendPart.
    const int limit =
        PlatformParts::ExtendLimit(platformType, static_cast<int>(parts->platformParts.size()));
    const int index = parts->extendPartCount;
    const engine::GameObject* partTemplate =
        index < limit - 1 ? extendPart.Get() : lastExtendPart.Get();
    if (!partTemplate) {
        engine::Log::Warning("ExtendRestaurant: " + EnumName(platformType) +
                             " has no part template");
        return nullptr;
    }
    engine::GameObject* part = parts->CreatePart(partTemplate, index);

    if (unlockTextObject) {
        engine::GameObject* caption = unlockTextObject.Get();
        auto* rect = caption->GetComponent<engine::RectTransform>();
        // Scaled to nothing before it is switched on, so it does not flash at full size before the
        // tween grows it.
        if (rect) caption->transform->SetLocalScale({0, 0, 0});
        caption->SetActive(true);
        if (rect) {
            // The caption outlives the pad: it flies up from where the pad stood.
            caption->transform->SetParent(nullptr);
            engine::Ref<engine::GameObject> flying = caption;
            // The steps run one after another: 0.3 s growing, 2 s rising by 3 units, 0.2 s
            // shrinking, so the caption is destroyed after 2.5 s. The target height is fixed here,
            // from the position after detaching.
            engine::Sequence::Create()
                .Append(engine::Tween::Scale(caption->transform, 1.2f, 0.3f))
                .Append(engine::Tween::MoveY(caption->transform,
                                             caption->transform->Position().y + 3.0f, 2.0f))
                .Append(engine::Tween::Scale(caption->transform, 0.0f, 0.2f))
                .AppendCallback([flying] {
                    // The caption may have been destroyed by other means during the flight, hence
                    // the Ref and this check.
                    if (flying) engine::Destroy(flying.Get());
                });
        } else {
            engine::Destroy(caption);
        }
    }
    // ExtendPart goes on using this pad's members after the return, so the removal must not take
    // effect before that call ends.
    engine::Destroy(gameObject);
    state = ExtendRestaurantState::EXTENDED;
    return part;
}
