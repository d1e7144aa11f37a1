/*
 * Runs the box-carrying worker and the pad that sells and upgrades it in a small hand-built scene,
 * stepping frames and then checking stock, worker state, wallet and save data. The first fixture
 * wires platform, machines, truck and worker together through their fields; the second adds a
 * wallet and a save manager and builds pads on request. Boxes go from the truck's supply area to
 * the worker's hands and on to one of the machine stacks. Saved levels and wallet amounts have to
 * be set before a pad is built, because the pad's first frame turns them into labels, button
 * states and speed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/kitchen/CoffeeResourceProcessor.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/service/Platform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/tutorial/Tutorial.h"
#include "tests/core/KitchenFixture.h"

namespace core_test {
namespace {

// A platform with two machines whose drop points lie 5 units left and right,
// a supply area with its base point ahead, and a worker behind.
class ResourceWorkerTest : public KitchenTest {
protected:
    // The links run both ways and are set by hand: a machine points to the platform and is also
    // listed in it, and the platform and the supply area both lead to the truck's stock. A machine
    // missing from resourceProcessors could not be chosen as a drop target.
    void SetUp() override {
        KitchenTest::SetUp();
        auto* floor = engine::GameObject::Create("Floor")->AddComponent<engine::WalkableArea>();
        // Large enough to hold the drop points at x = 5 and x = -5, the base at z = 5 and the
        // worker's start at z = -3.
        floor->size = {40, 0, 40};
        platform = engine::GameObject::Create("Platform")->AddComponent<Platform>();
        platform->platformType = PlatformType::Sushi;
        for (float x : {5.0f, -5.0f}) {
            auto* machine = Machine<CoffeeResourceProcessor>("Coffee", 5, 5);
            machine->platform = platform;
            machine->resourceDropPoint = {x, 0, 0};
            machines.push_back(machine);
            platform->resourceProcessors.push_back(machine);
        }
        truck = engine::GameObject::Create("Truck")->AddComponent<ResourceSupplyTruck>();
        DistributePlatform area;
        area.platform = platform;
        // The area is stored by value, so later code has to reach the boxes through
        // platformsToDistribute[0]; changing the local would have no effect.
        truck->platformsToDistribute.push_back(area);
        auto* taker = engine::GameObject::Create("Area")->AddComponent<ResourceTaker>();
        taker->platformType = PlatformType::Sushi;
        taker->supplyManager = truck;
        platform->resourceTaker = taker;
        engine::GameObject* base = engine::GameObject::Create("SupplyBase");
        base->transform->SetPosition({0, 0, 5});
        platform->resourceWorkerSupplyBasePoint = base;

        engine::GameObject* figure = engine::GameObject::Create("Worker");
        // Starts 2 units above the floor so that the first test can see activation put the worker
        // down at height 0.
        figure->transform->SetPosition({0, 2, -3});
        worker = figure->AddComponent<ResourceWorker>();
        worker->platform = platform;
        auto* agent = figure->AddComponent<engine::NavMeshAgent>();
        agent->speed = 10.0f;
        agent->acceleration = 0.0f;
        // Left disabled here, since the figure hangs above the floor until a test activates the
        // worker.
        agent->SetEnabled(false);
        worker->agent = agent;
        animator = figure->AddComponent<engine::Animator>();
        // Registered under the same name the tests later read with GetBool.
        animator->AddParameter("isWalking", engine::Animator::ParameterType::Bool);
        worker->animator = animator;
        worker->resourceTakePoints.push_back(
            engine::GameObject::Create("Hands", figure->transform));
        // One frame lets the new components start before the machines' flag is changed and the
        // tests begin.
        engine->Step(1.0f / 60.0f);
        for (auto* m : machines) m->canCreateFood = false;  // boxes stay in stock
    }

    // Puts boxes straight into the truck's first area, so a test controls the stock without
    // waiting for a delivery.
    void Supply(int count) {
        for (int i = 0; i < count; ++i)
            truck->platformsToDistribute[0].avaliableResources.emplace_back(Box());
    }
    // Cast to int so that comparisons with plain integer literals do not mix signed and unsigned
    // values.
    int Waiting() {
        return static_cast<int>(truck->platformsToDistribute[0].avaliableResources.size());
    }

    // These pointers do not own anything: the objects belong to the scene and nothing here deletes
    // them.
    Platform* platform = nullptr;
    std::vector<CoffeeResourceProcessor*> machines;
    ResourceSupplyTruck* truck = nullptr;
    ResourceWorker* worker = nullptr;
    engine::Animator* animator = nullptr;
};

// Three boxes on two empty machines must end as 2 and 1. The first trip meets a tie, the second
// finds 1 against 0 and takes the empty one, and the third meets a tie again.
TEST_F(ResourceWorkerTest, CarriesOneBoxPerTripToTheEmptierMachine) {
    Supply(3);
    worker->ActivateThisWorker();
    EXPECT_FLOAT_EQ(worker->transform->Position().y, 0.0f);
    int trips = 0;
    ResourceWorkerState last = worker->state;
    // Stops as soon as three boxes are stacked, or after 1200 frames (20 seconds), so a stuck
    // worker fails the checks below instead of hanging the run.
    for (int i = 0;
         i < 60 * 20 && machines[0]->stack.ResourceCount() + machines[1]->stack.ResourceCount() < 3;
         ++i) {
        engine->Step(1.0f / 60.0f);
        EXPECT_LE(worker->CarriedCount(), 1);
        // Counts entries into the state, not frames spent in it, by comparing with the state of
        // the frame before.
        if (worker->state == ResourceWorkerState::DROP_RESOURCE_BOX && last != worker->state)
            ++trips;
        last = worker->state;
    }
    EXPECT_EQ(trips, 3);
    EXPECT_EQ(Waiting(), 0);
    const int a = machines[0]->stack.ResourceCount(), b = machines[1]->stack.ResourceCount();
    EXPECT_EQ(a + b, 3);
    EXPECT_EQ(std::abs(a - b), 1);  // the second trip went to the emptier one
    Step(3.0f);                     // nothing more to fetch: waits at the base
    EXPECT_EQ(worker->state, ResourceWorkerState::TAKE_RESOURCE_BOX);
    EXPECT_FALSE(animator->GetBool("isWalking"));
}

// With a fair pick between two machines, 40 draws that all hit the same one have a chance of 1 in
// 2^39, so the check for both being seen is stable in practice.
TEST_F(ResourceWorkerTest, ChoiceIsRandomOnATieAndTheEmptierOtherwise) {
    std::set<ResourceProcessorBase*> chosen;
    for (int i = 0; i < 40; ++i) chosen.insert(platform->GetChosenResourceProcessor());
    EXPECT_EQ(chosen.size(), 2u);
    Stock(machines[0], 1);
    // With 1 box against 0 there is no tie, so repeated calls must agree; ten of them would expose
    // a pick that is still random.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(platform->GetChosenResourceProcessor(), machines[1]);
}

// Capacity 1 with one box stocked makes both machines full, so the worker picks up its box and
// then has nowhere to put it.
TEST_F(ResourceWorkerTest, BothMachinesFullTheWorkerWaitsThenDropsWhereRoomComes) {
    for (auto* m : machines) {
        m->stack.resourceCapacity = 1;
        Stock(m, 1);
    }
    Supply(1);
    worker->ActivateThisWorker();
    Step(4.0f);
    ASSERT_EQ(worker->state, ResourceWorkerState::CHOOSE_PROCESSOR_TO_DROP);
    EXPECT_EQ(worker->CarriedCount(), 1);
    EXPECT_FALSE(animator->GetBool("isWalking"));
    // A target is selected even while the worker waits. Room is then made at the other machine, so
    // the box can only arrive if the worker gives up that first choice.
    ResourceProcessorBase* waitedAt = worker->selectedProcessorToDropResource.Get();
    ASSERT_NE(waitedAt, nullptr);
    CoffeeResourceProcessor* other = waitedAt == machines[0] ? machines[1] : machines[0];
    // Room at the other machine: the worker chooses again and walks over.
    engine::Destroy(other->stack.RemoveResourceFromStack());
    Step(3.0f);
    EXPECT_EQ(other->stack.ResourceCount(), 1);
    EXPECT_EQ(worker->CarriedCount(), 0);
}

// The pad with its texts and buttons, on the worker's platform.
class ResourceWorkerActivatorTest : public ResourceWorkerTest {
protected:
    void SetUp() override {
        ResourceWorkerTest::SetUp();
        score = engine::GameObject::Create("Score")->AddComponent<Score>();
        // Called just so that the manager exists before the frame below.
        SaveManager::I();
        Step(0.02f);  // the wallet loads before a test sets it
    }

    // Builds a pad and runs its first frame. The type goes on the platform, which is the pad's
    // parent, and all fields must be filled in before the step, because the pad's labels and
    // button are checked right after it.
    ResourceWorkerActivator* Pad(PlatformType type) {
        platform->platformType = type;
        auto* pad = engine::GameObject::Create("WorkerPad", platform->transform)
                        ->AddComponent<ResourceWorkerActivator>();
        pad->worker = worker;
        pad->upgradeButton = engine::GameObject::Create("Button")->AddComponent<engine::Button>();
        pad->upgradeCostText = engine::GameObject::Create("Cost")->AddComponent<engine::Text>();
        pad->levelText = engine::GameObject::Create("Level")->AddComponent<engine::Text>();
        pad->buyWithAdButton = engine::GameObject::Create("AdButton");
        pad->activateCost = 100;
        // Three prices lead from level 0 to level 3, and the four speeds belong to levels 0 to 3.
        // At level 2 the next price is 800 and the speed 5; at level 3 no price is left.
        pad->workerUpgradePrices = {200, 400, 800};
        pad->workerSpeedUpgrades = {3, 4, 5, 6};
        Step(0.02f);
        return pad;
    }

    Score* score = nullptr;
};

// A saved state and a wallet amount, followed by what the pad and the worker must show for them.
struct PadCase {
    const char* name;
    PlatformType type;
    bool bought;
    int savedLevel;
    int wallet;
    const char* label;
    const char* cost;
    bool interactable;
    bool ad;
    float speed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes.
void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceWorkerPadTest : public ResourceWorkerActivatorTest,
                              public ::testing::WithParamInterface<PadCase> {};

TEST_P(ResourceWorkerPadTest, ButtonShowsPurchaseUpgradeOrMax) {
    const PadCase& c = GetParam();
    if (c.bought) SaveManager::I()->SaveResourceWorker(c.type);
    // Saved for unbought workers too, where the level is 0 and the expected speed is the first
    // one, 3.
    SaveManager::I()->SaveResourceWorkerLevel(c.type, c.savedLevel);
    score->score = c.wallet;
    auto* pad = Pad(c.type);
    EXPECT_EQ(pad->levelText->text, c.label);
    EXPECT_EQ(pad->upgradeCostText->text, c.cost);
    EXPECT_EQ(pad->upgradeButton->interactable, c.interactable);
    EXPECT_EQ(pad->buyWithAdButton->ActiveSelf(), c.ad);
    EXPECT_FLOAT_EQ(worker->agent->speed, c.speed);
    EXPECT_EQ(worker->isActive, c.bought);
}

// A wallet of 50 cannot pay 100, so the button is off and the ad is offered, except for Burger;
// 150 can, so the ad goes away. A saved level of 9 is held at 3, which gives "Max" and speed 6.
// The names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Pads, ResourceWorkerPadTest,
    ::testing::Values(PadCase{"BurgerPurchaseHasNoAd", PlatformType::Burger, false, 0, 50,
                              "Activate", "$100", false, false, 3},
                      PadCase{"OtherPurchaseHasAd", PlatformType::Sushi, false, 0, 50, "Activate",
                              "$100", false, true, 3},
                      PadCase{"AffordablePurchase", PlatformType::Sushi, false, 0, 150, "Activate",
                              "$100", true, false, 3},
                      PadCase{"SavedLevelTwo", PlatformType::Sushi, true, 2, 1000, "Upgrade",
                              "$800", true, false, 5},
                      PadCase{"LastLevelIsMax", PlatformType::Burger, true, 3, 1000, "Upgrade",
                              "Max", false, false, 6},
                      PadCase{"SavedLevelPastTheListIsClamped", PlatformType::Sushi, true, 9, 1000,
                              "Upgrade", "Max", false, false, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// The wallet stays at 250 through the ad purchase, then the click takes 200 and leaves 50, raising
// the worker to level 1 with speed 4.
TEST_F(ResourceWorkerActivatorTest, AdPurchaseIsFreeAndLeavesTheButtonUpgrading) {
    score->score = 250;
    int upgrades = 0;
    ResourceWorkerActivator::onWorkerUpgraded.Subscribe([&] { ++upgrades; });
    auto* pad = Pad(PlatformType::Sushi);
    pad->UpgradeWithAdButton();
    EXPECT_TRUE(worker->isActive);
    EXPECT_EQ(score->score, 250);
    EXPECT_TRUE(SaveManager::I()->LoadActiveResourceWorker(PlatformType::Sushi));
    EXPECT_EQ(pad->upgradeCostText->text, "$200");
    pad->upgradeButton->Click();  // now an upgrade, charged
    EXPECT_EQ(score->score, 50);
    EXPECT_EQ(worker->level, 1);
    EXPECT_FLOAT_EQ(worker->agent->speed, 4.0f);
    EXPECT_EQ(SaveManager::I()->LoadResourceWorkerLevel(PlatformType::Sushi), 1);
    // Two events over the whole test, in which the worker is bought once and upgraded once.
    EXPECT_EQ(upgrades, 2);
}

TEST_F(ResourceWorkerActivatorTest, UnaffordablePurchaseDoesNothing) {
    score->score = 50;
    auto* pad = Pad(PlatformType::Sushi);
    // Called directly, past the disabled button, so the method itself has to compare 50 with the
    // price of 100.
    pad->ActivateWorker();
    EXPECT_FALSE(worker->isActive);
    EXPECT_EQ(score->score, 50);
    EXPECT_FALSE(SaveManager::I()->LoadActiveResourceWorker(PlatformType::Sushi));
}

TEST_F(ResourceWorkerActivatorTest, ThePlayerOnThePadTakesTheTutorialsWorkerArrowDown) {
    auto* tutorial = engine::GameObject::Create("Managers")->AddComponent<Tutorial>();
    // Disabled to keep the tutorial's own steps out of the test, which needs just its arrow.
    tutorial->enabled = false;
    tutorial->resourceWorkerArrow = engine::GameObject::Create("WorkerArrow");
    auto* pad = Pad(PlatformType::Burger);
    engine::GameObject* other = engine::GameObject::Create("Customer");
    // The trigger is called by hand, without physics. A collider without the player's tag must
    // leave the arrow up.
    pad->OnTriggerEnter(other->AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(tutorial->resourceWorkerArrow->ActiveSelf());
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->tag = "Player";
    pad->OnTriggerEnter(player->AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(tutorial->resourceWorkerArrow->ActiveSelf());
}

// 5000 would cover each price in the list, so it is the level that stops both routes, not the
// money.
TEST_F(ResourceWorkerActivatorTest, NoUpgradePastTheLastLevelByMoneyOrAd) {
    SaveManager::I()->SaveResourceWorker(PlatformType::Sushi);
    SaveManager::I()->SaveResourceWorkerLevel(PlatformType::Sushi, 3);
    score->score = 5000;
    auto* pad = Pad(PlatformType::Sushi);
    pad->UpgradeWorker();
    pad->UpgradeWithAdButton();
    EXPECT_EQ(worker->level, 3);
    EXPECT_EQ(score->score, 5000);
}

}  // namespace
}  // namespace core_test
