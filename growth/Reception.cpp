/*
 * Runs a platform's reception desk: the player pays off its unlock price by standing in the
 * trigger, then hires waiters row by row for money or through an ad. Awake settles the save name
 * and row count, Start reads the price and hires and builds the rows, and Load, one second later,
 * shows saved hires, spawns their waiters and opens a desk already bought. The shared state is
 * boughtWaiterCount, which is both the number of hires and the index of the next row on sale. A
 * hire raises it first, then updates the rows and hire flags, then saves.
 */
#include "growth/Reception.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "ads/WaiterBuyRewardedButton.h"
#include "core/PricingSettings.h"
#include "core/RemoteConfigUtils.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/service/Platform.h"
#include "growth/WaiterButtonProperties.h"
#include "growth/upgrades/MenuBoardManager.h"
#include "growth/upgrades/ReceptionUpgradeItemHolder.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"
#include "rewards/SpeedBoostManager.h"

namespace {

bool IsPlayer(const engine::Collider* other) {
    return other && other->gameObject->CompareTag("Player");
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject->SetActive(shown);
}

// Takes a component of the object and looks up its Image, so rows and tab buttons can be passed
// alike; an object without one is left unchanged.
void SetSprite(engine::Component* component, const std::string& sprite) {
    if (!component) return;
    if (auto* image = component->GetComponent<engine::Image>()) image->sprite = sprite;
}

void SetOpaque(engine::Image* image) {
    if (image) image->color.a = 1.0f;
}

// Slot 0 is the top row and higher slots lie lower. A negative slot lies above the top: -1 gives
// FirstRowY + RowSpacing.
float RowY(int slot) {
    return Reception::FirstRowY - Reception::RowSpacing * static_cast<float>(slot);
}

}  // namespace

void Reception::Awake() {
    // Key of the saved unlock flag. While it is empty, ReadSavedCount, Save and Load don't touch
    // the save file.
    uniqueName = EnumName(platformType) + "ReceptionUniqueName";
    speedBoostHandle = SpeedBoostManager::onSpeedBoostActivated.Subscribe(
        this, [this] { CheckSpeedBoostFirst(); });
    // Stands when there is no remote config. A configured count is clamped: -1 becomes 0 rows, and
    // a count too high becomes MaxWaiterCount.
    maxWaiterCount = DefaultWaiterCount;
    if (auto options =
            RemoteConfigUtils::GetRemoteJSONValue<WaiterOptionsRemoteConfig>("WaiterOptions")) {
        // Every row needs one of the save manager's hire flags.
        maxWaiterCount = std::clamp(options->waiterCount, 0, MaxWaiterCount);
        if (maxWaiterCount != options->waiterCount)
            engine::Log::Warning("Reception: WaiterOptions asks for " +
                                 std::to_string(options->waiterCount) + " waiters; offering " +
                                 std::to_string(maxWaiterCount));
    }
}

void Reception::Start() {
    if (!pricingSettings) pricingSettings = PricingSettings::For(platformType);
    price = SaveManager::I()->LoadPrice(PriceKey());
    // A stored price of 0 or less counts as none stored. Whether the desk has been bought is told
    // by the uniqueName flag, not by this price.
    if (price <= 0) price = pricingSettings->ReceptionUnlock();
    // Reference for OnTriggerExit, which saves when the price has moved away from it.
    savedPrice = price;
    // Every save of the wallet also holds the hire count and the unlock price.
    SaveManager::I()->onSaving.Subscribe(this, [this] { SaveWithPrice(); });
    ShowPrice();
    waitersSpawned.assign(static_cast<std::size_t>(maxWaiterCount), false);
    // Has to come before the event and the rows, which both depend on the count: with 5 waiters on
    // offer and 2 hired, listeners are told 3.
    ReadSavedCount();
    onWaiterBoughtForSlider.Invoke(maxWaiterCount - boughtWaiterCount, platformType);
    CreateWaiterButtons();
    CreateRewardedPopup();
    Invoke(
        "Load", [this] { Load(); }, 1.0f);
}

void Reception::OnDestroy() {
    // The event belongs to the class, not to this desk, and its handler holds `this`.
    SpeedBoostManager::onSpeedBoostActivated.Unsubscribe(speedBoostHandle);
}

std::string Reception::PriceKey() const {
    return EnumName(platformType) + "Reception";
}

