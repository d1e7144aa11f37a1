#include "app/Autopilot.h"
#include "app/AutopilotSearch.h"
#include "app/BoostAutopilot.h"
#include "app/DecorationAutopilot.h"
#include "app/HiringAutopilot.h"
#include "app/KitchenAutopilot.h"
#include "app/QuestAutopilot.h"
#include "app/RewardStationAutopilot.h"
#include "app/TutorialAutopilot.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "core/Score.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/carrying/Money.h"
#include "core/carrying/Player.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/CustomerBase.h"
#include "core/service/TableBase.h"
#include "core/service/TableUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "rewards/BoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/OfflineBonus.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"
#include "rewards/quests/DailyQuestUIManager.h"
#include "sdk/adapters/vendors/ConsentPlatformSimulator.h"

namespace app {
namespace {

constexpr double kPlanEverySeconds = 0.2;
// Most foods it carries ahead of the orders it sees.
constexpr int kSpareFoods = 2;

using autopilot::FlatDistance;
using autopilot::Nearest;

int Carried(const v2::Player* player, const std::string& tag) {
    int n = 0;
    for (const auto& food : const_cast<v2::Player*>(player)->GetFoodOnTray())
        if (food && !food->IsDestroyRequested() && food->tag == tag) ++n;
    return n;
}

bool Waiting(const CustomerBase* c) {
    return c->state == CustomerState::WANTS_TO_ORDER && c->orderedFood &&
           const_cast<CustomerBase*>(c)->GetPlayer() != nullptr;
}

// The customers waiting for their order, in the scene's order.
std::vector<CustomerBase*> WaitingCustomers() {
    std::vector<CustomerBase*> waiting;
    for (CustomerBase* c : engine::FindObjectsOfType<CustomerBase>())
        if (Waiting(c)) waiting.push_back(c);
    return waiting;
}

// A waiting customer's food is on the tray.
bool CanServe(const v2::Player* player, const std::vector<CustomerBase*>& waiting) {
    for (const CustomerBase* c : waiting)
        if (player->FindFoodOnTray(c->orderedFood.Get()) != nullptr) return true;
    return false;
}

}  // namespace

Autopilot::Autopilot() {
    ResetWheelVisit();
    ResetBonusWaiterHire();
    ResetAdRowAttempt();
}

void Autopilot::TapConsentBanner() {
    const auto* host = consentHost_.Get();
    engine::GameObject* accept = host ? host->acceptAllButton.Get() : nullptr;
    if (!accept || !accept->ActiveInHierarchy()) {
        consentTapAt_.reset();
        return;
    }
    // A player reads the banner for a moment before tapping.
    if (!consentTapAt_)
        consentTapAt_ = engine::Time::realtimeSinceStartup + engine::Random::Range(0.5f, 1.5f);
    if (engine::Time::realtimeSinceStartup < *consentTapAt_) return;
    const auto corners = engine::EnsureRectTransform(accept)->GetScreenCorners();
    engine::EventSystem::ClickAt(
        {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
    consentTapAt_.reset();
}

void Autopilot::Tick() {
    if (!engine::Engine::TryCurrent()) return;
    TapConsentBanner();
    sdkPopups_.Tick();
    TapBoostCollect(boosts_.Get());
    kiosks_.Tick();
    tutorial_.Tick();
    TapOnScreenBoosts(goldBoost_, speedBoost_);
    TapDailyQuests(quests_.Get());
    TapWheel(wheel_);
    TapOfflineBonus(offline_.Get());
    engine::Joystick* stick = stick_.Get();
    engine::GameObject* playerObject = playerObject_.Get();
    v2::Player* player = player_.Get(playerObject);
    if (!stick || !player) return;
    const engine::Vector3 at = playerObject->transform->Position();

    if (engine::Time::time >= nextPlan_) {
        nextPlan_ = engine::Time::time + kPlanEverySeconds;
        Plan(player, at);
    }
    if (!hasTarget_) {
        stick->SetDirection({0.0f, 0.0f});
        return;
    }
    const float dx = target_.x - at.x, dz = target_.z - at.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance <= arriveRadius_) {
        stick->SetDirection({0.0f, 0.0f});
        return;
    }
    // Slow down on the last unit so the player stops on the spot.
    const float push = std::clamp(distance, 0.35f, 1.0f);
    stick->SetDirection({dx / distance * push, dz / distance * push});
}

void Autopilot::Plan(v2::Player* player, engine::Vector3 from) {
    hasTarget_ = false;
    goal_ = "idle";
    const Score* wallet = wallet_.Get();
    const int money = wallet ? wallet->score : 0;
    // What the legs below search for, kept while no leg has pressed a button:
    // a leg that presses answers true and ends the plan, but for the two that
    // may press and go on, after which the lands and customers are read again.
    autopilot::KeptLands lands;
    std::vector<CustomerBase*> waiting;
    bool pressed = false;
    auto go = [this](engine::Vector3 where, float radius, const char* goal) {
        target_ = where;
        arriveRadius_ = radius;
        hasTarget_ = true;
        goal_ = goal;
    };

    // 0. A boost pickup it can take, before it expires.
    if (engine::Vector3 pickup; PlanBoostPickup(from, boosts_.Get(), pickup)) {
        go(pickup, 0.3f, "boost");
        return;
    }

    // 0b. An open portal: on to the next level.
    if (KioskAutopilot::Goal portal; kiosks_.PlanPortal(portal)) {
        go(portal.where, portal.radius, portal.goal);
        return;
    }

    // 0b'. The map pad the tutorial has just revealed, until the map opens.
    if (engine::Vector3 pad; tutorial_.PlanMapStation(pad)) {
        go(pad, 0.3f, "mapStation");
        return;
    }

    // 0c. Now and then, a rewarded ad on a pad it cannot pay for; serving comes first.
    // The ad leg changes nothing when it finds no pad, so the answer holds for 0d.
    waiting = WaitingCustomers();
    const bool canServe = CanServe(player, waiting);
    if (engine::Vector3 pad; !canServe && adLeg_.Plan(from, money, pad)) {
        go(pad, 0.3f, "rewarded");
        return;
    }

    // 0d. The wheel, when a spin it can take is ready in this land: a short
    // visit, so before the purchases that always find something; serving
    // comes first. Not during the lessons: ad spins come often, and their
    // visits would keep the player from what a lesson waits for. The wheel
    // is asked first: it is mostly not ready, and the lessons' state is read
    // from the save.
    if (engine::Vector3 pad;
        !canServe && PlanWheel(from, pad) && !TutorialRunning() && lands.Get().Keeps(pad)) {
        go(pad, 0.3f, "wheel");
        return;
    }

    // 1. A pay tile it can pay for now: a table, a new platform, an extension.
    const auto tiles = engine::FindObjectsOfType<TableUnlock>();
    if (TableUnlock* tile = Nearest(
            tiles, from,
            [money](TableUnlock* t) {
                return !t->IsUnlocked() && AcceptsPlayer(t) && t->price > 0 && money >= t->price;
            },
            lands)) {
        go(tile->transform->Position(), 0.3f, "tile");
        return;
    }
    // In popup mode pads sell through their popup's money button instead.
    if (engine::Vector3 pad; popupPads_.Plan(from, money, pad)) {
        go(pad, 0.3f, "popup");
        return;
    }
    const auto platforms = engine::FindObjectsOfType<NewPlatformUnlock>();
    if (NewPlatformUnlock* tile = Nearest(
            platforms, from,
            [money](NewPlatformUnlock* t) {
                return !t->IsUnlocked() && AcceptsPlayer(t) && t->price > 0 && money >= t->price;
            },
            lands)) {
        go(tile->transform->Position(), 0.3f, "platform");
        return;
    }
    const auto pads = engine::FindObjectsOfType<ExtendRestaurant>();
    if (ExtendRestaurant* pad = Nearest(
            pads, from,
            [money](ExtendRestaurant* e) {
                return e->state == ExtendRestaurantState::INIT &&
                       !e->gameObject->IsDestroyRequested() && AcceptsPlayer(e) && e->price > 0 &&
                       money >= e->price;
            },
            lands)) {
        go(pad->transform->Position(), 0.3f, "extend");
        return;
    }

    // 1a. A kiosk or a kiosk level it can pay for, on the world map.
    if (KioskAutopilot::Goal map; kiosks_.PlanMap(from, money, map)) {
        go(map.where, map.radius, map.goal);
        return;
    }

    // 1b. Receptions, waiters, upgrades and idle machines it can pay for.
    if (HiringGoal hiring; PlanHiring(from, money, lands, hiring)) {
        go(hiring.where, hiring.radius, hiring.goal);
        return;
    }
    if (DecorationGoal decoration; PlanDecoration(from, money, lands, decoration)) {
        go(decoration.where, decoration.radius, "decoration");
        return;
    }

    // 1c. A bonus waiter to hire for an ad.
    if (engine::Vector3 stand; PlanBonusWaiterHire(from, stand, &pressed)) {
        go(stand, 1.0f, "bonusWaiter");
        return;
    }
    // Nothing has pressed since the orders were read, so the tray and the
    // orders still give the answer found then, until a press.
    std::optional<bool> servable = canServe;
    const auto lookAgainIfPressed = [&] {
        if (!pressed) return;
        pressed = false;
        lands.Forget();
        waiting = WaitingCustomers();
        servable.reset();
    };
    lookAgainIfPressed();

    // 1e. Nothing left here to buy: on to a bought land that has something,
    // unless food on the tray is for a customer here.
    if (!servable) servable = CanServe(player, waiting);
    if (!*servable && lands_.SwitchIfIdle(money, &pressed)) {
        goal_ = "land";
        return;
    }
    lookAgainIfPressed();

    // 2. A waiting customer whose food is on the tray.
    if (CustomerBase* c = Nearest(
            waiting, from,
            [player](CustomerBase* w) {
                return player->FindFoodOnTray(w->orderedFood.Get()) != nullptr;
            },
            lands)) {
        go(c->transform->Position(), 1.8f, "serve");
        return;
    }

    // 3. Money left for the player.
    const auto coins = engine::FindObjectsOfType<Money>();
    if (Money* coin = Nearest(
            coins, from,
            [](Money* m) {
                return !m->IsFlying() && (!m->target || m->target->CompareTag("Player"));
            },
            lands)) {
        go(coin->transform->Position(), 2.0f, "money");
        return;
    }

    // 3b. On resource-based levels: the kitchen's boxes, pickup pads and upgrades.
    // The kitchen presses only on its way to answering true, so the orders
    // and lands hold for the stations after it.
    std::map<std::string, int> wanted;
    for (CustomerBase* c : waiting) ++wanted[c->orderedFood->tag];
    if (KitchenGoal kitchen; PlanKitchen(player, from, money, wanted, kitchen)) {
        go(kitchen.where, kitchen.radius, kitchen.goal);
        return;
    }

    // 4. The station of a food someone waits for and the tray lacks.
    const auto stations = engine::FindObjectsOfType<FoodSpawnerBase>();
    if (FoodSpawnerBase* station = Nearest(
            stations, from,
            [&](FoodSpawnerBase* s) {
                const engine::GameObject* food = s->GetPrefab();
                if (!food) return false;
                auto it = wanted.find(food->tag);
                return it != wanted.end() && Carried(player, food->tag) < it->second;
            },
            lands)) {
        go(station->transform->Position(), 0.3f, "fetch");
        return;
    }

    // 5. Nothing asked for: stock up a little at the nearest station that
    // feeds a table, so the next order is served at once.
    int open = 0;
    for (TableBase* t : engine::FindObjectsOfType<TableBase>()) open += t ? 1 : 0;
    if (player->GetFoodOnTray().size() < static_cast<std::size_t>(std::min(open, kSpareFoods)))
        if (FoodSpawnerBase* station = Nearest(
                stations, from, [](FoodSpawnerBase* s) { return s->GetPrefab() != nullptr; },
                lands)) {
            go(station->transform->Position(), 0.3f, "stock");
            return;
        }
}

}  // namespace app
