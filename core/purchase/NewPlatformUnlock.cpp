/*
 * Turns a payment, a button press or a rewarded ad into one irreversible step, Open, which the
 * unlocked flag lets through once per run. Start restores the remaining price, picks drain or
 * popup mode, and applies the tutorial state last. In drain mode the collision handlers move money
 * from the wallet into price until it reaches zero; in popup mode they leave the price alone and
 * BuyWithMoneyButton charges it in one go. Activate and ActivateWithAd wrap Open with saving, and
 * announcements follow for player unlocks but not for silent re-opening.
 */
#include "core/purchase/NewPlatformUnlock.h"

#include "ads/PlatformUnlockPopupRewardedButton.h"
#include "core/LevelLoader.h"
#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "core/Score.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/purchase/RewardedPopUp.h"
#include "core/service/Platform.h"
#include "growth/NavigationBaker.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace {

bool IsPlayer(const engine::Collision& collision) {
    return collision.gameObject && collision.gameObject->CompareTag("Player");
}

}  // namespace

void NewPlatformUnlock::Start() {
    managersParent = engine::GameObject::FindWithTag("Managers");
    if (managersParent) tutorial = managersParent->GetComponentInChildren<Tutorial>(true);
    if (!pricing) pricing = PricingSettings::For(platformType);

    // A stored price of 0 or less counts as absent, so the tile falls back to the full price. With
    // a full price of 500, a saved 320 resumes at 320 and a saved 0 starts at 500. An opened tile
    // stores 0, so its price cannot show that it was bought; the GetSaveKey entry does that.
    price = SaveManager::I()->LoadPrice(GetPriceKey());
    if (price <= 0) price = pricing ? pricing->PlatformUnlock() : 0;
    savedPrice = price;
    // Every save of the wallet also holds what was drained into the tile.
    SaveManager::I()->onSaving.Subscribe(this, [this] { SavePrice(); });
    // Fixed for the life of the tile, whereas the popup asks for the setting again each time it
    // shows its buttons.
    canShowNormalButton = RewardedPopUp::ShowNormalBuyButton();

    if (canShowNormalButton) {
        if (priceObj) {
            CreateRewardedPopup();
            if (!mainFoodSprite.empty() && !isFirstTutorialPlatforms) AddFoodPicture();
        }
        if (priceText) priceText->text.clear();
        if (priceObj)
            if (auto* sign = priceObj->GetComponent<engine::SpriteRenderer>();
                sign && !sign->sprite.empty())
                sign->sprite = blankPriceSprite;
    } else {
        ShowPrice();
    }
    // Has to follow CreateRewardedPopup: RemoveLock clears the popup's lock flag, which creation
    // sets from the lock object's state.
    Load();
}

void NewPlatformUnlock::Load() {
    // A missing onboarding entry reads as INIT, which leaves the lock in place.
    const int step =
        engine::SaveFile().Load<int>(CafeOnboardingKey, static_cast<int>(CafeOnboarding::INIT));
    if (step == static_cast<int>(CafeOnboarding::UNLOCKED) ||
        step == static_cast<int>(CafeOnboarding::COMPLETED))
        RemoveLock();
}

// The loader looks for this exact key to decide what was bought, so a change of format makes
// earlier unlocks invisible to it.
std::string NewPlatformUnlock::GetSaveKey() const {
    const std::string name = EnumName(platformType);
    if (LevelLoader::IsMultiLevelEnabled())
        return "level_" + LevelManager::PrefixWithLevelIndex(name);
    return name;
}

std::string NewPlatformUnlock::GetPriceKey() const {
    return EnumName(platformType) + "Price";
}

void NewPlatformUnlock::Save() {
    // The presence of the key marks the platform as bought; the loader does not read the value.
    engine::SaveFile().Save(GetSaveKey(), true);
}

void NewPlatformUnlock::ShowPrice() {
    if (priceText) priceText->text = std::to_string(price);
}

// The camera event goes out in both modes, while the spending event needs drain mode and a wallet
// above zero.
void NewPlatformUnlock::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsPlayer(collision) || unlocked) return;
    CameraOffsetChange::onCollideWithWall.Invoke(priceObj ? priceObj->transform : nullptr, false);
    if (canShowNormalButton) return;
    if (Score::I()->score > 0) Score::onSpendingMoneyStay.Invoke();
}