// Judged by the scene object, not by the save, so a bought desk that the scene starts closed reads
// as locked until Load calls Activate.
bool Reception::IsUnlocked() const {
    return receptionSection && receptionSection->ActiveSelf();
}

std::vector<int> Reception::WaiterPrices() const {
    return pricingSettings ? pricingSettings->WaiterPrices() : std::vector<int>{};
}

// Returns false, with the count unchanged, when nothing is saved. The clamp uses MaxWaiterCount,
// not the number on offer, so after the remote count was lowered there can be more hires than
// rows; loops over rows must bound themselves by RowCount.
bool Reception::ReadSavedCount() {
    if (uniqueName.empty()) return false;
    auto saved = engine::SaveFile().TryLoad<int>(BoughtWaiterCountKey());
    if (!saved) return false;
    boughtWaiterCount = std::clamp(*saved, 0, MaxWaiterCount);
    return true;
}

void Reception::ShowPrice() {
    if (priceText) priceText->text = std::to_string(price);
}

void Reception::CreateWaiterButtons() {
    const std::vector<int> prices = WaiterPrices();
    Score* wallet = Score::I();
    for (int i = 0; i < maxWaiterCount; ++i) {
        // The first normalPriceWaiterCount rows can be bought with money; the rest use the
        // template for ad hires.
        const engine::GameObject* rowTemplate =
            (i < normalPriceWaiterCount ? waiterButtonPart : waiterOnlyAdButtonPart).Get();
        if (!rowTemplate) {
            engine::Log::Warning("Reception: " + EnumName(platformType) +
                                 " has no waiter row template");
            // Rows made so far stay in use, which is why later loops go by RowCount and not by
            // maxWaiterCount.
            break;
        }
        engine::GameObject* object = engine::Instantiate(
            rowTemplate, waiterButtonContainer ? waiterButtonContainer->transform : transform);
        auto* row = object ? object->GetComponent<WaiterButtonProperties>() : nullptr;
        if (!row) {
            if (object) engine::Destroy(object);
            engine::Log::Warning(
                "Reception: the waiter row template has no WaiterButtonProperties");
            break;
        }
        if (row->buyButton) {
            // Listeners that came with the template are dropped, leaving this row's own hire,
            // bound to its index.
            row->buyButton->onClick.RemoveAllListeners();
            row->buyButton->onClick.AddListener(this, [this, i] {
                BuyWaiter(i);
                if (waiterBuyAudioSource) waiterBuyAudioSource->Play();
            });
        }
        if (row->buyWithAdButton) {
            // The ad button gets its link back to this desk and its row index here; its price is
            // set later, by CheckPricesToEnableBuyButton.
            auto* ad = row->buyWithAdButton->gameObject->AddComponent<WaiterBuyRewardedButton>();
            ad->reception = this;
            ad->waiterIndex = i;
            ad->spinner = loadingSpinner;
        }
        object->transform->SetLocalScale({1, 1, 1});
        object->transform->SetLocalEulerAngles({0, 0, 0});
        if (auto* rect = object->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({RowX, RowY(i)});
        else
            object->transform->SetLocalPosition({RowX, RowY(i), 0});
        // Rows for ad hires, and rows beyond the price list, keep the template's price texts. The
        // ad label uses the same AdPrice call that BuyWaiterWithAd charges, so the two agree.
        if (i < normalPriceWaiterCount && i < static_cast<int>(prices.size())) {
            const int waiterPrice = prices[static_cast<std::size_t>(i)];
            if (row->waiterPriceText)
                row->waiterPriceText->text = "$" + std::to_string(waiterPrice);
            if (row->waiterPriceWithAdText)
                row->waiterPriceWithAdText->text =
                    "$" + std::to_string(wallet->AdPrice(waiterPrice));
        }
        if (row->waiterName) row->waiterName->text = "Waiter " + std::to_string(i + 1);
        activeWaiterButtons.emplace_back(row);
    }
    // The saved count is already read, so rows hired earlier move out and the rest close up.
    StartRowRelayout();
}

void Reception::CreateRewardedPopup() {
    // No popup when the remote config moves upgrades to the menu board.
    if (auto config = MenuBoardManager::GetRemoteConfig(); config && config->upgradeFromMenuBoard)
        return;
    if (!platform || !platform->receptionPopupRewardedPrefab) return;
    engine::GameObject* popup = engine::Instantiate(platform->receptionPopupRewardedPrefab.Get(),
                                                    transform->Position(), engine::Quaternion{});
    if (!popup) return;
    popup->transform->SetParent(transform);
    popup->transform->SetLocalPosition({0, 0, 0});
    rewardedPopupCollider = popup->GetComponent<engine::Collider>();
    // The popup sells a speed boost, offered only once the player has had one.
    if (rewardedPopupCollider && !SaveManager::I()->LoadFirstBoost(BoostStyle::Speed))
        rewardedPopupCollider->SetEnabled(false);
}

// Answers the boost event by reading the saved flag again, so the popup's collider turns on within
// the scene once the first speed boost is recorded.
void Reception::CheckSpeedBoostFirst() {
    if (rewardedPopupCollider && SaveManager::I()->LoadFirstBoost(BoostStyle::Speed))
        rewardedPopupCollider->SetEnabled(true);
}

void Reception::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    // At a locked desk the camera event and the notice of an open UI wait until the unlock;
    // entering just signals that money is being spent.
    if (IsUnlocked()) {
        onWaiterPanelOpenForCamera.Invoke();
        BoostManager::onOtherUIOpen.Invoke();
    } else {
        Score::onSpendingMoneyStay.Invoke();
    }
    isPlayerColliding = true;
    onWaiterPanelOpen.Invoke(platformType);
    if (buyWaiterUI) {
        buyWaiterUI->SetActive(true);
        engine::Tween::Scale(buyWaiterUI->transform, engine::Vector3{1.1f, 1.1f, 1.1f}, 0.3f);
    }
    // The panel opens on the waiters tab, whichever tab was left open before.
    WaitersTabClick();
    CheckPricesToEnableBuyButton();
    SetOKSprites();
    // Stopped first so that entering twice doesn't leave two checks running.
    StopCoroutine(priceRoutine);
    priceRoutine = StartCoroutine(PriceRecheck());
    AdManager::I()->ShowInterstitialIfCan();
}

