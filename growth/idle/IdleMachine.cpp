/*
 * Accumulates money units over time and pays them out while the player stands in the trigger.
 * FixedUpdate fills the machine while the player is away and OnTriggerStay takes over during a
 * visit; both go through Produce and share its timer. The saved level selects limit and interval
 * from the upgrade table, and without a saved level the scene defaults apply. Buy raises and saves
 * the level, then redraws the panel, whose rendering reads the save again.
 */
#include "growth/idle/IdleMachine.h"

#include <algorithm>
#include <cmath>

#include "ads/AdManager.h"
#include "ads/IdleMachineUpgradeRewardedButton.h"
#include "core/MoneyType.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/TimeUtils.h"
#include "core/UIManager.h"
#include "core/service/Platform.h"
#include "growth/idle/IdleMachineUpgrades.h"
#include "growth/idle/IdleMoneySpawner.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/audio/SoundManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BoostManager.h"

namespace {

bool IsPlayer(const engine::Collider* other) {
    return other && other->gameObject->CompareTag("Player");
}

}  // namespace

const std::string& IdleMachine::SaveKey() const {
    return gameObject->name;
}

int IdleMachine::RowCount() const {
    return upgrades ? upgrades->RowCount() : 0;
}

PlatformType IdleMachine::Type() const {
    return platform ? platform->platformType : PlatformType::Burger;
}

int IdleMachine::SavedLevel() const {
    // The clamp covers a table that is shorter than the save: a saved 7 with 5 rows loads as 5. A
    // missing key reads as 0.
    return std::clamp(engine::SaveFile().Load<int>(SaveKey(), 0), 0, RowCount());
}

void IdleMachine::Start() {
    platform = GetComponentInParent<Platform>();
    if (innerMachine) {
        startScale = innerMachine->transform->LocalScale();
        startPos = innerMachine->transform->Position();
    }
    tutorial = Tutorial::I();
    isPlayerNear = false;
    maxValue = defaultMaxValue;
    speedRate = defaultSpeedRate;
    LoadLevel();
    SetProperties();
    CreateUpgradePanel();
    // The check must come before the Save below. In the other order a first start would count as a
    // return, and onIdleMachineUnlocked would not be raised.
    if (engine::SaveFile().KeyExists(UnlockedKey()))
        OfflineEarnings();
    else
        onIdleMachineUnlocked.Invoke(Type());
    engine::SaveFile().Save(UnlockedKey(), true);
}

void IdleMachine::LoadLevel() {
    if (!engine::SaveFile().KeyExists(SaveKey())) return;
    level = SavedLevel();
    maxValue = GetMaxLimit();
    speedRate = GetSpeedRate();
}

int IdleMachine::GetMaxLimit() const {
    // Row level - 1 holds the values reached by the last upgrade, while UpgradeCost reads row
    // `level` for the next one. At level 3 the limit comes from row 2 and the price from row 3.
    return upgrades ? upgrades->GetLimit(level - 1) : 0;
}

float IdleMachine::GetSpeedRate() const {
    return upgrades ? upgrades->GetSpeedRate(level - 1) : 0.0f;
}

int IdleMachine::UpgradeCost() const {
    return upgrades ? upgrades->GetUpgradeCost(level) : 0;
}

void IdleMachine::ApplyLevel() {
    // The presence of the key decides, not the level: until a first upgrade is saved, the machine
    // runs on its scene defaults.
    if (engine::SaveFile().KeyExists(SaveKey())) {
        maxValue = GetMaxLimit();
        speedRate = GetSpeedRate();
    } else {
        maxValue = defaultMaxValue;
        speedRate = defaultSpeedRate;
    }
}

void IdleMachine::ShowValue() {
    if (valueText)
        valueText->text = std::to_string(currentValue) + " / " + std::to_string(maxValue);
}

void IdleMachine::ShowEmpty() {
    if (valueText) valueText->text = "0 / " + std::to_string(maxValue);
}

void IdleMachine::CreateUpgradePanel() {
    if (upgradeButton) upgradeButton->onClick.AddListener(this, [this] { Upgrade(); });
}

