#include "app/KioskAutopilot.h"

#include "app/AutopilotSearch.h"
#include "app/LandAutopilot.h"
#include "app/TutorialAutopilot.h"
#include "core/Score.h"
#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "growth/Portal.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskIndicator.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace app {
namespace {

// Upgrades wait for twice their price, as the other upgrade legs do.
constexpr int kUpgradeCover = 2;
// Seconds to wait for a panel to answer a tap before trying again.
constexpr double kTapAnswerSeconds = 1.0;
// After a visit the player must leave the pad before it opens the map again.
constexpr double kRevisitSeconds = 20.0;
constexpr int kFinger = 0;

bool Press(engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->interactable &&
           button->Click();
}

bool CanBuy(const KioskBuyer* buyer, int money) {
    return buyer->gameObject->ActiveInHierarchy() && !buyer->IsBought() && buyer->price > 0 &&
           money >= buyer->price;
}

bool CanUpgrade(KioskIndicator* ring, int money) {
    if (!ring->kioskSettings || !ring->gameObject->ActiveInHierarchy()) return false;
    KioskSettings& settings = *ring->kioskSettings;
    if (settings.IsAtLastLevel(settings.currentLevel)) return false;
    const long long price = settings.GetUpgrade(settings.currentLevel).price;
    return static_cast<long long>(money) >= price * kUpgradeCover;
}

KioskUpgradeCanvasManager* Panel() {
    return engine::FindObjectOfType<KioskUpgradeCanvasManager>();
}

}  // namespace

bool KioskAutopilot::FindJob(int money, engine::Vector3& tapAt) const {
    if (FindLandTile(money, tapAt)) return true;
    for (KioskBuyer* buyer : engine::FindObjectsOfType<KioskBuyer>())
        if (CanBuy(buyer, money)) {
            tapAt = buyer->transform->Position();
            return true;
        }
    for (KioskIndicator* ring : engine::FindObjectsOfType<KioskIndicator>())
        if (CanUpgrade(ring, money)) {
            tapAt = ring->transform->Position();
            return true;
        }
    return false;
}

bool KioskAutopilot::PlanPortal(Goal& out) const {
    for (Portal* portal : engine::FindObjectsOfType<Portal>())
        if (portal->isPortalOpen && !portal->IsTransitionStarted()) {
            out = {portal->transform->Position(), 0.2f, "portal"};
            return true;
        }
    return false;
}

bool KioskAutopilot::PlanMap(engine::Vector3 from, int money, Goal& out) const {
    if (engine::Time::time < resumeAt_ || MapTransition::isMapOn) return false;
    engine::Vector3 tapAt;
    if (!FindJob(money, tapAt)) return false;
    MapStation* pad = autopilot::Nearest(engine::FindObjectsOfType<MapStation>(), from,
                                         [](MapStation*) { return true; });
    if (!pad) return false;
    out = {pad->transform->Position(), 0.3f, "map"};
    return true;
}

void KioskAutopilot::CloseMap() {
    if (MapTransition::isMapOn) MapTransition::I()->MapButtonClick();
    step_ = Step::Idle;
    resumeAt_ = engine::Time::time + kRevisitSeconds;
}

void KioskAutopilot::Tick() {
    if (!MapTransition::isMapOn) {
        // A tutorial holding the map keeps the step; an idle one has nothing to keep.
        if (step_ != Step::Idle && !TutorialHoldsMap()) step_ = Step::Idle;
        return;
    }
    if (TutorialHoldsMap()) return;
    const Score* wallet = engine::FindObjectOfType<Score>(true);
    const int money = wallet ? wallet->score : 0;
    const double now = engine::Time::time;

    // An open buy panel: buy, or give up on it.
    for (KioskBuyer* buyer : engine::FindObjectsOfType<KioskBuyer>()) {
        if (!buyer->isShowingThis || !buyer->kioskBuyPanel || !buyer->kioskBuyPanel->ActiveSelf())
            continue;
        if (!Press(buyer->buyKioskButton.Get()) && buyer->kioskBuyPanel)
            buyer->CloseKioskBuyPanel();
        CloseMap();
        return;
    }
    if (AnswerLandPanel()) {
        CloseMap();
        return;
    }
    // The upgrade panel: one level, then close it and wait for it to shut.
    if (KioskUpgradeCanvasManager* panel = Panel(); panel && panel->IsOpen()) {
        if (step_ != Step::Closing) {
            Press(panel->upgradeButton.Get());
            panel->QuitUpgradePanelButton();
            step_ = Step::Closing;
        }
        return;
    }
    if (step_ == Step::Closing) {
        CloseMap();
        return;
    }
    if (step_ == Step::Tapped && now - stepAt_ < kTapAnswerSeconds) return;

    engine::Vector3 target;
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !FindJob(money, target)) {
        CloseMap();
        return;
    }
    const engine::Vector3 screen = camera->WorldToScreenPoint(target);
    const engine::Vector2 at{screen.x, screen.y};
    // A second tap that went unanswered, or one that would land on the HUD, ends the visit.
    if (step_ == Step::Tapped || !engine::EventSystem::RaycastAll(at).empty()) {
        CloseMap();
        return;
    }
    engine::Input::Post(engine::InputEvent::TouchDown(kFinger, at));
    engine::Input::Post(engine::InputEvent::TouchUp(kFinger, at));
    step_ = Step::Tapped;
    stepAt_ = now;
}

}  // namespace app