// While the price is above 0, a physics step takes a share of it from the wallet, and an empty
// wallet pauses the payment. The step that brings the price to 0 returns as well; the unlock
// happens on the next one.
void Reception::OnTriggerStay(engine::Collider* other) {
    if (!IsPlayer(other) || IsUnlocked()) return;
    Score* wallet = Score::I();
    if (price > 0) {
        if (wallet->score < 1) return;
        price -=
            wallet->DecreaseByTime(engine::Time::fixedDeltaTime, static_cast<float>(price), 0.5f);
        ShowPrice();
        return;
    }
    // Activate has to come before the save: it writes the flag that Save tests before storing the
    // hire count. Showing receptionSection also makes IsUnlocked true, so later steps return at
    // the top.
    Activate();
    SaveManager::I()->SavePurchase();
    onWaiterPanelOpenForCamera.Invoke();
    onReceptionUnlocked.Invoke(platformType);
    Score::onSpendingMoneyExit.Invoke();
    engine::Haptics::Success();
    wallet->ResetElapsedTime();
    FlyUnlockCaption(other);
}

void Reception::FlyUnlockCaption(engine::Collider* player) {
    if (!receptionUnlockedText) return;
    engine::GameObject* caption = engine::Instantiate(
        receptionUnlockedText.Get(), player->transform->Position() + engine::Vector3{0, 2, 0},
        engine::Quaternion{});
    if (!caption) return;
    engine::Ref<engine::GameObject> flying = caption;
    // Rises from 2 units above the player to 8 above the desk over 3 seconds, then removes itself.
    engine::Tween::MoveY(caption->transform, transform->Position().y + 8.0f, 3.0f)
        .OnComplete([flying] {
            if (flying) engine::Destroy(flying.Get());
        });
}

void Reception::OnTriggerExit(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    // Part payments are held in memory until here: a price of 100 paid down to 70 differs from
    // savedPrice and is saved, while just walking through writes nothing.
    if (price != savedPrice) SaveManager::I()->SavePurchase();
    Score::onSpendingMoneyExit.Invoke();
    // The panel is shrunk to nothing but stays active; CloseUI is the path that also switches it
    // off.
    if (buyWaiterUI) engine::Tween::Scale(buyWaiterUI->transform, engine::Vector3{0, 0, 1}, 0.3f);
    isPlayerColliding = false;
    Score::I()->ResetElapsedTime();
    onWaiterPanelCloseForCamera.Invoke();
    BoostManager::onOtherUIClose.Invoke();
    StopCoroutine(priceRoutine);
}