void IdleMachine::RenderPanel(bool opening) {
    Score* wallet = Score::I();
    const int cost = UpgradeCost();
    const int adCost = wallet->AdPrice(cost);
    if (upgradeCostText) upgradeCostText->text = "$" + std::to_string(cost);
    if (machineLevelText) machineLevelText->text = "Level " + std::to_string(level + 1);
    if (upgradeWithAdCostText) upgradeWithAdCostText->text = "$" + std::to_string(adCost);
    if (idleRewardedButtonManager) idleRewardedButtonManager->price = adCost;
    if (upgradeWithAdButton) {
        if (auto* ad = upgradeWithAdButton->GetComponent<RewardedAdButtonBase>())
            ad->price = adCost;
        upgradeWithAdButton->gameObject->SetActive(true);
    }
    // Only an opening panel takes the button's state from the wallet. The max level branch has to
    // follow, since it switches the button off whatever the wallet holds.
    if (opening && upgradeButton) upgradeButton->interactable = wallet->CanPay(cost);
    // Overwrites the texts set above, which past the last row would be wrong: with 5 rows, level 5
    // would show "$0" and "Level 6".
    if (IsAtMaxLevel()) {
        if (upgradeButton) {
            upgradeButton->interactable = false;
            if (auto* rect = upgradeButton->GetComponent<engine::RectTransform>())
                rect->SetAnchoredPosition({rect->AnchoredPosition().x, MaxedButtonY});
        }
        if (upgradeCostText) upgradeCostText->text = "Max Level";
        if (machineLevelText) machineLevelText->text = "Max Level";
        if (upgradeWithAdButton) upgradeWithAdButton->gameObject->SetActive(false);
    }
    ApplyLevel();
    ShowValue();
    if (opening && idleRewardedButtonManager && engine::SaveFile().KeyExists(SaveKey()))
        idleRewardedButtonManager->SetButtonInteractable();
}

void IdleMachine::OpenUpgradePanel() {
    BoostManager::onOtherUIOpen.Invoke();
    if (upgradePanel) upgradePanel->SetActive(true);
    RenderPanel(true);
}

void IdleMachine::CloseUpgradePanel() {
    SoundManager::onButtonCloseClick.Invoke();
    if (upgradePanel) upgradePanel->SetActive(false);
    BoostManager::onOtherUIClose.Invoke();
}

bool IdleMachine::CanProduce() {
    // A zero, negative or NaN interval would pass the time test in Produce on every physics step,
    // and OfflineEarnings divides by it. The warning is given once, until Buy clears
    // intervalReported.
    if (speedRate > 0.0f && std::isfinite(speedRate)) return true;
    if (!intervalReported) {
        intervalReported = true;
        engine::Log::Warning("IdleMachine " + SaveKey() + ": interval " +
                             std::to_string(speedRate) + " s produces nothing");
    }
    return false;
}

bool IdleMachine::Produce() {
    if (!CanProduce()) return false;
    timePass += engine::Time::fixedDeltaTime;
    if (timePass < speedRate) return false;
    currentValue += 1;
    ShowValue();
    // Starting again from zero drops any overshoot, so an interval rounds up to whole physics
    // steps: 0.05 s with 0.02 s steps yields a unit every 0.06 s.
    timePass = 0.0f;
    return true;
}

void IdleMachine::FixedUpdate() {
    if (!isPlayerNear) IncreaseGold();
}

void IdleMachine::IncreaseGold() {
    // A full machine stops its timer too. The assignment also brings down a value that is above
    // the limit, such as a scene value of 15 with a limit of 10.
    if (currentValue >= maxValue) {
        currentValue = maxValue;
        ShowValue();
        return;
    }
    Produce();
}

void IdleMachine::OfflineEarnings() {
    const int seconds = TimeUtils::I()->OfflineTimeSeconds();
    if (seconds <= 0) return;
    if (engine::SaveFile().KeyExists(SaveKey())) {
        level = SavedLevel();
        maxValue = GetMaxLimit();
        speedRate = GetSpeedRate();
    } else {
        maxValue = defaultMaxValue;
        speedRate = defaultSpeedRate;
    }
    if (!CanProduce()) return;
    // In double and within the room left, so a long absence cannot overflow.
    const double room = std::max(0.0, static_cast<double>(maxValue) - currentValue);
    // An hour at 2 s per unit makes 1800 units, but a machine holding 4 of 10 gains only 6. A
    // started unit is dropped.
    const double units = std::min(std::floor(static_cast<double>(seconds) / speedRate), room);
    currentValue += static_cast<int>(units);
}

void IdleMachine::OnApplicationPause(bool paused) {
    if (paused) OfflineEarnings();
}

