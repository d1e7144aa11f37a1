#pragma once

#include <memory>

#include "growth/kiosk/KioskSettings.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine
class KioskUpgradeCanvasManager;

// A bought kiosk's income ring on the world map. While active it fills over
// 60 s of physics time and then pays the kiosk's money per minute; a short
// still tap while the map shows opens the kiosk's upgrade panel.
class KioskIndicator : public engine::Component {
public:
    static constexpr float PaySeconds = 60.0f;
    static constexpr float TapSeconds = 0.18f;
    static constexpr float TapSlopPixels = 200.0f;

    // The scene's asset, shared with the upgrade panel.
    std::shared_ptr<KioskSettings> kioskSettings;
    engine::Ref<KioskUpgradeCanvasManager> kioskUIManager;
    engine::Ref<engine::RectTransform> kioskIndicatorPanel;
    engine::Ref<engine::Text> moneyPerMinuteText;
    engine::Ref<engine::Image> fillImage;
    // Seconds since the last payment; kept while the ring is inactive.
    float timePass = 0.0f;
    // The level of the last payment.
    int level = 0;
    // Its upgrade panel is open.
    bool isShowingThis = false;
    float clickTime = 0.0f;
    engine::Vector3 mouseStartPos{};
    int fingerID = 0;

    // Reads the saved level and shows its money per minute.
    void RefreshMoneyText();

    // A press on the ring's collider, and the release of the pointer.
    void PointerDown(engine::Vector2 screen);
    void PointerUp(engine::Vector2 screen);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool pressed = false;
};