// The wallet can change while the player stands at the desk, so the buttons are checked again each
// second until OnTriggerExit stops the routine.
engine::Routine Reception::PriceRecheck() {
    while (true) {
        CheckPricesToEnableBuyButton();
        co_await engine::WaitForSeconds(1.0);
    }
}

// Rows are sold strictly in order: with 2 hires the next is row 2. The result is -1 when the desk
// is locked, the rows or hire flags are used up, or the row has no price.
int Reception::NextHireableRow() const {
    const int next = boughtWaiterCount;
    if (!IsUnlocked() || next >= RowCount() || next >= MaxWaiterCount) return -1;
    if (next >= static_cast<int>(WaiterPrices().size())) return -1;
    return next;
}

bool Reception::CanHire(int index, const char* how) const {
    // Negative indices are refused here, so the -1 that NextHireableRow returns for "none" can't
    // match in the test below.
    if (index < 0 || index >= static_cast<int>(WaiterPrices().size())) {
        engine::Log::Error("Waiter price is not set on pricing scriptable object");
        return false;
    }
    // Only the next row of an unlocked desk: any other hire could not be saved.
    if (index != NextHireableRow()) {
        engine::Log::Warning(std::string("Reception: ") + how + " of waiter " +
                             std::to_string(index) + " refused on " + EnumName(platformType) +
                             (IsUnlocked() ? "; it is not the next row" : "; the desk is locked"));
        return false;
    }
    return true;
}

void Reception::BuyWaiter(int index) {
    if (!CanHire(index, "hire")) return;
    const int waiterPrice = WaiterPrices()[static_cast<std::size_t>(index)];
    engine::Log::Info("buying waiter for " + std::to_string(waiterPrice));
    Score* wallet = Score::I();
    if (!wallet->CanPay(waiterPrice)) return;
    wallet->DecreaseScore(waiterPrice);
    // Raised before the calls below, which read it as the number hired: going from 2 to 3 marks
    // row 2 as bought and puts row 3 on sale.
    boughtWaiterCount += 1;
    engine::Haptics::Success();
    onWaiterBought.Invoke(platformType);
    CheckPricesToEnableBuyButton();
    // Sets the hire flag, so it must run before SavePurchase.
    BuyWaiterUIChanges();
    SetOKSprites();
    PunchDesk();
    onWaiterBoughtForSlider.Invoke(maxWaiterCount - boughtWaiterCount, platformType);
    // The count, the hire flag and the wallet in one write.
    SaveManager::I()->SavePurchase();
}

void Reception::BuyWaiterWithAd(int index) {
    if (!CanHire(index, "ad hire")) return;
    // Rows with a normal price still cost their AdPrice on top of the ad; rows beyond them take no
    // money.
    if (index < normalPriceWaiterCount) {
        Score* wallet = Score::I();
        wallet->DecreaseScore(wallet->AdPrice(WaiterPrices()[static_cast<std::size_t>(index)]));
    }
    boughtWaiterCount += 1;
    engine::Haptics::Success();
    BuyWaiterUIChanges();
    onWaiterBought.Invoke(platformType);
    PunchDesk();
    CheckPricesToEnableBuyButton();
    SetOKSprites();
    onWaiterBoughtForSlider.Invoke(maxWaiterCount - boughtWaiterCount, platformType);
    // The count, the hire flag and the wallet in one write.
    SaveManager::I()->SavePurchase();
}

void Reception::PunchDesk() {
    if (!receptionTable) return;
    engine::Tween::PunchScale(receptionTable->transform,
                              receptionTable->transform->LocalScale() * 0.2f, 0.25f, 10, 1.0f);
}

