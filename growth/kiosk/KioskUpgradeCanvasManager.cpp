/*
 * Opens, fills and closes the upgrade panel shared by the kiosks, and carries out the upgrades.
 * SetKioskProperties switches the rings off, turns on the close-up camera and starts the opening
 * tweens, then hands over to SetProperties, which fills in texts and buttons and runs again after
 * an upgrade. Both kinds of upgrade meet in Upgrade. Closing has two stages:
 * QuitUpgradePanelButton plays the tweens, and ClosePanel then puts the scene back so that the
 * next opening starts from the same state.
 */
#include "growth/kiosk/KioskUpgradeCanvasManager.h"

#include "ads/KioskUpgradeRewardedButton.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "growth/kiosk/KioskIndicator.h"
#include "platform/render/Camera.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

engine::GameObject* KioskUpgradeCanvasManager::CameraFor(KioskStyle style) const {
    switch (style) {
        case KioskStyle::Hotdog:
            return hotdogCamera.Get();
        case KioskStyle::Donut:
            return donutCamera.Get();
        case KioskStyle::Icecream:
            return icecreamCamera.Get();
    }
    return nullptr;
}

void KioskUpgradeCanvasManager::SetKioskProperties(const std::shared_ptr<KioskSettings>& kSettings,
                                                   engine::GameObject* kioskObj,
                                                   KioskIndicator* kIndicator) {
    if (!kSettings) return;
    // Hidden until SetProperties has compared the price with the player's money.
    if (upgradeWithAdButton) upgradeWithAdButton->gameObject->SetActive(false);
    activeKioskObj = kioskObj;
    currentIndicator = kIndicator;
    isMaskActive = true;
    closing = false;
    // An inactive ring gets no FixedUpdate but keeps its timePass, so its minute resumes where it
    // stopped once ClosePanel turns it on again.
    for (const auto& ring : kioskIndicators) SetActive(ring.Get(), false);

    activeCamera = CameraFor(kSettings->kioskStyle);
    SetActive(activeCamera.Get(), true);

    if (kioskMaskPanel) {
        // A tween left over from before would work against the opening one on the same size.
        engine::Tween::Kill(kioskMaskPanel.Get());
        kioskMaskPanel->SetSizeDelta({0.0f, 0.0f});
        kioskMaskPanel->gameObject->SetActive(true);
        engine::Tween::SizeDelta(kioskMaskPanel.Get(), MaskOpenSize, 0.6f);
    }
    for (const auto& ref : uiElements) {
        engine::RectTransform* element = ref.Get();
        if (!element) continue;
        engine::Tween::Kill(element->gameObject);
        element->transform->SetLocalScale({0.0f, 0.0f, 0.0f});
        element->gameObject->SetActive(true);
        // Read before the element is moved, since it is the target of the fly-in. Later openings
        // do not overwrite the stored value, because try_emplace keeps the first one.
        const engine::Vector2 home = element->AnchoredPosition();
        uiPositions.try_emplace(element, home);
        element->transform->SetLocalScale({0.0f, 0.0f, 0.0f});
        element->transform->SetLocalPosition({0.0f, 0.0f, 0.0f});
        // Both tweens start together; the scale ends after 0.4 s and the move after 0.6 s. The
        // target is what lets Tween::Kill on the game object find this sequence later.
        engine::Sequence::Create()
            .Append(engine::Tween::AnchorPos(element, home, 0.6f))
            .Join(engine::Tween::Scale(element->transform, engine::Vector3{1.0f, 1.0f, 0.0f}, 0.4f))
            .SetTarget(element->gameObject);
    }
    SetProperties(kSettings, kioskObj);
}

