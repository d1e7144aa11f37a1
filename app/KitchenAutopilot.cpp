/*
 * Chooses where the player walks next in a kitchen, as a fixed ladder of steps in which the first
 * to find a pad wins: purchases, dropping carried boxes, taking food, fetching boxes. Each step
 * searches the scene afresh, filters the pads by a condition and takes the nearest. Nothing is
 * remembered between calls, so a goal lasts only while its condition holds and no earlier step
 * finds work. Purchases also press the pad's button once the player stands there; the other steps
 * only report a position.
 */
#include "app/KitchenAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/AutopilotSearch.h"
#include "core/carrying/Player.h"
#include "core/kitchen/FoodReceiver.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceProcessorUpgradePopup.h"
#include "core/kitchen/ResourceProcessorUpgrades.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceSupplyUpgradePopup.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace app {
namespace {

// Boxes it carries at most in one go.
constexpr int kMostBoxes = 4;
// Limit on stocking up while no orders wait: with 2, the player heads for more food while holding
// 0 or 1.
constexpr int kSpareFoods = 2;
constexpr float kPadRadius = 0.3f;

using autopilot::FlatDistance;

// Only items present and active in the scene count here.
template <class T, class Pred>
T* Nearest(const std::vector<T*>& items, engine::Vector3 from, Pred keep) {
    return autopilot::Nearest(items, from, [&keep](T* item) {
        // The null and active checks come first, so the callers' conditions can dereference the
        // item freely.
        return item && item->gameObject->ActiveInHierarchy() && keep(item);
    });
}

// An empty tag counts boxes of every kind.
int CarriedBoxes(v2::Player* player, const std::string& tag) {
    int n = 0;
    for (const auto& box : player->resourcesOnTray)
        if (box && (tag.empty() || box->tag == tag)) ++n;
    return n;
}

int CarriedFoods(v2::Player* player, const std::string& tag) {
    int n = 0;
    // Food already marked for destruction can still be listed on the tray, so it must not count
    // towards an order.
    for (const auto& food : player->GetFoodOnTray())
        if (food && !food->IsDestroyRequested() && (tag.empty() || food->tag == tag)) ++n;
    return n;
}

// Standing on a pad whose button is up and can be pressed: press it.
template <class Pad>
bool PressWhenOn(Pad* pad, engine::Vector3 from) {
    // The reach of 0.6 is twice kPadRadius, so a player who stopped anywhere inside the goal's
    // radius is close enough to press.
    if (FlatDistance(from, pad->transform->Position()) > 0.6f || !pad->upgradeButton) return false;
    engine::Button* button = pad->upgradeButton.Get();
    if (button->gameObject->ActiveInHierarchy() && button->interactable) button->Click();
    return true;
}

}  // namespace

bool PlanKitchen(v2::Player* player, engine::Vector3 from, int money,
                 const std::map<std::string, int>& wanted, KitchenGoal& out) {
    const auto machines = engine::FindObjectsOfType<ResourceProcessorBase>();
    // Without a player or a machine nothing below runs, so the conditions can use the player
    // unchecked.
    if (!player || machines.empty()) return false;
    // Returns true in every case, which lets a step fill the goal and leave in one statement; out
    // stays untouched when the plan answers false.
    auto go = [&out](engine::Component* where, float radius, const char* goal) {
        out.where = where->transform->Position();
        out.radius = radius;
        out.goal = goal;
        return true;
    };

    // 1. What it can buy now: the worker first, then more boxes per visit, then the machines.
    const auto workerPads = engine::FindObjectsOfType<ResourceWorkerActivator>();
    if (auto* pad = Nearest(workerPads, from, [money](ResourceWorkerActivator* a) {
            return a->worker && !a->worker->isActive && money >= a->activateCost;
        })) {
        // The goal is reported whether or not the press went through, so the player is kept at the
        // pad until the worker is active or the money falls short.
        PressWhenOn(pad, from);
        return go(pad, kPadRadius, "worker");
    }
    const auto supplyPads = engine::FindObjectsOfType<ResourceSupplyUpgradePopup>();
    if (auto* pad = Nearest(supplyPads, from, [money](ResourceSupplyUpgradePopup* p) {
            // The level test guards the price lookup. A price of 0 is treated as 1, so an empty
            // wallet never qualifies.
            return p->level < ResourceSupplyTruck::GetMaxLevelForUpgrades(p->Type()) &&
                   money >=
                       std::max(1, ResourceSupplyTruck::GetSupplyUpgradePrice(p->Type(), p->level));
        })) {
        PressWhenOn(pad, from);
        return go(pad, kPadRadius, "supplyUpgrade");
    }
    const auto machinePads = engine::FindObjectsOfType<ResourceProcessorUpgradePopup>();
    if (auto* pad = Nearest(machinePads, from, [money](ResourceProcessorUpgradePopup* p) {
            return p->upgradeSettings && p->level < p->upgradeSettings->GetMaxLevelForUpgrade() &&
                   money >= p->GetUpgradeCost(p->level);
        })) {
        PressWhenOn(pad, from);
        return go(pad, kPadRadius, "machineUpgrade");
    }

    // 2. Carried boxes into a machine of their kind with room.
    const auto droppers = engine::FindObjectsOfType<ResourceDropper>();
    // Boxes match a machine by tag. If every matching machine is full, the boxes stay on the tray
    // and the later steps get their turn.
    if (auto* pad = Nearest(droppers, from, [player](ResourceDropper* d) {
            return d->resProcessor && d->resourcePrefab &&
                   !d->resProcessor->stack.IsResourceFullCapacity() &&
                   CarriedBoxes(player, d->resourcePrefab->tag) > 0;
        }))
        return go(pad, kPadRadius, "dropBoxes");

    // 3. Food someone waits for, or a little stock when nobody does.
    const int foods = CarriedFoods(player, "");
    const auto receivers = engine::FindObjectsOfType<FoodReceiver>();
    if (auto* pad = Nearest(receivers, from, [&](FoodReceiver* r) {
            if (!r->resourceProcessor || !r->resourceProcessor->stack.IsAnyReadyFood())
                return false;
            const std::string tag = r->resourceProcessor->FoodTag();
            auto it = wanted.find(tag);
            // With 2 orders for a tag, the player goes while carrying 0 or 1 of it and stops at 2.
            // Any entry in the map, even for another food, rules out stocking up below.
            if (it != wanted.end()) return CarriedFoods(player, tag) < it->second;
            return wanted.empty() && foods < kSpareFoods;
        }))
        return go(pad, kPadRadius, "takeFood");

    // 4. Boxes for machines running short, while the supply area has some.
    int room = 0;
    // Clamped per machine, so one holding 6 with a capacity of 5 adds 0 rather than cancelling a
    // free place elsewhere.
    for (ResourceProcessorBase* m : machines)
        room += std::max(0, m->stack.resourceCapacity - m->stack.ResourceCount());
    const int carried = CarriedBoxes(player, "");
    // With room for 3 the player fetches while carrying fewer than 3; with room for 10 the limit
    // is kMostBoxes. Boxes of every kind count as carried, and no room means no trip.
    if (carried < std::min(room, kMostBoxes)) {
        const auto areas = engine::FindObjectsOfType<ResourceTaker>();
        if (auto* area =
                Nearest(areas, from, [](ResourceTaker* t) { return t->WaitingCount() > 0; }))
            return go(area, 0.5f, "fetchBoxes");
    }
    return false;
}

}  // namespace app
