#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

class ResourceWorker;
namespace engine {
class Button;
class Collider;
class Text;
}  // namespace engine

// The resource worker's pad: buys the worker, then upgrades its walking
// speed level by level, with money or after a rewarded ad.
class ResourceWorkerActivator : public engine::Component {
public:
    // Every purchase and upgrade, by money or by ad.
    static inline engine::Event<> onWorkerUpgraded;

    // May be absent.
    engine::Ref<engine::GameObject> activateParticle;
    engine::Ref<engine::GameObject> workerUpgradeParticle;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Text> upgradeCostText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> adButtonLevelText;
    engine::Ref<engine::GameObject> buyWithAdButton;
    engine::Ref<ResourceWorker> worker;
    int activateCost = 100;
    // Agent speed per level; one entry more than the prices (the last entry
    // serves any level past the list).
    std::vector<float> workerSpeedUpgrades;
    // Price from level i to i + 1; its length is the last level.
    std::vector<int> workerUpgradePrices;
    engine::Sequence uiShowHideSequence;
    engine::Sequence buttonAnim;
    PlatformType platformType = PlatformType::Burger;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void UpdateButtonUI();
    void ActivateWorker();
    void UpgradeWorker();
    void UpgradeWithAdButton();
    void SoundAndParticle();
    void ShowPopupButton();
    void HidePopupButton();

    int MaxLevel() const { return static_cast<int>(workerUpgradePrices.size()); }

private:
    void BindButton(bool bought);
    void ApplySpeed();
    PlatformType WorkerPlatformType() const;
    void Buy();
};