// Runs once per physics step, hence the fixed time step. DecreaseByTime returns what it took from
// the wallet, and the same amount comes off the price: at 100 remaining, a step that takes 3
// leaves 97. The unlocked test keeps later steps from paying or announcing again.
void NewPlatformUnlock::OnCollisionStay(const engine::Collision& collision) {
    if (!IsPlayer(collision) || unlocked || canShowNormalButton) return;
    Score* wallet = Score::I();
    if (wallet->score <= 0) {
        wallet->SetScore(0);
        return;
    }
    price -= wallet->DecreaseByTime(engine::Time::fixedDeltaTime, static_cast<float>(price), 0.5f);
    ShowPrice();
    if (price <= 0) {
        Activate(true);
        AfterActivation();
    }
}

void NewPlatformUnlock::OnCollisionExit(const engine::Collision& collision) {
    // Opening switches the collider off; that exit was already announced.
    if (!IsPlayer(collision) || unlocked) return;
    // Walking over the tile without paying leaves price equal to savedPrice and causes no write.
    // Draining from 100 to 60 makes them differ, so stepping off saves the wallet and the price.
    if (price != savedPrice) SaveManager::I()->SavePurchase();
    Score* wallet = Score::I();
    wallet->ResetElapsedTime();
    Score::onSpendingMoneyExit.Invoke();
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
}

void NewPlatformUnlock::OnApplicationPause(bool paused) {
    if (paused) SavePrice();
}

void NewPlatformUnlock::OnApplicationQuit() {
    SavePrice();
}

void NewPlatformUnlock::SavePrice() {
    // The price variable reaches zero by itself in drain mode alone. After an ad or a button
    // purchase it still holds the old amount, so the flag decides that 0 is stored.
    SaveManager::I()->SavePrice(GetPriceKey(), unlocked ? 0 : price);
    savedPrice = price;
}

bool NewPlatformUnlock::Open(bool haptic) {
    // A second opening (an ad that completes after the money already paid,
    // or a developer panel on an open platform) changes nothing.
    if (unlocked) return false;
    // Set before the steps below because the exit handler and SavePrice both test it.
    unlocked = true;

    // The exit handler returns early once the tile is unlocked, so the camera has to be sent back
    // from here.
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (shopPart) shopPart->SetActive(true);
    if (platformType == PlatformType::Sushi && tutorial && tutorial->sushiArrow)
        engine::Destroy(tutorial->sushiArrow.Get());
    Save();
    if (haptic) engine::Haptics::Success();
    // The popup is parented to the sign, so it disappears along with it.
    if (priceObj) engine::Destroy(priceObj.Get());
    NavigationBaker::I()->Bake();
    if (unlockMoneyText) unlockMoneyText->SetActive(false);
    if (unlockCol) unlockCol->SetEnabled(false);
    if (unlockWall) unlockWall->SetActive(false);
    if (unlockLock) engine::Tween::Scale(unlockLock->transform, 0.0f, 1.0f);
    for (const engine::Ref<engine::GameObject>& object : objectsToDestroyOnActivate)
        if (object) engine::Destroy(object.Get());
    return true;
}

void NewPlatformUnlock::FillSupplyTruck() {
    // Applies to resource-based scenes and Burger Land; elsewhere there is nothing to fill.
    if (!SceneLoader::isResourceBased || !platform || platform->landType != LandType::BurgerLand)
        return;
    if (auto* truck = engine::FindObjectOfType<ResourceSupplyTruck>(true))
        truck->FillMaxCapacityAfterPlatformUnlock(platform.Get());
}

// With false, used for re-opening at scene start, the platform opens without haptics, truck
// filling or a wallet save.
void NewPlatformUnlock::Activate(bool isPlayerOpened) {
    if (!Open(isPlayerOpened)) return;
    if (!isPlayerOpened) return;
    FillSupplyTruck();
    // The open platform and the wallet that paid for it, in one write.
    SaveManager::I()->SavePurchase();
}

// Has no guard of its own, so callers must test unlocked before they call Activate and then this.
// The spending-exit event is raised here because the collision exit of an opened tile is ignored.
void NewPlatformUnlock::AfterActivation() {
    onPlatformUnlocked.Invoke(platformType);
    onPlatformUnlockedForSpeedBoost.Invoke(platform.Get());
    Score::onSpendingMoneyExit.Invoke();
    Score::I()->ResetElapsedTime();

    if (transform->ChildCount() > 0)
        engine::Tween::ShakeScale(transform->GetChild(0), 0.5f, 0.2f, 10, 90.0f, true);

    if (newAreaText && unlockConfetti) {
        // The text starts 2 units above the confetti and rises to 8 units above the tile within a
        // second. With the tile at height 0 and the confetti at 1, it goes from 3 to 8.
        const engine::Vector3 at = unlockConfetti->transform->Position() + engine::Vector3{0, 2, 0};
        engine::GameObject* text = engine::Instantiate(newAreaText.Get(), at, engine::Quaternion{});
        if (text) {
            // The callback holds a reference that it can test, since the text may be destroyed
            // before the movement ends.
            engine::Ref<engine::GameObject> floating = text;
            engine::Tween::MoveY(text->transform, transform->Position().y + 8.0f, 1.0f)
                .OnComplete([floating] {
                    if (floating) engine::Destroy(floating.Get());
                });
        }
    }
    if (unlockConfetti) unlockConfetti->SetActive(true);
}