void IdleMachine::Bounce(float scale, float height, bool remember) {
    if (!innerMachine) return;
    engine::Transform* visual = innerMachine->transform;
    engine::Sequence bounce = engine::Sequence::Create();
    // Each Join runs beside the Append before it: 0.1 s out, then 0.2 s back. `height` is a factor
    // on the world y, so at y = 2 a height of 1.15 peaks at 2.3, and at y = 0 only the scale
    // changes. Targets come from the values stored in Start, so repeated bounces do not drift.
    bounce.Append(engine::Tween::Scale(visual, startScale.z * scale, 0.1f))
        .Join(engine::Tween::MoveY(visual, startPos.y * height, 0.1f))
        .Append(engine::Tween::Scale(visual, startScale.z, 0.2f))
        .Join(engine::Tween::MoveY(visual, startPos.y, 0.2f))
        .SetTarget(visual);
    if (remember) collectSequence = bounce;
}

void IdleMachine::CollectGold() {
    // The payout has to read currentValue before it is cleared below.
    if (idleMoneySpawner) idleMoneySpawner->CollectMoney(currentValue);
    engine::Haptics::Light();
    ShowEmpty();
    currentValue = 0;
    Bounce(1.05f, 1.15f, true);
}

void IdleMachine::CollectGoldWhileStay() {
    ShowEmpty();
    currentValue = 0;
    // Goes straight to the UIManager instead of through idleMoneySpawner, so a single unit brings
    // neither the particle nor the player's popup.
    UIManager::I()->MoneyAnimation(1, transform->Position() + engine::Vector3{0, 2, 0},
                                   MoneyType::DOLLAR);
    // The payout bounce on entering is the remembered one; while it plays, a second bounce would
    // pull at the same transform.
    if (!collectSequence.IsPlaying()) Bounce(1.03f, 1.1f, false);
}

void IdleMachine::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    AdManager::I()->ShowInterstitialIfCan();
    if (tutorial && tutorial->idleMachineArrow) engine::Destroy(tutorial->idleMachineArrow.Get());
    isPlayerNear = true;
    upgradePanelOpened = false;
    CollectGold();
    onIdleMachineMoneyCollected.Invoke(Type());
    if (repeatedMoneySpawner) repeatedMoneySpawner->SetActive(false);
}

void IdleMachine::OnTriggerStay(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    timePassForUpgradePanel += engine::Time::fixedDeltaTime;
    if (timePassForUpgradePanel >= upgradePanelOpenTime && !upgradePanelOpened) {
        upgradePanelOpened = true;
        OpenUpgradePanel();
    }
    // FixedUpdate stops producing while isPlayerNear is set, so the shared timer is not advanced
    // twice per step.
    if (isPlayerNear && Produce()) CollectGoldWhileStay();
}

void IdleMachine::OnTriggerExit(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    isPlayerNear = false;
    // Hidden directly rather than through CloseUpgradePanel, so walking away plays no close click.
    // The close event below is raised even if the panel did not open.
    if (upgradePanel) upgradePanel->SetActive(false);
    timePassForUpgradePanel = 0.0f;
    if (repeatedMoneySpawner) repeatedMoneySpawner->SetActive(true);
    BoostManager::onOtherUIClose.Invoke();
}

// Pays for row `level` and then moves onto it: from level 0 the price is row 0's, and level 1 then
// takes its limit and interval from row 0. At the last level, or when the wallet cannot pay,
// nothing changes.
void IdleMachine::Buy(bool withAd) {
    // Past the table a level would read as limit 0 and price 0.
    if (IsAtMaxLevel()) return;
    Score* wallet = Score::I();
    const int cost = withAd ? wallet->AdPrice(UpgradeCost()) : UpgradeCost();
    if (!wallet->CanPay(cost)) return;
    wallet->DecreaseScore(cost);
    level += 1;
    onIdleMachineUpgraded.Invoke(Type(), level);
    level = std::min(level, RowCount());
    // Must be saved before OpenUpgradePanel below, because ApplyLevel looks for this key;
    // otherwise the first upgrade would fall back to the scene defaults.
    engine::SaveFile().Save(SaveKey(), level);
    SaveManager::I()->SavePurchase();
    maxValue = GetMaxLimit();
    speedRate = GetSpeedRate();
    // The new interval may earn a warning of its own.
    intervalReported = false;
    ShowEmpty();
    if (upgradeParticle) upgradeParticle->SetActive(true);
    OpenUpgradePanel();
}
