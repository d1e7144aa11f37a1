/*
 * Pays a kiosk's income on the physics clock and turns a tap into a request to open the upgrade
 * panel. FixedUpdate runs the payment timer, while Update ages the tap window, turns the label and
 * polls the pointer, which leads to PointerDown and PointerUp. The level comes from
 * UpgradeManager, and the settings object it is copied into is shared with the panel.
 */
#include "growth/kiosk/KioskIndicator.h"

#include <string>

#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "growth/MapPointer.h"
#include "growth/MapTransition.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void KioskIndicator::Awake() {
    fingerID = 0;
}

void KioskIndicator::OnEnable() {
    RefreshMoneyText();
}

void KioskIndicator::RefreshMoneyText() {
    if (!kioskSettings) return;
    kioskSettings->currentLevel = UpgradeManager::I()->GetKioskLevel(kioskSettings->kioskStyle);
    if (moneyPerMinuteText)
        moneyPerMinuteText->text =
            std::to_string(kioskSettings->GetUpgrade(kioskSettings->currentLevel).moneyPerMinute);
}

void KioskIndicator::Update() {
    if (clickTime > 0.0f) clickTime -= engine::Time::deltaTime;
    if (MapTransition::isMapOn && kioskIndicatorPanel)
        if (engine::Camera* camera = engine::Camera::main()) {
            engine::Transform* panel = kioskIndicatorPanel->transform;
            const engine::Vector3 away = panel->Position() - camera->transform->Position();
            // A zero vector has no direction to look along, so the rotation is left as it is.
            if (away.SqrMagnitude() > 0.0f)
                panel->SetRotation(engine::Quaternion::LookRotation(away.Normalized()));
        }
    PollMapPointer(
        gameObject, fingerID, [this](engine::Vector2 at, bool) { PointerDown(at); },
        [this](engine::Vector2 at, bool) { PointerUp(at); });
}

void KioskIndicator::FixedUpdate() {
    timePass += engine::Time::fixedDeltaTime;
    if (fillImage) fillImage->SetFillAmount(timePass / PaySeconds);
    if (timePass < PaySeconds) return;
    // Starting again from zero drops any excess over 60 s, so a step makes at most one payment.
    timePass = 0.0f;
    if (!kioskSettings) return;
    // The level is read at payment time, so an upgrade made with 40 s on the timer pays the new
    // rate for the whole minute, 20 s later.
    level = UpgradeManager::I()->GetKioskLevel(kioskSettings->kioskStyle);
    Score::I()->IncreaseScore(kioskSettings->GetUpgrade(level).moneyPerMinute);
}

void KioskIndicator::PointerDown(engine::Vector2 screen) {
    pressed = true;
    clickTime = TapSeconds;
    mouseStartPos = {screen.x, screen.y, 0.0f};
}

void KioskIndicator::PointerUp(engine::Vector2 screen) {
    if (!pressed) return;
    pressed = false;
    const float moved = engine::Vector2::Distance({mouseStartPos.x, mouseStartPos.y}, screen);
    // A release counts as a tap only within 0.18 s and 200 pixels of the press, which keeps map
    // drags from opening the panel.
    if (clickTime <= 0.0f || isShowingThis || moved > TapSlopPixels || !MapTransition::isMapOn)
        return;
    if (!kioskUIManager) return;
    // Stays set until the panel's ClosePanel clears it, so further taps on this ring are ignored
    // meanwhile.
    isShowingThis = true;
    kioskUIManager->SetKioskProperties(kioskSettings, gameObject, this);
}
