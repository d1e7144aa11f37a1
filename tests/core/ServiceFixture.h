/*
 * Builds a working service scene in code, so that tests can watch customers, waiters and money act
 * on each other frame by frame. BuildWorld makes the templates and wires them to a single
 * platform, and tests then add the stations and tables they need. Static events and flags of the
 * game classes are reset around each test, since they belong to the process and not to the engine.
 * The raw pointers refer to objects of the current engine, so they are valid only until it is
 * replaced and BuildWorld has to set them again.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CustomerUpgrades.h"
#include "core/GameManager.h"
#include "core/PricingSettings.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "core/VipSettings.h"
#include "core/carrying/BurgerSpawner.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneySpawner.h"
#include "core/carrying/Player.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "core/service/Customer.h"
#include "core/service/CustomerStates.h"
#include "core/service/Platform.h"
#include "core/service/Table.h"
#include "core/service/TableUnlock.h"
#include "core/service/VipCustomer.h"
#include "core/service/Waiter.h"
#include "growth/Land.h"
#include "growth/PortalKeyManager.h"
#include "growth/Reception.h"
#include "platform/Haptics.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "rewards/BoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "tests/core/CoreFixture.h"

namespace service_test {

// A burger platform on a walkable floor, with the wallet, the managers, the
// money spawner and a player (tagged "Player", not steered) far from the tables.
class ServiceTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Has to come before BuildWorld: clearing the static events afterwards would also drop
        // whatever the new components had subscribed.
        ResetStatics();
        BuildWorld();
    }

    void TearDown() override {
        CoreTest::TearDown();
        // The base class goes first here, so anything its teardown still writes to the statics is
        // wiped as well.
        ResetStatics();
    }

    // Googletest normally runs all tests of a program in one process, so a static left changed
    // would leak into the next test. Handlers have to go too, because they may hold references to
    // locals of a test that has ended.
    static void ResetStatics() {
        PlatformBase::customersServed = 0;
        SpeedBoostManager::isSpeedBoostActive = false;
        SpeedBoostManager::customerSpeedBoostMultiplier = 1.0f;
        SpeedBoostManager::onSpeedBoostActivated.Clear();
        SpeedBoostManager::onSpeedBoostDeactivated.Clear();
        GoldenBurgerBoostManager::goldenBurgerActiveLands.clear();
        // The resting value is 2, unlike the speed multipliers, which go back to 1.
        GoldenBurgerBoostManager::goldenBurgerBoostMultiplier = 2;
        GoldenBurgerBoostManager::onFoodServed.Clear();
        GoldenBurgerBoostManager::onCustomerOrderStateStarted.Clear();
        GoldenBurgerBoostManager::onGoldenBurgerActivatedForCustomers.Clear();
        GoldenBurgerBoostManager::onGoldenBurgerDeactive.Clear();
        BoostManager::onVipCustomerServed.Clear();
        TableBase::OnTableActivated.Clear();
        TableUnlock::onTableUnlocked.Clear();
        PortalKeyManager::onKeyDrop.Clear();
        Reception::onWaiterBought.Clear();
        Customer::OnOrderSet.Clear();
        Waiter::speedBoostMultiplier = 1.0f;
        v2::Player::ResetStatics();
        SceneLoader::isResourceBased = false;
        CustomerOrderTracker::Reset();
    }

    // Everything a service scene needs, in a fresh engine (also after Restart).
    void BuildWorld() {
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->tag = "Managers";
        managers->AddComponent<SaveManager>();
        wallet = managers->AddComponent<Score>();
        managers->AddComponent<UpgradeManager>();
        managers->AddComponent<GameManager>();
        spawner = managers->AddComponent<MoneySpawner>();
        spawner->moneyPrefab = MoneyTemplate("Money", MoneyType::DOLLAR);
        spawner->vipMoneyPrefab = MoneyTemplate("GoldMoney", MoneyType::GOLD);

        engine::GameObject* land = engine::GameObject::Create("BurgerLand");
        land->AddComponent<Land>()->landType = LandType::BurgerLand;
        land->AddComponent<engine::WalkableArea>()->size = {80.0f, 0.0f, 80.0f};

        engine::GameObject* playerObject = engine::GameObject::Create("Player");
        playerObject->tag = "Player";
        playerObject->transform->SetPosition({0.0f, 0.0f, -30.0f});
        // A kinematic body is not moved by forces or collisions, so the player stays where a test
        // puts it.
        playerObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
        playerObject->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        engine::GameObject* tray = engine::GameObject::Create("Tray", playerObject->transform);
        player = playerObject->AddComponent<v2::Player>();
        player->tray = tray;

        burger = engine::GameObject::CreateTemplate("Burger");
        burger->tag = "Burger";

        engine::GameObject* object = engine::GameObject::Create("BurgerPlatform", land->transform);
        platform = object->AddComponent<Platform>();
        platform->land = land->GetComponent<Land>();
        // The same template serves as the platform's food and as the station's product in
        // AddStation, so the order and the food handed out carry the same tag.
        platform->foods = {burger};
        platform->customerPrefab = CustomerTemplate("Customer", false);
        vip = std::make_shared<VipSettings>();
        // VIPs have a prefab but are kept out by default. The settings object is shared with the
        // platform, so a test lets them in by setting this flag through the vip member.
        vip->canVipEnter = false;
        vip->vipCustomerPrefabs = {CustomerTemplate("VipCustomer", true)};
        platform->vipSettings = vip;
        // The platform can make waiters from here on, but this function gives it no pickup point;
        // AddStation does that.
        platform->waiterPrefab = WaiterTemplate();
        platform->customerSpawnPosition = Point("Spawn", {-10.0f, 0.0f, 10.0f});
        platform->exitPosition = Point("Exit", {-12.0f, 0.0f, 12.0f});
        platform->waiterSpawnPosition = Point("WaiterSpawn", {10.0f, 0.0f, 0.0f});
    }

    engine::GameObject* Point(const std::string& name, engine::Vector3 at) {
        engine::GameObject* point = engine::GameObject::Create(name);
        point->transform->SetPosition(at);
        return point;
    }

    // Has the make-up of a coin that a carrier can collect: the "Money" tag, a Money component and
    // a trigger collider, which reports contact without blocking anyone.
    engine::GameObject* MoneyTemplate(const std::string& name, MoneyType type) {
        engine::GameObject* t = engine::GameObject::CreateTemplate(name);
        t->tag = "Money";
        auto* collider = t->AddComponent<engine::SphereCollider>();
        collider->isTrigger = true;
        t->AddComponent<Money>()->moneyType = type;
        return t;
    }

    engine::GameObject* CustomerTemplate(const std::string& name, bool isVip) {
        engine::GameObject* t = engine::GameObject::CreateTemplate(name);
        t->AddComponent<engine::NavMeshAgent>();
        t->AddComponent<engine::CapsuleCollider>();
        t->AddComponent<engine::Animator>();
        engine::GameObject* bubble = engine::GameObject::Create("OrderBubble", t->transform);
        bubble->AddComponent<engine::SpriteRenderer>();
        // A VipCustomer is also a Customer, so the wiring below is shared by both kinds.
        Customer* c = isVip ? t->AddComponent<VipCustomer>() : t->AddComponent<Customer>();
        c->orderSprite = bubble;
        // One sprite name, in step with the single food the platform offers.
        c->orderSprites = {"burger"};
        // The first call creates the settings and later calls reuse them, so normal and VIP
        // customers read the same prices. They also outlast a second BuildWorld, whereas the VIP
        // settings are made anew each time.
        pricing = pricing ? pricing : std::make_shared<PricingSettings>();
        c->pricingSettings = pricing;
        return t;
    }

    engine::GameObject* WaiterTemplate() {
        engine::GameObject* t = engine::GameObject::CreateTemplate("Waiter");
        t->AddComponent<engine::NavMeshAgent>();
        t->AddComponent<engine::Rigidbody>()->isKinematic = true;
        // Tall enough to meet money flying in at a waiter's chest height.
        auto* body = t->AddComponent<engine::BoxCollider>();
        // Centre 1 with height 2 makes the box reach from y 0 to y 2 above the waiter's origin.
        body->center = {0.0f, 1.0f, 0.0f};
        body->size = {1.0f, 2.0f, 1.0f};
        engine::GameObject* tray = engine::GameObject::Create("Tray", t->transform);
        t->AddComponent<Waiter>()->tray = tray;
        return t;
    }

    // A burger station whose waiter pickup point is its child, as the platform expects.
    void AddStation(engine::Vector3 at) {
        engine::GameObject* object = engine::GameObject::Create("BurgerStation");
        object->transform->SetPosition(at);
        object->AddComponent<engine::BoxCollider>()->isTrigger = true;
        object->AddComponent<BurgerSpawner>()->burgerPrefab = burger;
        engine::GameObject* point =
            engine::GameObject::Create("WaiterPickupPoint", object->transform);
        // One unit in front of the station along negative z: a station at the origin gets its
        // pickup point at (0, 0, -1).
        point->transform->SetLocalPosition({0.0f, 0.0f, -1.0f});
        // Replaces the list instead of adding to it, so after a second call only the newest
        // station's point is known to the platform.
        platform->waiterFoodPickupPoints = {point};
    }

    // A table that opens on the next frame (its Start raises the activation).
    Table* AddTable(engine::Vector3 at, PlatformType type = PlatformType::Burger) {
        engine::GameObject* object = engine::GameObject::Create("Table");
        object->transform->SetPosition(at);
        auto* table = object->AddComponent<Table>();
        // Set before the first frame, because the table announces itself from Start and has to
        // have its type by then. Nothing here hands the table to the platform directly.
        table->platformType = type;
        engine::GameObject* sit = engine::GameObject::Create("Sit", object->transform);
        sit->transform->SetLocalPosition({0.0f, 0.0f, -1.0f});
        table->sitPosition = sit;
        return table;
    }

    // Puts a copy of the food on the carrier's tray.
    engine::GameObject* Carry(Server* carrier, const engine::GameObject* food) {
        // The copy is created under the tray first and then entered in the carrier's list, so
        // hierarchy and list agree from the start. The returned pointer still belongs to the
        // engine.
        engine::GameObject* copy = engine::Instantiate(food, carrier->tray->transform);
        carrier->AddFoodOnTray(copy);
        return copy;
    }

    std::vector<Money*> MoneyObjects() const { return engine::FindObjectsOfType<Money>(); }

    // Steps frames until `done` holds or `seconds` pass; true when it held.
    template <class Pred>
    bool StepUntil(Pred done, float seconds) {
        // Measured in engine time, not by the wall clock: at normal speed 20 seconds are about
        // 1200 steps of 1/60, however long they take to compute.
        const double end = engine::Time::time + seconds;
        while (engine::Time::time < end) {
            // Asked before each step, so a condition that already holds costs no frame. The
            // predicate may run many times and should not depend on how often it is called.
            if (done()) return true;
            engine->Step(1.0f / 60.0f);
        }
        // One more look, since the last step may have made the condition true just as the time ran
        // out.
        return done();
    }

    // One customer spawned at once and seated at a single table, ordering.
    Customer* SeatedCustomer() {
        // No station is set up here, so the caller decides whether and from where food arrives.
        AddTable({0.0f, 0.0f, 0.0f});
        // The predicate below assigns this on every check. On a timeout the caller gets the
        // customer as last seen, which can be null or not yet ordering.
        Customer* c = nullptr;
        StepUntil(
            [&] { return (c = FirstCustomer()) && c->state == CustomerState::WANTS_TO_ORDER; },
            20.0f);
        return c;
    }

    Customer* FirstCustomer() const {
        // Entries whose customer has been destroyed are skipped. The search ends at the first
        // living one, and the cast turns it into null if it is not a Customer.
        for (const auto& c : platform->customers)
            if (c) return dynamic_cast<Customer*>(c.Get());
        return nullptr;
    }

    // These objects belong to the engine, so the fixture never deletes them; the two settings
    // objects below are shared with the components that use them.
    Score* wallet = nullptr;
    MoneySpawner* spawner = nullptr;
    v2::Player* player = nullptr;
    engine::GameObject* burger = nullptr;
    Platform* platform = nullptr;
    std::shared_ptr<VipSettings> vip;
    std::shared_ptr<PricingSettings> pricing;
};

}  // namespace service_test
