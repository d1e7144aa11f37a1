#include "app/LandSwitchAutopilot.h"

#include "app/HiringAutopilot.h"
#include "app/LandAutopilot.h"
#include "app/RewardStationAutopilot.h"
#include "app/TutorialAutopilot.h"
#include "core/SaveManager.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "growth/Land.h"
#include "growth/MapTransition.h"
#include "growth/Reception.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace app {
namespace {

// A look at the other lands costs a scan of the scene: not every plan.
constexpr double kLookEverySeconds = 5.0;
// Time in a land before the next switch: enough to buy what brought it there.
constexpr double kStaySeconds = 60.0;
// As the hiring leg: upgrades wait for twice their price.
constexpr long long kUpgradeCover = 2;

const LandType kPlayerLands[] = {LandType::BurgerLand, LandType::BBQLand, LandType::WineLand};

bool Bought(LandType land) {
    return land == LandType::BurgerLand || SaveManager::I()->LoadNewLand(land);
}

bool Live(const engine::Component* c) {
    return c->gameObject->ActiveInHierarchy() && !c->gameObject->IsDestroyRequested();
}

// Something in `land` the other legs would buy with `money`.
bool HasAffordable(const LandFilter& lands, LandType land, int money) {
    auto in = [&](const engine::Component* c) { return lands.LandOf(c->transform) == land; };
    for (TableUnlock* t : engine::FindObjectsOfType<TableUnlock>())
        if (Live(t) && in(t) && !t->IsUnlocked() && AcceptsPlayer(t) && t->price > 0 &&
            money >= t->price)
            return true;
    for (NewPlatformUnlock* t : engine::FindObjectsOfType<NewPlatformUnlock>())
        if (Live(t) && in(t) && !t->IsUnlocked() && AcceptsPlayer(t) && t->price > 0 &&
            money >= t->price)
            return true;
    for (ExtendRestaurant* e : engine::FindObjectsOfType<ExtendRestaurant>())
        if (Live(e) && in(e) && e->state == ExtendRestaurantState::INIT && AcceptsPlayer(e) &&
            e->price > 0 && money >= e->price)
            return true;
    for (Reception* desk : engine::FindObjectsOfType<Reception>()) {
        if (!Live(desk) || !in(desk)) continue;
        if (!desk->IsUnlocked() ? desk->price > 0 && money >= desk->price
                                : NextWaiterPrice(desk) >= 0 && money >= NextWaiterPrice(desk))
            return true;
    }
    for (UpgradeItemHolder* row : engine::FindObjectsOfType<UpgradeItemHolder>(true))
        if (row->land && row->land->landType == land && !row->gameObject->IsTemplate() &&
            !row->IsAtLastLevel() && money >= kUpgradeCover * row->NextPrice())
            return true;
    return false;
}

// A spin of the wheel there is ready: worth the trip as much as a purchase.
bool WheelReadyIn(const LandFilter& lands, LandType land) {
    engine::Vector3 pad;
    return PlanWheel(pad, pad) && lands.LandAt(pad) == land;
}

engine::Button* LandButton(MapTransition& map, LandType land) {
    switch (land) {
        case LandType::BurgerLand:
            return map.goToBurgerButton.Get();
        case LandType::BBQLand:
            return map.goToBBQButton.Get();
        case LandType::WineLand:
            return map.goToWineButton.Get();
        default:
            return nullptr;
    }
}

bool Press(engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->Click();
}

}  // namespace

std::optional<LandType> LandSwitchAutopilot::LandToGrow(LandType current, int money) {
    const LandFilter lands = LandFilter::ForPlayer();
    for (LandType land : kPlayerLands)
        if (land != current && Bought(land) &&
            (HasAffordable(lands, land, money) || WheelReadyIn(lands, land)))
            return land;
    return std::nullopt;
}

bool LandSwitchAutopilot::SwitchIfIdle(int money, bool* pressed) {
    const double now = engine::Time::time;
    if (now < nextLook_ || now < stayUntil_ || MapTransition::isMapOn || TutorialHoldsMap() ||
        TutorialRunning())
        return false;
    nextLook_ = now + kLookEverySeconds;
    const std::optional<LandType> land = LandToGrow(MapTransition::currentLand, money);
    MapTransition* map = engine::FindObjectOfType<MapTransition>();
    engine::GameObject* mapButton = engine::GameObject::Find("MapButton");
    if (!land || !map || !mapButton) return false;
    if (pressed) *pressed = true;
    // The map button opens the map with its navigation panel; the land's
    // button there takes the player in and closes it.
    if (!Press(mapButton->GetComponent<engine::Button>()) || !MapTransition::isMapOn) return false;
    const bool switched = Press(LandButton(*map, *land)) && !MapTransition::isMapOn;
    if (MapTransition::isMapOn) map->MapButtonClick();
    if (switched) stayUntil_ = now + kStaySeconds;
    return switched;
}

}  // namespace app
