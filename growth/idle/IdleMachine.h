#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

class IdleMachineUpgrades;
class IdleMachineUpgradeRewardedButton;
class IdleMoneySpawner;
class Platform;
class Tutorial;
namespace engine {
class Button;
class Text;
}  // namespace engine

// A foosball table or arcade cabinet that fills with money by itself, one
// unit every `speedRate` seconds up to `maxValue`, also for the time the game
// was away. Walking up to it pays everything out; while the player stays
// each new unit is paid at once, and after `upgradePanelOpenTime` the upgrade
// panel opens. Its save keys are its object's name: the level under the name,
// the unlock flag under the name followed by "Unlocked".
class IdleMachine : public engine::Component {
public:
    // Process-wide: tests Clear() them.
    static inline engine::Event<PlatformType> onIdleMachineUnlocked;
    static inline engine::Event<PlatformType> onIdleMachineMoneyCollected;
    // The platform type and the level after the upgrade.
    static inline engine::Event<PlatformType, int> onIdleMachineUpgraded;

    // Where the upgrade button sits at the last level.
    static constexpr float MaxedButtonY = -40.0f;

    // ---- Scene values; each object may be absent ----
    // Money inside; starts at its scene value.
    int currentValue = 0;
    float upgradePanelOpenTime = 1.0f;
    int defaultMaxValue = 10;
    float defaultSpeedRate = 2.0f;
    engine::Ref<engine::GameObject> upgradePanel;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::GameObject> innerMachine;
    engine::Ref<IdleMoneySpawner> idleMoneySpawner;
    // The idle money effect, shown while the player is away.
    engine::Ref<engine::GameObject> repeatedMoneySpawner;
    engine::Ref<engine::GameObject> upgradeParticle;
    engine::Ref<engine::Text> machineLevelText;
    engine::Ref<engine::Text> upgradeCostText;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Button> upgradeWithAdButton;
    engine::Ref<engine::Text> upgradeWithAdCostText;
    engine::Ref<IdleMachineUpgradeRewardedButton> idleRewardedButtonManager;
    std::shared_ptr<IdleMachineUpgrades> upgrades;

    // ---- State ----
    int maxValue = 0;
    float speedRate = 0.0f;
    bool isPlayerNear = false;
    bool upgradePanelOpened = false;
    engine::Vector3 startScale{1, 1, 1};
    engine::Vector3 startPos{};
    engine::Ref<Tutorial> tutorial;
    engine::Ref<Platform> platform;
    // Seconds since the last unit, and stood during this visit.
    float timePass = 0.0f;
    float timePassForUpgradePanel = 0.0f;
    engine::Sequence collectSequence;
    // Upgrades bought, in [0, rows of `upgrades`].
    int level = 0;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnApplicationPause(bool paused) override;

    void LoadLevel();
    int GetMaxLimit() const;
    float GetSpeedRate() const;
    void SetProperties() { RenderPanel(false); }
    void OpenUpgradePanel();
    void CreateUpgradePanel();
    void CloseUpgradePanel();
    void OfflineEarnings();
    void IncreaseGold();
    void CollectGold();
    void CollectGoldWhileStay();
    void Upgrade() { Buy(false); }
    void UpgradeWithAd() { Buy(true); }

    const std::string& SaveKey() const;
    std::string UnlockedKey() const { return SaveKey() + "Unlocked"; }
    int RowCount() const;
    bool IsAtMaxLevel() const { return level >= RowCount(); }
    // The money price of the next upgrade.
    int UpgradeCost() const;
    PlatformType Type() const;

private:
    void RenderPanel(bool opening);
    void ApplyLevel();
    void ShowValue();
    void ShowEmpty();
    // One unit per `speedRate` seconds; false while the interval cannot produce.
    bool Produce();
    bool CanProduce();
    void Bounce(float scale, float height, bool remember);
    void Buy(bool withAd);
    int SavedLevel() const;

    bool intervalReported = false;
};