// Shows hire buttons on the next row alone; when NextHireableRow gives -1 no index matches and
// they are hidden on all rows. Buttons are also enabled or disabled by what the wallet can pay.
void Reception::CheckPricesToEnableBuyButton() {
    const std::vector<int> prices = WaiterPrices();
    Score* wallet = Score::I();
    const int next = NextHireableRow();
    for (int i = 0; i < RowCount(); ++i) {
        WaiterButtonProperties* row = activeWaiterButtons[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        const bool hasPrice = i < static_cast<int>(prices.size());
        // A row without a price gets 0, which must not pass as affordable, so hasPrice is tested
        // along with CanPay.
        const int waiterPrice = hasPrice ? prices[static_cast<std::size_t>(i)] : 0;
        if (row->buyButton) {
            row->buyButton->interactable = hasPrice && wallet->CanPay(waiterPrice);
            SetShown(row->buyButton.Get(), i == next && i < normalPriceWaiterCount);
        }
        if (row->buyWithAdButton) {
            if (auto* ad = row->buyWithAdButton->GetComponent<WaiterBuyRewardedButton>()) {
                // 0 marks a hire that costs the ad alone, matching what BuyWaiterWithAd charges.
                ad->price = i < normalPriceWaiterCount ? wallet->AdPrice(waiterPrice) : 0;
                ad->SetButtonInteractable();
            }
            SetShown(row->buyWithAdButton.Get(), i == next);
        }
    }
    if (!upgradePanel) return;
    // The upgrade tab's items are refreshed by the same check, so they keep step while the panel
    // is open.
    for (engine::Transform* child : upgradePanel->transform->Children())
        for (auto* holder : child->gameObject->GetComponents<ReceptionUpgradeItemHolder>())
            holder->SetProperties();
}

void Reception::SetOKSprites() {
    // Rows below the count carry the mark: with 2 hires, rows 0 and 1.
    for (int i = 0; i < RowCount(); ++i)
        if (WaiterButtonProperties* row = activeWaiterButtons[static_cast<std::size_t>(i)].Get())
            if (row->okButton) row->okButton->SetActive(i < boughtWaiterCount);
}

// Mirror of UpgradesTabClick: panels, sprites and text colors have to be switched together in
// both.
void Reception::WaitersTabClick() {
    if (waitersPanel) waitersPanel->SetActive(true);
    if (upgradePanel) upgradePanel->SetActive(false);
    SetSprite(upgradeTabButton.Get(), tabDeactiveSprite);
    SetSprite(waitersTabButton.Get(), tabActiveSprite);
    if (upgradeTabText) upgradeTabText->color = tabButtonInactiveTextColor;
    if (waitersTabText) waitersTabText->color = ActiveTabTextColor;
}

void Reception::UpgradesTabClick() {
    if (upgradePanel) upgradePanel->SetActive(true);
    if (waitersPanel) waitersPanel->SetActive(false);
    SetSprite(upgradeTabButton.Get(), tabActiveSprite);
    SetSprite(waitersTabButton.Get(), tabDeactiveSprite);
    if (upgradeTabText) upgradeTabText->color = ActiveTabTextColor;
    if (waitersTabText) waitersTabText->color = tabButtonInactiveTextColor;
}

void Reception::CloseUI() {
    onWaiterPanelCloseForCamera.Invoke();
    if (!buyWaiterUI) return;
    // Held by reference and tested again after the 0.5 seconds, when the panel may be gone.
    engine::Ref<engine::GameObject> panel = buyWaiterUI;
    engine::Tween::Scale(buyWaiterUI->transform, engine::Vector3{0, 0, 1}, 0.5f)
        .OnComplete([panel] {
            if (panel) panel->SetActive(false);
        });
}

void Reception::Activate() {
    if (unlockSection) unlockSection->SetActive(false);
    if (receptionSection) receptionSection->SetActive(true);
    // OnTriggerEnter skipped this event at the locked desk, so a player already standing here
    // triggers it now. On a load with nobody at the desk it isn't raised.
    if (isPlayerColliding) BoostManager::onOtherUIOpen.Invoke();
    for (const auto& object : objectsToDestroyOnActivate)
        if (object) engine::Destroy(object.Get());
    objectsToDestroyOnActivate.clear();
    engine::SaveFile().Save(uniqueName, true);
}

void Reception::Save() {
    // Hires are stored just for a desk whose unlock has been saved.
    if (uniqueName.empty() || !engine::SaveFile().Load<bool>(uniqueName, false)) return;
    engine::SaveFile().Save(BoughtWaiterCountKey(), boughtWaiterCount);
}

void Reception::Load() {
    // No saved count means no hires to show, but the desk may still have been bought, so the
    // unlock flag is checked separately below.
    if (ReadSavedCount()) {
        BuyWaiterUIChanges();
        // Activate comes last, so at a desk the scene starts closed this check still finds it
        // locked and hides the hire buttons; the check on the player's next entry shows them.
        CheckPricesToEnableBuyButton();
        SetOKSprites();
        WaiterUIChangeOnStart();
        LoadWaiters();
    }
    if (!uniqueName.empty() && engine::SaveFile().Load<bool>(uniqueName, false)) Activate();
}

void Reception::LoadWaiters() {
    if (!platform) return;
    // One waiter per saved hire, going by the count and not by the rows, so hires beyond the rows
    // on offer still appear.
    for (int i = 0; i < boughtWaiterCount; ++i) platform->SpawnWaiter(platformType);
}

void Reception::WaiterUIChangeOnStart() {
    // Bounded by both numbers, since the saved count can exceed the rows built.
    for (int i = 0; i < std::min(boughtWaiterCount, RowCount()); ++i) {
        WaiterButtonProperties* row = activeWaiterButtons[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        SetSprite(row, boughtSprite);
        SetOpaque(row->waiterImage.Get());
    }
}

// Brings rows and hire flags into line with boughtWaiterCount, after a hire as well as after a
// load. Rows handled before are skipped through waitersSpawned, which records rows marked as
// bought here and spawns nothing. Going from 2 hires to 3 therefore changes row 2 alone.
void Reception::BuyWaiterUIChanges() {
    const int rows = std::min(RowCount(), static_cast<int>(waitersSpawned.size()));
    auto& flags = SaveManager::I()->unlockedWaiters[platformType];
    for (int k = 0; k < std::min(boughtWaiterCount, rows); ++k) {
        if (waitersSpawned[static_cast<std::size_t>(k)]) continue;
        WaiterButtonProperties* row = activeWaiterButtons[static_cast<std::size_t>(k)].Get();
        // Index of the newest hire that has a row; its mark is shown here, and SetOKSprites covers
        // the others.
        const int last = std::min(boughtWaiterCount, rows) - 1;
        if (WaiterButtonProperties* lastRow =
                activeWaiterButtons[static_cast<std::size_t>(last)].Get())
            if (lastRow->okButton) lastRow->okButton->SetActive(true);
        // Set even when the row object is gone, since the save depends on the flag and not on the
        // row.
        if (k < MaxWaiterCount) flags[static_cast<std::size_t>(k)] = true;
        if (row) {
            SetOpaque(row->waiterImage.Get());
            SetShown(row->buyButton.Get(), false);
            SetShown(row->buyWithAdButton.Get(), false);
            SetSprite(row, boughtSprite);
        }
        waitersSpawned[static_cast<std::size_t>(k)] = true;
    }
    StartRowRelayout();
}

void Reception::StartRowRelayout() {
    // A second hire during the animation restarts it with the new count, so two routines don't
    // move the same rows.
    StopCoroutine(relayoutRoutine);
    relayoutRoutine = StartCoroutine(RowRelayout());
}

// Hired rows are faded and moved away one after another, then the remaining rows close the gap.
// The wait is 0.25 seconds per hired row, so with 3 hires the others start to move after about
// 0.75 seconds.
engine::Routine Reception::RowRelayout() {
    for (int i = 0; i < RowCount(); ++i) {
        WaiterButtonProperties* row = activeWaiterButtons[static_cast<std::size_t>(i)].Get();
        if (!row || !row->GetComponent<engine::RectTransform>() || i >= boughtWaiterCount) continue;
        // The fade covers images on the row's direct children, not on the row itself.
        for (engine::Transform* child : row->transform->Children())
            if (auto* image = child->gameObject->GetComponent<engine::Image>())
                engine::Tween::Fade(image, 0.0f, 0.25f);
        co_await engine::WaitForSeconds(0.25);
        // The row may have gone while the routine waited.
        row = activeWaiterButtons[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        engine::Ref<engine::GameObject> hidden = row->gameObject;
        engine::Tween::MoveLocalY(row->transform, 2000.0f, 0.3f).OnComplete([hidden] {
            if (hidden) hidden->SetActive(false);
        });
    }
    // Slots are counted from the first row not hired: with 2 hires, row 2 moves to slot 0 and row
    // 3 to slot 1.
    for (int i = 0; i < RowCount(); ++i)
        if (WaiterButtonProperties* row = activeWaiterButtons[static_cast<std::size_t>(i)].Get())
            engine::Tween::MoveLocal(row->transform, {RowX, RowY(i - boughtWaiterCount), 0}, 0.25f);
}

// On mobile platforms a paused app can be ended without a quit call, so the state is stored here
// too.
void Reception::OnApplicationPause(bool paused) {
    if (paused) SaveWithPrice();
}

void Reception::OnApplicationQuit() {
    SaveWithPrice();
}

void Reception::SaveWithPrice() {
    Save();
    SaveManager::I()->SavePrice(PriceKey(), price);
    // Brings the reference up to date, so leaving the trigger doesn't save the same price again.
    savedPrice = price;
}