void KioskUpgradeCanvasManager::SetProperties(const std::shared_ptr<KioskSettings>& kSettings,
                                              engine::GameObject* kioskObj) {
    if (!kSettings) return;
    if (rewardedButtonManager) {
        rewardedButtonManager->kSettings = kSettings;
        rewardedButtonManager->kioskObj = kioskObj;
    }
    // The saved level is the authority here: it overwrites currentLevel, from which Upgrade then
    // takes its price.
    const int level = UpgradeManager::I()->GetKioskLevel(kSettings->kioskStyle);
    kSettings->currentLevel = level;

    if (kioskNameText) {
        kioskNameText->text = kSettings->kioskName;
        kioskNameText->color = kioskNameEnabledColor;
    }
    if (kioskMoneyPerMinuteText)
        kioskMoneyPerMinuteText->text =
            std::to_string(kSettings->GetUpgrade(level).moneyPerMinute) + "/ min";
    // Levels count from 0 but are shown from 1, so level 0 reads "Lvl 1".
    if (levelBarText) levelBarText->text = "Lvl " + std::to_string(level + 1);
    if (levelBarFill) levelBarFill->SetFillAmount(kSettings->LevelFill(level));
    if (kioskIdentityImage) kioskIdentityImage->sprite = kioskIdentityEnabledSprite;

    const int upgradePrice = kSettings->GetUpgrade(level).price;
    // The last row has no next level to sell. With three rows, levels 0 and 1 show a price and
    // level 2 shows "Max".
    if (kSettings->IsAtLastLevel(level)) {
        if (kioskPriceText) kioskPriceText->text = "Max";
        if (upgradeButton) upgradeButton->interactable = false;
        if (upgradeWithAdButton) upgradeWithAdButton->gameObject->SetActive(false);
        return;
    }
    const bool affordable = Score::I()->CanPay(upgradePrice);
    // The ad is offered only to a player who cannot pay the price.
    if (upgradeWithAdButton) upgradeWithAdButton->gameObject->SetActive(!affordable);
    if (kioskPriceText) kioskPriceText->text = std::to_string(upgradePrice);
    if (wasPriceText) wasPriceText->text = "(was $" + std::to_string(upgradePrice) + ")";
    if (upgradeButton) {
        upgradeButton->interactable = Score::I()->score >= upgradePrice;
        // This runs for each kiosk opened and after each upgrade. Without the removal, listeners
        // would pile up and one click would buy several times, also for kiosks opened earlier.
        upgradeButton->onClick.RemoveAllListeners();
        // The listener outlives this call, so it holds a Ref to the object instead of the raw
        // pointer.
        engine::Ref<engine::GameObject> object(kioskObj);
        upgradeButton->onClick.AddListener(
            this, [this, kSettings, object] { UpgradeKiosk(kSettings, object.Get()); });
    }
}

void KioskUpgradeCanvasManager::UpgradeKiosk(const std::shared_ptr<KioskSettings>& kSettings,
                                             engine::GameObject* kioskObj) {
    Upgrade(kSettings, kioskObj, true);
}

void KioskUpgradeCanvasManager::UpgradeKioskWithAdButton(
    const std::shared_ptr<KioskSettings>& kSettings, engine::GameObject* kioskObj) {
    // Takes the same path as a money upgrade, but the wallet neither blocks it nor is charged.
    Upgrade(kSettings, kioskObj, false);
}

void KioskUpgradeCanvasManager::Upgrade(const std::shared_ptr<KioskSettings>& kSettings,
                                        engine::GameObject* kioskObj, bool withMoney) {
    if (!kSettings) return;
    // A saved level at or past the table's last row has nothing left to sell.
    if (kSettings->IsAtLastLevel(kSettings->currentLevel)) return;
    // The row of the current level holds the price of leaving it, so this must be read before the
    // level is raised.
    const int upgradePrice = kSettings->GetUpgrade(kSettings->currentLevel).price;
    Score* wallet = Score::I();
    if (upgradeWithAdButton)
        upgradeWithAdButton->gameObject->SetActive(!wallet->CanPay(upgradePrice));
    // Comes before the event, so listeners do not hear of an upgrade that is refused.
    if (withMoney && !wallet->CanPay(upgradePrice)) return;
    onKioskUpgraded.Invoke(kSettings->kioskStyle);
    if (withMoney) wallet->DecreaseScore(upgradePrice);
    ++kSettings->currentLevel;
    // Must come before SetProperties, which reads the level back from UpgradeManager and would
    // otherwise undo the raise in currentLevel.
    UpgradeManager::I()->SaveKioskLevel(kSettings->kioskStyle, kSettings->currentLevel);
    SaveManager::I()->SavePurchase();

    // SetProperties sets the bar straight to its new value, so the old one is kept, put back and
    // animated from. With five rows, going from level 1 to 2 moves the bar from 0.25 to 0.5 in one
    // second.
    const float fillBefore = levelBarFill ? levelBarFill->FillAmount() : 0.0f;
    SetProperties(kSettings, kioskObj);
    if (levelBarFill) {
        const float fillAfter = levelBarFill->FillAmount();
        levelBarFill->SetFillAmount(fillBefore);
        engine::Tween::FillAmount(levelBarFill.Get(), fillAfter, 1.0f);
    }
    if (kioskObj) {
        engine::Transform* ring = kioskObj->transform;
        engine::Sequence::Create()
            .Append(engine::Tween::ScaleY(ring, 1.2f, 0.13f))
            .Append(engine::Tween::ScaleY(ring, 1.0f, 0.25f))
            .SetTarget(kioskObj);
    }
}

