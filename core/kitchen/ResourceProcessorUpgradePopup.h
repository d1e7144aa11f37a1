#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

class Platform;
class ResourceProcessorBase;
class ResourceProcessorUpgrades;
namespace engine {
class Button;
class Collider;
class RectTransform;
class Text;
}  // namespace engine

// A kitchen machine's upgrade pad: applies the machine level's capacities
// and speed, and sells the next level for money or a rewarded ad.
class ResourceProcessorUpgradePopup : public engine::Component {
public:
    engine::Ref<ResourceProcessorBase> resourceProcessor;
    int level = 0;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> adButtonLevelText;
    engine::Ref<engine::Text> upgradeCostText;
    engine::Ref<engine::Button> upgradeButton;
    std::shared_ptr<ResourceProcessorUpgrades> upgradeSettings;
    engine::Sequence uiShowHideSequence;
    engine::Ref<engine::GameObject> buyWithAdButton;
    engine::Sequence buttonAnim;
    // The nearest Platform among the pad's parents, taken at start.
    engine::Ref<Platform> platform;
    engine::Ref<engine::RectTransform> capacityTextRect;
    engine::Vector3 capacityTextStartScale = engine::Vector3::one();

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void SetProperties();
    void UpdateUI();
    int GetUpgradeCost(int level) const;
    void UpgradeResourceProcessor();
    void UpgradeResourceProcessorWithAd();
    void CapacityTextAnim();
    void ShowPopupButton();
    void HidePopupButton();

private:
    int MaxLevel() const;
    void LevelUp();
};
