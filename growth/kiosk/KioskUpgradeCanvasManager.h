#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "growth/kiosk/KioskSettings.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class KioskIndicator;
class KioskUpgradeRewardedButton;

// The kiosk upgrade panel, one for all kiosks: a ring tap zooms a close-up
// camera onto the kiosk behind a circular mask, the panel's elements fly in
// from their homes, and every ring stops earning until the panel closes.
// Every scene value may be absent and is then skipped.
class KioskUpgradeCanvasManager : public engine::Component {
public:
    static constexpr engine::Vector2 MaskOpenSize{65.0f, 65.0f};
    static constexpr engine::Vector2 MaskRestSize{2000.0f, 2000.0f};

    engine::Ref<engine::GameObject> hotdogCamera;
    engine::Ref<engine::GameObject> donutCamera;
    engine::Ref<engine::GameObject> icecreamCamera;
    engine::Ref<engine::RectTransform> kioskMaskPanel;
    engine::Ref<engine::Image> kioskMaskBlackBackground;
    engine::Ref<engine::Image> kioskIdentityImage;
    std::string kioskIdentityEnabledSprite;
    engine::Color kioskNameEnabledColor = engine::Color::white();
    engine::Ref<engine::Text> kioskNameText;
    engine::Ref<engine::Text> kioskMoneyPerMinuteText;
    engine::Ref<engine::Text> kioskPriceText;
    engine::Ref<engine::GameObject> mapCamera;
    engine::Ref<engine::RectTransform> maskParent;
    engine::Ref<engine::Image> levelBarFill;
    engine::Ref<engine::Text> levelBarText;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Button> upgradeWithAdButton;
    engine::Ref<engine::Text> wasPriceText;
    // Every ring's object; all are switched off while the panel is open.
    std::vector<engine::Ref<engine::GameObject>> kioskIndicators;
    // The elements that fly in and out.
    std::vector<engine::Ref<engine::RectTransform>> uiElements;
    engine::Ref<KioskUpgradeRewardedButton> rewardedButtonManager;
    engine::Color oldMaskColor = engine::Color::black();
    engine::Ref<engine::GameObject> activeCamera;
    // Each element's home anchored position, taken the first time it opens.
    std::map<const engine::RectTransform*, engine::Vector2> uiPositions;
    bool isMaskActive = false;
    // The open kiosk's ring object.
    engine::Ref<engine::GameObject> activeKioskObj;
    engine::Ref<KioskIndicator> currentIndicator;

    // Raised once per upgrade, before any money is taken or the level raised.
    static inline engine::Event<KioskStyle> onKioskUpgraded;

    void SetKioskProperties(const std::shared_ptr<KioskSettings>& kSettings,
                            engine::GameObject* kioskObj, KioskIndicator* kIndicator);
    void SetProperties(const std::shared_ptr<KioskSettings>& kSettings,
                       engine::GameObject* kioskObj);
    void UpgradeKiosk(const std::shared_ptr<KioskSettings>& kSettings,
                      engine::GameObject* kioskObj);
    void UpgradeKioskWithAdButton(const std::shared_ptr<KioskSettings>& kSettings,
                                  engine::GameObject* kioskObj);
    void QuitUpgradePanelButton();
    void ClosePanel();
    // Keeps the mask over the kiosk on screen.
    void MaskFollowKiosk(engine::GameObject* kioskObj);

    // The panel is open or closing.
    bool IsOpen() const { return isMaskActive; }

    void Update() override;

private:
    void Upgrade(const std::shared_ptr<KioskSettings>& kSettings, engine::GameObject* kioskObj,
                 bool withMoney);
    engine::GameObject* CameraFor(KioskStyle style) const;
    bool closing = false;
};