void KioskUpgradeCanvasManager::QuitUpgradePanelButton() {
    // A second press while closing would restart the tweens and store a half-faded colour as
    // oldMaskColor.
    if (!isMaskActive || closing) return;
    closing = true;
    if (kioskMaskPanel) engine::Tween::SizeDelta(kioskMaskPanel.Get(), {0.0f, 0.0f}, 0.5f);
    // Taken before the fade, which changes the colour's alpha, so that ClosePanel can restore it.
    if (kioskMaskBlackBackground) oldMaskColor = kioskMaskBlackBackground->color;
    for (const auto& ref : uiElements) {
        engine::RectTransform* element = ref.Get();
        if (!element) continue;
        engine::Tween::Kill(element->gameObject);
        engine::Ref<engine::GameObject> object(element->gameObject);
        engine::Sequence::Create()
            .Append(engine::Tween::AnchorPos(element, {0.0f, 0.0f}, 0.5f))
            .Join(engine::Tween::Scale(element->transform, engine::Vector3{0.0f, 0.0f, 0.0f}, 0.4f))
            .OnComplete([object] {
                if (object) object->SetActive(false);
            })
            .SetTarget(element->gameObject);
    }
    // The end of the fade triggers the clean-up, 0.5 s being also the length of the longest
    // element tween. Without a background there is nothing to wait for and the panel closes at
    // once.
    if (kioskMaskBlackBackground)
        engine::Tween::Fade(kioskMaskBlackBackground.Get(), 0.0f, 0.5f).OnComplete([this] {
            ClosePanel();
        });
    else
        ClosePanel();
}

void KioskUpgradeCanvasManager::ClosePanel() {
    isMaskActive = false;
    closing = false;
    if (engine::GameObject* close = activeCamera.Get()) {
        // The map camera takes over the close-up's position before that camera goes off, so the
        // view carries on from the same place.
        if (mapCamera) mapCamera->transform->SetPosition(close->transform->Position());
        close->SetActive(false);
    }
    if (kioskMaskBlackBackground) {
        kioskMaskBlackBackground->color = oldMaskColor;
        if (auto* rect =
                kioskMaskBlackBackground->gameObject->GetComponent<engine::RectTransform>())
            rect->SetSizeDelta(MaskRestSize);
    }
    for (const auto& ref : uiElements) {
        engine::RectTransform* element = ref.Get();
        if (!element) continue;
        // Stops a sequence that may not have finished, which could still move the element after it
        // is put back.
        engine::Tween::Kill(element->gameObject);
        auto home = uiPositions.find(element);
        // The next opening reads its target from the element's position, so leaving it collapsed
        // at the centre would make it fly in to the wrong place.
        if (home != uiPositions.end())
            element->transform->SetLocalPosition({home->second.x, home->second.y, 0.0f});
        element->transform->SetLocalScale({1.0f, 1.0f, 0.0f});
        element->gameObject->SetActive(false);
    }
    for (const auto& ring : kioskIndicators) SetActive(ring.Get(), true);
    if (kioskMaskPanel) kioskMaskPanel->gameObject->SetActive(false);
    if (KioskIndicator* ring = currentIndicator.Get()) {
        // Lets the ring accept taps again; the refresh then shows the income of a level bought in
        // the panel.
        ring->isShowingThis = false;
        ring->RefreshMoneyText();
    }
}

void KioskUpgradeCanvasManager::MaskFollowKiosk(engine::GameObject* kioskObj) {
    engine::Camera* camera = engine::Camera::main();
    if (!kioskObj || !maskParent || !camera) return;
    // The point lies 3 world units above the object's own position.
    const engine::Vector3 screen =
        camera->WorldToScreenPoint(kioskObj->transform->Position() + engine::Vector3{0, 3, 0});
    maskParent->transform->SetPosition({screen.x, screen.y, 0.0f});
}

void KioskUpgradeCanvasManager::Update() {
    // isMaskActive stays set until ClosePanel, so the mask also follows the kiosk during the
    // closing tweens.
    if (isMaskActive && activeKioskObj) MaskFollowKiosk(activeKioskObj.Get());
}
