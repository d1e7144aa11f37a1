#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

class ResourceTaker;
namespace engine {
class Button;
class Collider;
class Text;
}  // namespace engine

// A supply area's upgrade pad: more boxes per truck visit, for money or a
// rewarded ad. Its area's platform type keys everything.
class ResourceSupplyUpgradePopup : public engine::Component {
public:
    engine::Ref<ResourceTaker> resourceTaker;
    int level = 0;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> adButtonLevelText;
    engine::Ref<engine::Text> upgradeCostText;
    engine::Ref<engine::Button> upgradeButton;
    engine::Sequence uiShowHideSequence;
    engine::Ref<engine::GameObject> buyWithAdButton;
    engine::Sequence buttonAnim;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void SetProperties();
    void UpdateUI();
    void UpgradeResourceSupply();
    void UpgradeResourceSupplyWithAd();
    void ShowPopupButton();
    void HidePopupButton();

    PlatformType Type() const;

private:
    void LevelUp();
};
