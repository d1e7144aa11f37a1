/*
 * Tests how boxes travel through the kitchen: from a supply area to the player's tray, and from
 * the tray into a machine, with the count of customer orders tested at the end. The pad tests
 * place a player on a trigger box and run fixed steps, so the number of steps decides how many
 * pickups or drops fall due. Components must have had a step to start before a test relies on the
 * pads. Boxes in flight to the tray need further time to land.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/carrying/Server.h"
#include "core/kitchen/CoffeeResourceProcessor.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/service/Platform.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/core/KitchenFixture.h"

namespace core_test {
namespace {

// A carrier tagged "Player" with a kinematic body, standing where it is put,
// and pads with trigger boxes.
class ResourceTakingTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        engine::GameObject* playerObject = engine::GameObject::Create("Player");
        playerObject->tag = "Player";
        playerObject->transform->SetPosition({100, 0, 0});  // away from every pad
        // A kinematic body isn't moved by forces or contacts, so the player stays exactly where
        // MovePlayer puts it.
        playerObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
        playerObject->AddComponent<engine::BoxCollider>();
        server = playerObject->AddComponent<Server>();
        server->tray = engine::GameObject::Create("Tray", playerObject->transform);
    }

    static engine::GameObject* Pad(const std::string& name, engine::Vector3 at) {
        engine::GameObject* pad = engine::GameObject::Create(name);
        pad->transform->SetPosition(at);
        auto* box = pad->AddComponent<engine::BoxCollider>();
        // Reaches 1 to each side of the pad's centre, so a player put on the centre is well
        // inside.
        box->size = {2, 2, 2};
        box->isTrigger = true;
        return pad;
    }

    // This only sets the position; the pad notices the player in a later step.
    void MovePlayer(engine::Vector3 at) { server->transform->SetPosition(at); }
    void Steps(int count) {
        // The step counts in the tests rest on a fixed step of 0.02 s: ten steps make 0.2 s.
        for (int i = 0; i < count; ++i) engine->Step(engine::Time::fixedDeltaTime);
    }

    Server* server = nullptr;
};

class ResourceTakerTest : public ResourceTakingTest {
protected:
    void SetUp() override {
        ResourceTakingTest::SetUp();
        engine::GameObject* truckObject = engine::GameObject::Create("Truck");
        truck = truckObject->AddComponent<ResourceSupplyTruck>();  // no body: it never drives
        Platform* platform = engine::GameObject::Create("Platform")->AddComponent<Platform>();
        DistributePlatform area;
        area.platform = platform;
        // push_back stores a copy of the area, so later changes have to go through the truck, as
        // Boxes does, and not through the local variable.
        truck->platformsToDistribute.push_back(area);
        taker = Pad("SupplyArea", {0, 0, 0})->AddComponent<ResourceTaker>();
        taker->supplyManager = truck;
        taker->playerServer = server;
        taker->capacityText = engine::GameObject::Create("Counter")->AddComponent<engine::Text>();
        // Both handlers write to one journal, so a test can check the order of the two events as
        // well as their number.
        ResourceTaker::onResourceReceived.Subscribe(
            [this](PlatformType) { journal.push_back("received"); });
        ResourceTaker::onPlayerResourceTakeAndDrop.Subscribe(
            [this] { journal.push_back("takeAndDrop"); });
    }

    std::vector<engine::Ref<engine::GameObject>>& Boxes() {
        return truck->platformsToDistribute[0].avaliableResources;
    }
    void Fill(int count) {
        for (int i = 0; i < count; ++i) Boxes().emplace_back(Box());
    }

    ResourceSupplyTruck* truck = nullptr;
    ResourceTaker* taker = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ResourceTakerTest, OneBoxPerPickupRateWithTheTimerCarriedOver) {
    Fill(5);
    // The player is still at x = 100 here, so starting the components uses up none of the pickup
    // time.
    engine->Step(engine::Time::fixedDeltaTime);  // starts
    MovePlayer({0, 0, 0});
    // Nine standing steps of 0.02 s make 0.18 s, just short of the 0.2 s pickup time, so all five
    // boxes remain.
    Steps(10);  // the entering step, then 0.18 s of standing
    EXPECT_EQ(Boxes().size(), 5u);
    // The timer reaches 0.2 s and one box goes.
    Steps(1);
    EXPECT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(journal, (std::vector<std::string>{"received", "takeAndDrop"}));
    // 30 steps of 0.02 s hold three pickup times: of the four boxes left one stays, and the tray
    // has 1 + 3 = 4.
    Steps(30);  // three more in 0.6 s
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(server->resourcesOnTray.size(), 4u);
    EXPECT_EQ(taker->capacityText->text, "1/3");
    // Leaving keeps the timer: standing again after a while away with no
    // boxes, the next box comes in the first step.
    Boxes().clear();
    // 15 steps are 0.3 s, longer than a pickup time, so the timer is already due when boxes come
    // back.
    Steps(15);
    Fill(2);
    Steps(1);
    EXPECT_EQ(Boxes().size(), 1u);
    // The second box falls due within 0.2 s and its flight takes 0.3 s, which together fill the
    // half second.
    Step(0.5f);  // the last box too, and every flight lands on the tray
    EXPECT_TRUE(Boxes().empty());
    // Four boxes from the first part and two from the refill.
    EXPECT_EQ(server->tray->transform->ChildCount(), 6);
}

TEST_F(ResourceTakerTest, CounterFollowsOnlyItsOwnPlatformType) {
    Fill(2);
    engine->Step(engine::Time::fixedDeltaTime);
    // The platform was left at its default type, which is Burger, so a Sushi event must not touch
    // the text.
    ResourceTaker::onResourceDropToSupplyArea.Invoke(PlatformType::Sushi);
    EXPECT_EQ(taker->capacityText->text, "");
    ResourceTaker::onResourceDropToSupplyArea.Invoke(PlatformType::Burger);
    EXPECT_EQ(taker->capacityText->text, "2/3");
}

TEST_F(ResourceTakerTest, WorkerTakesTheLastBoxAndABoxIsNeverTakenTwice) {
    Fill(2);
    // Kept as a raw pointer because the next call takes the box out of the list.
    engine::GameObject* last = Boxes().back().Get();
    EXPECT_EQ(taker->GetResourceForWorker(), last);
    taker->GetResource(last);  // already gone from the area
    EXPECT_TRUE(server->resourcesOnTray.empty());
    // Two boxes less the worker's one: the refused second take removed nothing.
    EXPECT_EQ(Boxes().size(), 1u);
}

class ResourceDropperTest : public ResourceTakingTest {
protected:
    void SetUp() override {
        ResourceTakingTest::SetUp();
        machine = Machine<CoffeeResourceProcessor>("Coffee", 2, 2);
        dropper = Pad("DropPad", {0, 0, 0})->AddComponent<ResourceDropper>();
        dropper->resProcessor = machine;
        dropper->player = server;
        dropper->resDropRate = 0.2f;
        ResourceDropper::onResourceDropped.Subscribe([this] { ++dropEvents; });
        // Lets the machine and the pad start before food making is switched off and before a test
        // moves the player.
        engine->Step(engine::Time::fixedDeltaTime);
        machine->canCreateFood = false;  // keep the boxes in stock
    }

    // Puts a box on the tray at once, with no flight. It is both parented to the tray and entered
    // in the server's list, as a carried box is.
    engine::GameObject* Carry(const std::string& tag) {
        engine::GameObject* box = Box(tag);
        box->transform->SetParent(server->tray->transform);
        server->AddResourceOnTray(box);
        return box;
    }

    CoffeeResourceProcessor* machine = nullptr;
    ResourceDropper* dropper = nullptr;
    int dropEvents = 0;
};

TEST_F(ResourceDropperTest, DropsMatchingBoxesWhileTheMachineHasRoom) {
    Carry("BurgerBox");
    // Lies between the two matching boxes, so the search has to pass over it and not stop at the
    // first mismatch.
    Carry("SushiBox");  // not this machine's
    Carry("BurgerBox");
    MovePlayer({0, 0, 0});
    // Ten standing steps of 0.02 s reach the drop time of 0.2 s exactly once.
    Steps(11);  // the entering step, then 0.2 s of standing
    EXPECT_EQ(machine->stack.ResourceCount(), 1);
    EXPECT_EQ(dropEvents, 1);
    Steps(10);
    EXPECT_EQ(machine->stack.ResourceCount(), 2);
    // Two more drop times pass. The machine is full at two boxes, so the event count stays at 2.
    Steps(20);  // full: nothing more, not even the event
    EXPECT_EQ(dropEvents, 2);
    EXPECT_EQ(server->resourcesOnTray.size(), 1u);
    EXPECT_EQ(server->resourcesOnTray[0]->tag, "SushiBox");
}

TEST_F(ResourceDropperTest, EmptyTrayRaisesTheAttemptAndDropsNothing) {
    MovePlayer({0, 0, 0});
    // One entering step and 40 standing ones make 0.8 s, or four drop times. Each raises the event
    // although the tray is empty.
    Steps(41);
    EXPECT_EQ(dropEvents, 4);
    EXPECT_EQ(machine->stack.ResourceCount(), 0);
}

TEST_F(ResourceDropperTest, BoxDroppedDuringItsFlightToTheTrayStaysInTheMachine) {
    engine::GameObject* truckObject = engine::GameObject::Create("Truck");
    auto* truck = truckObject->AddComponent<ResourceSupplyTruck>();
    DistributePlatform area;
    area.platform = engine::GameObject::Create("Platform")->AddComponent<Platform>();
    engine::GameObject* box = Box();
    // Has to go in before the area is copied into the truck, or the truck's own list would lack
    // the box.
    area.avaliableResources.emplace_back(box);
    truck->platformsToDistribute.push_back(area);
    // At x = 50 this pad touches neither the player at 100 nor the drop pad at 0, so nothing but
    // the direct call below takes the box.
    auto* taker = Pad("SupplyArea", {50, 0, 0})->AddComponent<ResourceTaker>();
    taker->supplyManager = truck;
    taker->playerServer = server;
    taker->GetResource(box);  // flying for 0.3 s
    Step(0.1f);
    // Called 0.1 s into the flight, while the box is still on its way to the tray.
    dropper->ServerDropResource(server);
    // Longer than the 0.2 s of flight left, so a flight that was not stopped would have put the
    // box on the tray by now.
    Step(0.6f);
    EXPECT_EQ(machine->stack.ResourceCount(), 1);
    // A flight that finished anyway would have made the tray its parent.
    EXPECT_EQ(box->transform->Parent(), nullptr);
    EXPECT_TRUE(server->resourcesOnTray.empty());
}

class CustomerOrderTrackerTest : public KitchenTest {};

TEST_F(CustomerOrderTrackerTest, CountsAndSavesUpToEight) {
    engine::GameObject::Create("Tracker")->AddComponent<CustomerOrderTracker>();
    EXPECT_EQ(CustomerOrderTracker::customerOrderCount, 0);
    // GetOrderCount is no plain getter: it raises the count and returns the new value, so the
    // first call gives 1.
    for (int expected = 1; expected <= 8; ++expected)
        EXPECT_EQ(CustomerOrderTracker::GetOrderCount(), expected);
    // The ninth call stays at 8, the upper limit.
    EXPECT_EQ(CustomerOrderTracker::GetOrderCount(), 8);
    EXPECT_EQ(engine::SaveFile().Load<int>("customer_order_count", -1), 8);
}

TEST_F(CustomerOrderTrackerTest, SevenSavedBecomesEightOnceAndOutOfRangeIsClamped) {
    // Saved before the tracker is made, so that the tracker starts from 7.
    engine::SaveFile().Save("customer_order_count", 7);
    engine::GameObject::Create("Tracker")->AddComponent<CustomerOrderTracker>();
    EXPECT_EQ(CustomerOrderTracker::GetOrderCount(), 8);
    EXPECT_EQ(engine::SaveFile().Load<int>("customer_order_count", -1), 8);
    engine::SaveFile().Save("customer_order_count", 7);  // proves the next call writes nothing
    EXPECT_EQ(CustomerOrderTracker::GetOrderCount(), 8);
    EXPECT_EQ(engine::SaveFile().Load<int>("customer_order_count", -1), 7);
    engine::SaveFile().Save("customer_order_count", 500);
    // Reads the save again into the static count: 500 is above the limit and comes back as 8.
    CustomerOrderTracker::Load();
    EXPECT_EQ(CustomerOrderTracker::customerOrderCount, 8);
}

}  // namespace
}  // namespace core_test
