#include "app/HiringAutopilot.h"

#include <limits>
#include <vector>

#include "ads/AdManager.h"
#include "ads/WaiterBuyRewardedButton.h"
#include "app/AutopilotSearch.h"
#include "core/PricingSettings.h"
#include "growth/Land.h"
#include "growth/Reception.h"
#include "growth/WaiterButtonProperties.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/ReceptionUpgradeItemHolder.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace app {
namespace {

// Close enough to count as standing on a pad.
constexpr float kOnPad = 0.6f;
// Upgrades are bought only from money twice their price, so saving for the
// next table, extension or platform goes on meanwhile.
constexpr int kUpgradeCover = 2;

bool CoversUpgrade(int money, int price) {
    return static_cast<long long>(money) >= static_cast<long long>(price) * kUpgradeCover;
}

using autopilot::FlatDistance;

bool Press(engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->interactable &&
           button->Click();
}

bool Standing(const engine::Component* pad, engine::Vector3 from) {
    return FlatDistance(from, pad->transform->Position()) <= kOnPad;
}

bool PlanReception(const std::vector<Reception*>& desks, engine::Vector3 from, int money,
                   autopilot::KeptLands& lands, HiringGoal& out) {
    if (Reception* desk = autopilot::Nearest(
            desks, from,
            [money](Reception* d) { return !d->IsUnlocked() && d->price > 0 && money >= d->price; },
            lands)) {
        out = {desk->transform->Position(), 0.3f, "reception"};
        return true;
    }
    Reception* desk = autopilot::Nearest(
        desks, from,
        [money](Reception* d) {
            const int price = NextWaiterPrice(d);
            return price >= 0 && money >= price;
        },
        lands);
    if (!desk) return false;
    if (Standing(desk, from)) {
        const int row = desk->NextHireableRow();
        if (WaiterButtonProperties* buttons =
                desk->activeWaiterButtons[static_cast<std::size_t>(row)].Get())
            Press(buttons->buyButton.Get());
    }
    out = {desk->transform->Position(), 0.3f, "waiter"};
    return true;
}

// The cheapest waiter upgrade of the desk that the wallet covers, or null.
// Its rows are the holders on the children of its upgrade panel, in child
// and then component order; read in place, as a plan asks every desk of the
// land and a list of rows per desk and child cost more than the reading.
ReceptionUpgradeItemHolder* CheapestWaiterUpgrade(const Reception* desk, int money) {
    ReceptionUpgradeItemHolder* cheapest = nullptr;
    int cheapestPrice = std::numeric_limits<int>::max();
    if (!desk->IsUnlocked() || !desk->upgradePanel) return nullptr;
    for (engine::Transform* child : desk->upgradePanel->transform->Children())
        child->gameObject->ForEachComponent<ReceptionUpgradeItemHolder>(
            [&](ReceptionUpgradeItemHolder* row) {
                if (row->IsAtLastLevel()) return;
                const int price = row->PriceAfter(row->Level());
                if (price > 0 && CoversUpgrade(money, price) && price < cheapestPrice) {
                    cheapest = row;
                    cheapestPrice = price;
                }
            });
    return cheapest;
}

// Waiter upgrades in a desk's upgrade tab: the tab is chosen, then the row's
// money button pressed, once the desk's panel is open.
bool PlanWaiterUpgrade(const std::vector<Reception*>& desks, engine::Vector3 from, int money,
                       autopilot::KeptLands& lands, HiringGoal& out) {
    // A desk's rows cost more to read than its land.
    Reception* desk = autopilot::Nearest(
        desks, from, [money](Reception* d) { return CheapestWaiterUpgrade(d, money) != nullptr; },
        lands, autopilot::AskFirst::Land);
    if (!desk) return false;
    if (Standing(desk, from) && desk->isPlayerColliding) {
        if (desk->upgradePanel && !desk->upgradePanel->ActiveInHierarchy())
            Press(desk->upgradeTabButton.Get());
        if (ReceptionUpgradeItemHolder* row = CheapestWaiterUpgrade(desk, money))
            Press(row->upgradeButton.Get());
    }
    out = {desk->transform->Position(), 0.3f, "waiterUpgrade"};
    return true;
}

// The desk's next row is for an ad alone.
bool OffersAdRow(const Reception* desk) {
    const int row = desk->NextHireableRow();
    return row >= desk->normalPriceWaiterCount &&
           row < static_cast<int>(desk->activeWaiterButtons.size());
}

// Game seconds at a desk whose ad button never comes up before it moves on,
// and how long it then leaves ad-row hires alone.
constexpr double kAdRowPatience = 20.0;
constexpr double kAdRowRetry = 120.0;
struct AdRowAttempt {
    engine::Ref<Reception> desk;
    double since = 0.0;
    double retryAt = 0.0;
};
AdRowAttempt adRowAttempt;

// A hire on a desk's ad-only row while an ad is ready; it stays at the desk
// until the ad's result is in.
bool PlanAdRowHire(const std::vector<Reception*>& desks, engine::Vector3 from,
                   autopilot::KeptLands& lands, HiringGoal& out) {
    for (Reception* d : desks)
        if (d->isPlayerColliding && OffersAdRow(d))
            if (WaiterButtonProperties* row =
                    d->activeWaiterButtons[static_cast<std::size_t>(d->NextHireableRow())].Get())
                if (auto* ad = row->buyWithAdButton
                                   ? row->buyWithAdButton->GetComponent<WaiterBuyRewardedButton>()
                                   : nullptr;
                    ad && ad->IsAwaitingResult()) {
                    out = {d->transform->Position(), 0.3f, "adRowHire"};
                    return true;
                }
    if (engine::Time::time < adRowAttempt.retryAt) return false;
    if (!AdManager::I()->IsRewardedVideoAvailable()) return false;
    Reception* desk = autopilot::Nearest(
        desks, from, [](Reception* d) { return OffersAdRow(d); }, lands);
    if (!desk) return false;
    if (adRowAttempt.desk.Get() != desk) adRowAttempt = {desk, engine::Time::time, 0.0};
    if (engine::Time::time - adRowAttempt.since > kAdRowPatience) {
        adRowAttempt = {nullptr, 0.0, engine::Time::time + kAdRowRetry};
        return false;
    }
    if (Standing(desk, from) && desk->isPlayerColliding) {
        if (desk->waitersPanel && !desk->waitersPanel->ActiveInHierarchy())
            Press(desk->waitersTabButton.Get());
        if (WaiterButtonProperties* row =
                desk->activeWaiterButtons[static_cast<std::size_t>(desk->NextHireableRow())].Get())
            Press(row->buyWithAdButton.Get());
    }
    out = {desk->transform->Position(), 0.3f, "adRowHire"};
    return true;
}

bool PlanStation(engine::Vector3 from, int money, autopilot::KeptLands& lands, HiringGoal& out) {
    UpgradeItemHolder* cheapest = nullptr;
    int cheapestPrice = std::numeric_limits<int>::max();
    // Each land's station sells that land's levels: only the rows of the player's land.
    const LandType here = lands.Get().PlayerLand();
    for (UpgradeItemHolder* row : engine::FindObjectsOfType<UpgradeItemHolder>(true)) {
        // The land first: reading a row's level costs more than its land.
        if (row->gameObject->IsTemplate()) continue;
        if (row->land && row->land->landType != here) continue;
        if (row->IsAtLastLevel()) continue;
        const int price = row->NextPrice();
        if (CoversUpgrade(money, price) && price < cheapestPrice) {
            cheapest = row;
            cheapestPrice = price;
        }
    }
    if (!cheapest) return false;
    ShopUpgrade* station = autopilot::Nearest(
        engine::FindObjectsOfType<ShopUpgrade>(), from, [](ShopUpgrade*) { return true; }, lands);
    if (!station) return false;
    if (Standing(station, from) && station->panelOpened) Press(cheapest->upgradeButton.Get());
    out = {station->transform->Position(), 0.3f, "upgrade"};
    return true;
}

bool PlanIdleMachines(engine::Vector3 from, int money, autopilot::KeptLands& lands,
                      HiringGoal& out) {
    IdleMachine* machine = autopilot::Nearest(
        engine::FindObjectsOfType<IdleMachine>(), from,
        [money](IdleMachine* m) {
            const bool upgradable = !m->IsAtMaxLevel() && CoversUpgrade(money, m->UpgradeCost());
            return upgradable || (m->maxValue > 0 && m->currentValue >= m->maxValue);
        },
        lands);
    if (!machine) return false;
    if (Standing(machine, from) && machine->upgradePanelOpened && !machine->IsAtMaxLevel() &&
        CoversUpgrade(money, machine->UpgradeCost()))
        Press(machine->upgradeButton.Get());
    out = {machine->transform->Position(), 0.3f, "idleMachine"};
    return true;
}

}  // namespace

int NextWaiterPrice(const Reception* desk) {
    const int row = desk->NextHireableRow();
    if (row < 0 || row >= desk->normalPriceWaiterCount || !desk->pricingSettings) return -1;
    return desk->pricingSettings->WaiterPrices()[static_cast<std::size_t>(row)];
}

bool PlanHiring(engine::Vector3 from, int money, autopilot::KeptLands& lands, HiringGoal& out) {
    // Each leg presses a button only on the way to answering true, so the
    // desks and lands stay as found for every leg that runs.
    const auto desks = engine::FindObjectsOfType<Reception>();
    return PlanReception(desks, from, money, lands, out) ||
           PlanAdRowHire(desks, from, lands, out) || PlanStation(from, money, lands, out) ||
           PlanWaiterUpgrade(desks, from, money, lands, out) ||
           PlanIdleMachines(from, money, lands, out);
}

void ResetAdRowAttempt() {
    adRowAttempt = {};
}

}  // namespace app
