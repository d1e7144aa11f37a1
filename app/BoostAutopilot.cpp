#include "app/BoostAutopilot.h"

#include <cmath>
#include <optional>

#include "ads/BoostActivateRewardedButton.h"
#include "app/AutopilotSearch.h"
#include "core/GameTypes.h"
#include "core/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"

namespace app {
namespace {

std::optional<BoostStyle> StyleOf(const engine::GameObject* pickup) {
    if (pickup->CompareTag("Chest")) return BoostStyle::Chest;
    if (pickup->CompareTag("Magnet")) return BoostStyle::Magnet;
    if (pickup->CompareTag("GoldenBurger")) return BoostStyle::GoldenBurger;
    return std::nullopt;
}

bool Usable(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject->ActiveInHierarchy() && button->interactable;
}

// Pressable now: shown, interactable and enabled on an active object.
bool Pressable(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject->ActiveInHierarchy() && button->IsInteractable();
}

void Tap(engine::Button* button) {
    const auto corners = engine::EnsureRectTransform(button->gameObject)->GetScreenCorners();
    engine::EventSystem::ClickAt(
        {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
}

constexpr double kAdTapIntervalSeconds = 5.0;

// An advert button keeps the interactable state it had when its ad last
// loaded, so a tap may find no ad; tapping it again each frame would only
// flood the analytics queue with clicks. One tap per interval and boost.
template <class Manager>
bool AdTapDue() {
    static double lastTap = -kAdTapIntervalSeconds;
    const double now = engine::Time::time;
    if (now < lastTap) lastTap = -kAdTapIntervalSeconds;  // a new run
    if (now - lastTap < kAdTapIntervalSeconds) return false;
    lastTap = now;
    return true;
}

// The free button when shown, else the advert button; only while the holder
// rests at its on-screen stop.
template <class Manager>
void TapOnScreenButton(const Manager* manager, float shownX) {
    if (!manager || !manager->onScreenButtonRect) return;
    // The buttons first: the holder's place costs more to read, and mostly
    // neither button is up.
    const bool freeUp = Pressable(manager->onScreenButtonFirst);
    if (!freeUp && !Pressable(manager->onScreenButton)) return;
    if (std::abs(manager->onScreenButtonRect->AnchoredPosition().x - shownX) > 0.5f) return;
    if (freeUp)
        Tap(manager->onScreenButtonFirst.Get());
    else if (AdTapDue<Manager>())
        Tap(manager->onScreenButton.Get());
}

bool AdButtonUsable(const BoostManager* hub) {
    return hub && hub->rewardedButtonScript && Usable(hub->rewardedButtonScript->button);
}

}  // namespace

bool PlanBoostPickup(engine::Vector3 from, engine::Vector3& where) {
    return PlanBoostPickup(from, engine::FindObjectOfType<BoostManager>(), where);
}

bool PlanBoostPickup(engine::Vector3 from, const BoostManager* hub, engine::Vector3& where) {
    if (!hub) return false;
    const bool adReady = AdButtonUsable(hub);
    const auto pickups = engine::FindObjectsOfType<BoostSpawnPositionAndLifeTimeManager>();
    BoostSpawnPositionAndLifeTimeManager* best =
        autopilot::Nearest(pickups, from, [adReady](BoostSpawnPositionAndLifeTimeManager* p) {
            const std::optional<BoostStyle> style = StyleOf(p->gameObject);
            // A shrinking pickup is on its way out.
            if (!style || p->transform->LocalScale().x < 0.99f) return false;
            return adReady || !SaveManager::I()->LoadFirstBoost(*style);
        });
    if (!best) return false;
    where = best->transform->Position();
    return true;
}

void TapBoostCollect() {
    TapBoostCollect(engine::FindObjectOfType<BoostManager>());
}

void TapBoostCollect(const BoostManager* hub) {
    if (!hub || !hub->boostPanelMid || !hub->boostPanelMid->ActiveInHierarchy()) return;
    engine::Button* button = nullptr;
    if (Usable(hub->firstCollectButtonMid))
        button = hub->firstCollectButtonMid.Get();
    else if (Usable(hub->collectWithAdButton))
        button = hub->collectWithAdButton.Get();
    if (!button) return;
    Tap(button);
}

void TapOnScreenBoosts() {
    autopilot::Held<GoldenBurgerBoostManager> gold;
    autopilot::Held<SpeedBoostManager> speed;
    TapOnScreenBoosts(gold, speed);
}

void TapOnScreenBoosts(autopilot::Held<GoldenBurgerBoostManager>& gold,
                       autopilot::Held<SpeedBoostManager>& speed) {
    // Each found just before its tap, as the first tap may change the scene.
    TapOnScreenButton(gold.Get(), GoldenBurgerBoostManager::ButtonShownX);
    TapOnScreenButton(speed.Get(), SpeedBoostManager::ButtonShownX);
}

}  // namespace app
