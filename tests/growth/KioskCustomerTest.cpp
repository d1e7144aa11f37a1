/*
 * Walks customers over a floor frame by frame to check the trip from spawn to kiosk to exit, and
 * drives the spawner that reuses them from a pool. SetUp builds the scene and AddCustomer puts one
 * inactive customer into the pool. Some tests activate a customer themselves; others let the
 * spawner choose its style and send it. The pool must be filled before AddActiveKiosk, because
 * that call sends the first customer at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../core/StartupFixture.h"
#include "growth/kiosk/KioskCustomer.h"
#include "growth/kiosk/KioskCustomerSpawner.h"
#include "platform/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"

namespace {

// A floor, the three pickup points, an exit and a pool of passers-by.
class KioskCustomerTest : public startup_test::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        engine::GameObject::Create("Floor")->AddComponent<engine::WalkableArea>()->size = {100, 0,
                                                                                           100};
        // Index order of the customers' lists: ice cream, doughnut, hot dog.
        for (float x : {10.0f, 0.0f, -10.0f}) {
            engine::GameObject* point = engine::GameObject::Create("Pickup");
            point->transform->SetPosition({x, 0, 10});
            pickups.emplace_back(point->transform);
        }
        spawn = engine::GameObject::Create("Spawn")->transform;
        spawn->SetPosition({0, 0, -20});
        exit = engine::GameObject::Create("Exit")->transform;
        exit->SetPosition({30, 0, -20});
        engine::GameObject* spawnerObject = engine::GameObject::Create("Spawner");
        // Inactive until a kiosk is added, so no timed sends run while a test is still filling the
        // pool.
        spawnerObject->SetActive(false);
        spawner = spawnerObject->AddComponent<KioskCustomerSpawner>();
    }

    KioskCustomer* AddCustomer() {
        engine::GameObject* object = engine::GameObject::Create("Customer");
        // Inactive while it is wired, so its walk begins at SetActive(true) with the agent, points
        // and foods already in place.
        object->SetActive(false);
        object->transform->SetPosition(spawn->Position());
        auto* agent = object->AddComponent<engine::NavMeshAgent>();
        agent->speed = 20.0f;
        agent->stoppingDistance = 0.2f;
        auto* customer = object->AddComponent<KioskCustomer>();
        customer->agent = agent;
        customer->spawnPosition = spawn;
        customer->exitPoint = exit;
        customer->foodPickupPoints = pickups;
        // Same index order as pickups, since one index picks both the point and the food. All
        // start hidden.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* food = engine::GameObject::Create("Food", object->transform);
            food->SetActive(false);
            customer->kioskFoods.emplace_back(food);
        }
        spawner->kioskCustomers.emplace_back(object);
        return customer;
    }

    static bool Shows(const KioskCustomer* c, int food) {
        return c->kioskFoods[static_cast<std::size_t>(food)]->ActiveSelf();
    }

    std::vector<engine::Ref<engine::Transform>> pickups;
    engine::Transform* spawn = nullptr;
    engine::Transform* exit = nullptr;
    KioskCustomerSpawner* spawner = nullptr;
};

TEST_F(KioskCustomerTest, ACustomerWalksBuysAndVanishesAtTheExitWithItsFood) {
    struct Case {
        KioskStyle style;
        int index;  // pickup point and food
    };
    for (Case c :
         {Case{KioskStyle::Hotdog, 2}, Case{KioskStyle::Donut, 1}, Case{KioskStyle::Icecream, 0}}) {
        SCOPED_TRACE(EnumName(c.style));
        KioskCustomer* customer = AddCustomer();
        customer->kioskStyle = c.style;
        customer->gameObject->SetActive(true);
        EXPECT_EQ(customer->state, KioskCustomerState::GoingToKiosk);
        bool froze = false, carried = false, reached = false;
        // Ten seconds at most. The longest trip, hot dog, is about 31.6 units to the point and 50
        // to the exit, roughly 4 s at speed 20, which leaves time for the purchase. The loop ends
        // early once the customer is switched off.
        for (int frame = 0; frame < 600 && customer->gameObject->ActiveSelf(); ++frame) {
            engine->Step(1 / 60.f);
            if (customer->state == KioskCustomerState::BuyingFood) {
                froze = true;
                const engine::Vector3 at = customer->transform->Position();
                const engine::Vector3 point =
                    pickups[static_cast<std::size_t>(c.index)]->Position();
                reached = reached || (at - point).Magnitude() < 0.5f;
            }
            carried = carried || Shows(customer, c.index);
        }
        EXPECT_TRUE(froze && reached && carried);
        EXPECT_FALSE(customer->gameObject->ActiveSelf());
        // The customer is back at its spawn point with its foods hidden, ready for the pool to
        // send it again.
        EXPECT_LT((customer->transform->Position() - spawn->Position()).Magnitude(), 0.01f);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shows(customer, i));
    }
}

TEST_F(KioskCustomerTest, WithOneBoughtKioskEverySendGoesThere) {
    for (int i = 0; i < 3; ++i) AddCustomer();
    spawner->AddActiveKiosk(KioskStyle::Donut);
    EXPECT_EQ(spawner->lastSpawnedCustomerIndex, 1);  // the first send at once
    // The index names the next customer to send, so it reads 1, 2, 0, 1, 2, 0 after the six sends
    // and each customer is sent twice.
    for (int i = 0; i < 5; ++i) spawner->SendNextCustomer();
    EXPECT_EQ(spawner->lastSpawnedCustomerIndex, 0);  // round the pool of three
    for (const auto& object : spawner->kioskCustomers)
        EXPECT_EQ(object->GetComponent<KioskCustomer>()->kioskStyle, KioskStyle::Donut);
}

TEST_F(KioskCustomerTest, SendsAreSpacedWithinTheirRangeAndPickAmongTheBoughtKiosks) {
    // More customers than the 62 sends allowed below, so the index does not wrap and equals the
    // number of sends.
    for (int i = 0; i < 80; ++i) AddCustomer();
    spawner->customerSpawnRate = 3.0f;  // waits of 2 s to 4.5 s
    spawner->AddActiveKiosk(KioskStyle::Hotdog);
    // Written straight into the list, so the call above remains the one thing that has sent anyone
    // and the index stays at 1.
    spawner->activeKiosks.push_back(KioskStyle::Icecream);
    int sends = spawner->lastSpawnedCustomerIndex;
    EXPECT_EQ(sends, 1);
    engine->StepSeconds(1.9f);
    EXPECT_EQ(spawner->lastSpawnedCustomerIndex, 1);
    engine->StepSeconds(120.0f);
    sends = spawner->lastSpawnedCustomerIndex;
    // By now 121.9 s have passed. Waits of 4.5 s would give 1 + 27 sends and waits of 2 s would
    // give 1 + 60, so the bounds of 25 and 62 hold for any mix.
    EXPECT_GE(sends, 1 + 120 / 5);
    EXPECT_LE(sends, 1 + 122 / 2);
    std::map<KioskStyle, int> picked;
    for (int i = 0; i < sends; ++i)
        ++picked[spawner->kioskCustomers[static_cast<std::size_t>(i)]
                     ->GetComponent<KioskCustomer>()
                     ->kioskStyle];
    // The first send had hot dog as its sole choice, so the ice cream check is the one that shows
    // later sends picking from the whole list.
    EXPECT_GT(picked[KioskStyle::Hotdog], 0);
    EXPECT_GT(picked[KioskStyle::Icecream], 0);
    EXPECT_EQ(picked[KioskStyle::Donut], 0);
}

TEST_F(KioskCustomerTest, APoolOfOneResentWhileOutFinishesItsWalkAndOnlyChangesStyle) {
    KioskCustomer* customer = AddCustomer();
    // About 31.6 units at speed 3 take over 10 s, so the customer is still on its way at the
    // second send.
    customer->agent->speed = 3.0f;
    spawner->AddActiveKiosk(KioskStyle::Hotdog);
    engine->StepSeconds(1.0f);
    const engine::Vector3 destination = customer->agent->Destination();
    // Sent again on its way: same path and state, another food at the kiosk.
    spawner->activeKiosks = {KioskStyle::Donut};
    spawner->SendNextCustomer();
    EXPECT_EQ(customer->kioskStyle, KioskStyle::Donut);
    EXPECT_EQ(customer->state, KioskCustomerState::GoingToKiosk);
    EXPECT_LT((customer->agent->Destination() - destination).Magnitude(), 0.01f);
    for (int frame = 0; frame < 1200 && customer->state != KioskCustomerState::LeavingKiosk;
         ++frame)
        engine->Step(1 / 60.f);
    // The food follows the style held on arrival, so the customer walks to the hot dog point yet
    // shows the doughnut.
    EXPECT_TRUE(Shows(customer, 1));
    EXPECT_FALSE(Shows(customer, 2));
}

TEST_F(KioskCustomerTest, AnEmptyPoolOrKioskListSendsNobody) {
    spawner->SendNextCustomer();  // no pool, no kiosks
    KioskCustomer* customer = AddCustomer();
    spawner->SendNextCustomer();  // no kiosks
    EXPECT_FALSE(customer->gameObject->ActiveSelf());
    EXPECT_EQ(spawner->lastSpawnedCustomerIndex, 0);
}

TEST_F(KioskCustomerTest, AStyleWithoutAPickupPointStaysWhereItIsWhenSent) {
    KioskCustomer* customer = AddCustomer();
    customer->kioskStyle = static_cast<KioskStyle>(7);
    customer->gameObject->SetActive(true);
    EXPECT_FALSE(customer->agent->HasPath());
    // At speed 20 a walking customer could be 8 units away after this time.
    engine->StepSeconds(0.4f);
    // Standing counts as arriving: it buys nothing and then leaves.
    EXPECT_LT((customer->transform->Position() - spawn->Position()).Magnitude(), 0.01f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shows(customer, i));
}

}  // namespace
