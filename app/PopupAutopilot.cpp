#include "app/PopupAutopilot.h"

#include <cmath>
#include <vector>

#include "app/AutopilotSearch.h"
#include "app/TutorialAutopilot.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/purchase/RewardedPopUp.h"
#include "core/service/Platform.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PlatformParts.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace app {
namespace {

// How far it steps back from a pad to close its popup.
constexpr float kStepBack = 3.0f;
// Standing this close counts as on the pad; game seconds it waits there for the popup.
constexpr float kOnPad = 0.6f;
constexpr double kPopupPatience = 1.5;

RewardedPopUp* PopupOf(engine::Component* pad) {
    if (auto* tile = dynamic_cast<NewPlatformUnlock*>(pad)) return tile->rewardedPopup.Get();
    if (auto* extension = dynamic_cast<ExtendRestaurant*>(pad))
        return extension->rewardedPopup.Get();
    return nullptr;
}

// The pad's popup takes a money purchase now: unlocked by the tutorial and
// with a money button.
bool Buyable(const RewardedPopUp* popup) {
    return popup && !popup->isLockActive && !popup->overrideDontShowPriceButton &&
           popup->normalBuyButton;
}

// Toward the pad's own platform, where the floor is open.
engine::Vector3 StepBackPoint(engine::Component* pad) {
    const engine::Vector3 at = pad->transform->Position();
    engine::Vector3 inside = at + engine::Vector3{0.0f, 0.0f, -1.0f};
    if (auto* extension = dynamic_cast<ExtendRestaurant*>(pad)) {
        if (extension->platformParts && extension->platformParts->platform)
            inside = extension->platformParts->platform->transform->Position();
    } else if (auto* tile = dynamic_cast<NewPlatformUnlock*>(pad); tile && tile->platform) {
        inside = tile->platform->transform->Position();
    }
    const float dx = inside.x - at.x, dz = inside.z - at.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 0.01f) return at + engine::Vector3{0.0f, 0.0f, -kStepBack};
    return at + engine::Vector3{dx / length * kStepBack, 0.0f, dz / length * kStepBack};
}

engine::Component* ChoosePad(engine::Vector3 from, int money) {
    std::vector<engine::Component*> pads;
    for (ExtendRestaurant* pad : engine::FindObjectsOfType<ExtendRestaurant>())
        if (pad->state == ExtendRestaurantState::INIT && !pad->gameObject->IsDestroyRequested() &&
            pad->price > 0 && money >= pad->price && Buyable(pad->rewardedPopup.Get()))
            pads.push_back(pad);
    for (NewPlatformUnlock* tile : engine::FindObjectsOfType<NewPlatformUnlock>())
        if (!tile->IsUnlocked() && AcceptsPlayer(tile) && tile->price > 0 && money >= tile->price &&
            Buyable(tile->rewardedPopup.Get()))
            pads.push_back(tile);
    return autopilot::Nearest(pads, from, [](engine::Component*) { return true; });
}

bool Shown(const engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy();
}

}  // namespace

bool PopupPadLeg::Plan(engine::Vector3 from, int money, engine::Vector3& where) {
    if (!RewardedPopUp::ShowNormalBuyButton()) return false;
    engine::Component* pad = pad_.Get();
    RewardedPopUp* popup = pad ? PopupOf(pad) : nullptr;
    // A pad bought, gone or out of reach of the wallet is dropped for the next.
    if (!popup || !Buyable(popup) || money < popup->normalPrice ||
        pad->gameObject->IsDestroyRequested()) {
        pad_.Reset();
        reopening_ = false;
        waitingSince_.reset();
        pad = ChoosePad(from, money);
        popup = pad ? PopupOf(pad) : nullptr;
        if (!popup) return false;
        pad_ = pad;
    }
    engine::Button* buy = popup->normalBuyButton.Get();
    if (reopening_) {
        // Off the pad (out of its trigger) once the popup has put its buttons away.
        const bool away =
            autopilot::FlatDistance(from, pad->transform->Position()) >= kStepBack * 0.8f;
        if (away && !Shown(buy)) {
            reopening_ = false;
            waitingSince_.reset();
        }
        where = StepBackPoint(pad);
        return true;
    }
    where = pad->transform->Position();
    if (!Shown(buy)) {
        // Already inside when the tutorial unlocked it, the popup never opened: step out and in.
        const bool onPad = autopilot::FlatDistance(from, where) <= kOnPad;
        if (!onPad)
            waitingSince_.reset();
        else if (!waitingSince_)
            waitingSince_ = engine::Time::time;
        else if (engine::Time::time - *waitingSince_ > kPopupPatience)
            reopening_ = true;
        return true;
    }
    waitingSince_.reset();
    if (buy->interactable) {
        buy->Click();
        pad_.Reset();
    } else {
        reopening_ = true;
    }
    return true;
}

}  // namespace app