// Takes no money and shows no floating text. Unlike the paid route, it raises the unlock events
// before filling the truck and saving.
void NewPlatformUnlock::ActivateWithAd() {
    if (!Open(true)) return;
    onPlatformUnlocked.Invoke(platformType);
    onPlatformUnlockedForSpeedBoost.Invoke(platform.Get());
    Score::onSpendingMoneyExit.Invoke();
    Score::I()->ResetElapsedTime();
    if (transform->ChildCount() > 0)
        engine::Tween::ShakeScale(transform->GetChild(0), 0.5f, 0.2f, 10, 90.0f, true);
    if (unlockConfetti) unlockConfetti->SetActive(true);
    FillSupplyTruck();
    SaveManager::I()->SavePurchase();
}

// Makes the tile payable without opening it: the money text and collider come on and the wall
// goes. Open later switches the text and collider off again. First tutorial platforms get their
// food picture here because Start holds it back while they are locked.
void NewPlatformUnlock::RemoveLock() {
    if (unlockLock) engine::Tween::Scale(unlockLock->transform, 0.0f, 1.0f);
    if (unlockMoneyText) unlockMoneyText->SetActive(true);
    if (unlockCol) unlockCol->SetEnabled(true);
    if (unlockWall) unlockWall->SetActive(false);
    if (unlockLock && rewardedPopup) rewardedPopup->isLockActive = false;
    if (isFirstTutorialPlatforms && canShowNormalButton) AddFoodPicture();
}

void NewPlatformUnlock::SetRewardedPopupShowable() {
    if (rewardedPopup) rewardedPopup->isLockActive = false;
    if (isFirstTutorialPlatforms && canShowNormalButton) AddFoodPicture();
}

void NewPlatformUnlock::AddFoodPicture() {
    if (!priceObj || mainFoodSprite.empty()) return;
    engine::GameObject* picture = engine::GameObject::Create("MainFood", priceObj->transform);
    picture->transform->SetLocalPosition({0, 0, 0});
    picture->transform->SetLocalRotation(engine::Quaternion{});
    picture->transform->SetLocalScale({FoodPictureScale, FoodPictureScale, FoodPictureScale});
    picture->AddComponent<engine::SpriteRenderer>()->sprite = mainFoodSprite;
}

void NewPlatformUnlock::CreateRewardedPopup() {
    if (!platform || !platform->newPlatformUnlockPopupRewardedPrefab || !priceObj) return;
    engine::GameObject* copy =
        engine::Instantiate(platform->newPlatformUnlockPopupRewardedPrefab.Get(),
                            transform->Position(), engine::Quaternion{});
    if (!copy) return;
    copy->transform->SetParent(priceObj->transform);
    copy->transform->SetLocalPosition({0, 0, 0});
    rewardedPopup = copy->GetComponent<RewardedPopUp>();
    if (!rewardedPopup) return;
    // Uses the remaining price, so money drained in an earlier run still counts: 500 with 180
    // already paid asks for 320. It must be set before the popup's Start writes the label.
    rewardedPopup->normalPrice = price;
    if (unlockLock) rewardedPopup->isLockActive = unlockLock->ActiveInHierarchy();
    if (engine::Button* button = rewardedPopup->normalBuyButton)
        button->onClick.AddListener(this, [this] { BuyWithMoneyButton(); });
    if (RewardedAdButtonBase* rewarded = rewardedPopup->rewardedAdBase)
        if (auto* ad = rewarded->GetComponent<PlatformUnlockPopupRewardedButton>())
            ad->platformUnlock = this;
}

void NewPlatformUnlock::BuyWithMoneyButton() {
    Score* wallet = Score::I();
    // The button was enabled for the wallet as it stood when the popup opened.
    if (unlocked || !wallet->CanPay(price)) return;
    // Charging comes before Activate, whose save then records the reduced wallet together with the
    // unlock.
    wallet->DecreaseScore(price);
    Activate(true);
    AfterActivation();
}
