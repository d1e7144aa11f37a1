/*
 * Drives the kitchen machines through their production cycle: boxes in the stock become foods,
 * with limits on room, reservations by waiters and a timed show for each new food. The tests build
 * a machine or a bare stack by hand, put boxes or foods straight into its lists, step the engine
 * and read the lists back. A machine needs one step to start before its flags, speed or show are
 * controlled by hand, while starting stock and belt copies are checked right after that step.
 * Timing expectations are in game time, with a tolerance of a few steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/kitchen/BurgerResourceProcessor.h"
#include "core/kitchen/CoffeeResourceProcessor.h"
#include "core/kitchen/DonutResourceProcessor.h"
#include "core/kitchen/PizzaResourceProcessor.h"
#include "core/kitchen/SushiResourceProcessor.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "tests/core/KitchenFixture.h"

namespace core_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class KitchenMachineTest : public KitchenTest {
protected:
    // Steps frame by frame until `done` or `limit` seconds; returns the game time then.
    template <class F>
    double StepUntil(F done, float limit) {
        // The limit counts game time, so the loop ends only if the clock advances or the condition
        // comes true. Running out of time returns normally, which is why callers must check the
        // condition again afterwards.
        const double end = engine::Time::time + limit;
        while (!done() && engine::Time::time < end) engine->Step(kFrame);
        return engine::Time::time;
    }
};

TEST_F(KitchenMachineTest, ThreeBoxesMakeThreeFoodsOneEvery2point5Seconds) {
    // Room for five of each, so neither capacity plays a part in the timing.
    auto* machine = Machine<CoffeeResourceProcessor>("Coffee", 5, 5);
    Stock(machine, 3);
    engine->Step(kFrame);  // start
    std::vector<double> made;
    for (int n = 1; n <= 3; ++n)
        made.push_back(StepUntil([&] { return machine->stack.FoodCount() == n; }, 4.0f));
    // Catches a timeout in StepUntil, which would otherwise pass for a production time.
    ASSERT_EQ(machine->stack.FoodCount(), 3);
    EXPECT_EQ(machine->stack.ResourceCount(), 0);
    // 2.5 s plus a frame per change of state.
    EXPECT_NEAR(made[1] - made[0], 2.5 + 2 * kFrame, 1.5 * kFrame);
    // About 2.533 s between foods, with 0.025 s of slack. The first food is left out because its
    // time also includes the machine's start.
    EXPECT_NEAR(made[2] - made[1], 2.5 + 2 * kFrame, 1.5 * kFrame);
    // Long enough for two more foods if the machine could make them without boxes.
    Step(6.0f);
    EXPECT_EQ(machine->stack.FoodCount(), 3);
    EXPECT_EQ(machine->state, ResourceProcessorState::IDLE);
}

TEST_F(KitchenMachineTest, FullFoodStockKeepsTheBoxesUntilAFoodIsTaken) {
    auto* machine = Machine<CoffeeResourceProcessor>("Coffee", 5, 1);
    Stock(machine, 3);
    engine::LogCapture log;
    // Eight seconds hold three turns of about 2.5 s: the first makes the one food that fits, the
    // other two are refused and logged, and neither refusal uses up a box.
    Step(8.0f);
    EXPECT_EQ(machine->stack.FoodCount(), 1);
    EXPECT_EQ(machine->stack.ResourceCount(), 2);
    EXPECT_EQ(log.Count("There is no food capacity for: Coffee"), 2);
    // GetLastFood removes the food it returns, so this check also frees the place that the next
    // production needs.
    ASSERT_NE(machine->stack.GetLastFood(), nullptr);
    Step(2.6f);
    EXPECT_EQ(machine->stack.FoodCount(), 1);
    EXPECT_EQ(machine->stack.ResourceCount(), 1);
}

TEST_F(KitchenMachineTest, DroppedBoxNeedsRoomAndTakesTheNextSpawnPoint) {
    auto* machine = Machine<CoffeeResourceProcessor>("Coffee", 2, 2);
    machine->canCreateFood = false;  // keep the boxes
    engine->Step(kFrame);
    // Set on both sides of the first frame, so that the flag is off whatever the start does to it.
    machine->canCreateFood = false;
    auto* first = Box();
    auto* second = Box();
    auto* third = Box();
    // Far from the spawn points, so any move of the refused box would show.
    third->transform->SetPosition({9, 9, 9});
    machine->stack.AddResourceToStack(first);
    machine->stack.AddResourceToStack(first);  // listed once
    machine->stack.AddResourceToStack(second);
    machine->stack.AddResourceToStack(third);  // full: neither moved nor listed
    Step(0.5f);
    // Capacity is two. Had the repeated first box been listed twice, the second one would have
    // found no room.
    EXPECT_EQ(machine->stack.ResourceCount(), 2);
    EXPECT_NEAR(first->transform->Position().x, 0.0f, 1e-3f);
    // The fixture puts spawn point i at x = i, so the first box lands at 0 and the second at 1.
    EXPECT_NEAR(second->transform->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(third->transform->Position().x, 9.0f, 1e-3f);
}

TEST_F(KitchenMachineTest, DisplaySlotsCycleEveryFourFoods) {
    auto* machine = Machine<CoffeeResourceProcessor>("Coffee", 6, 6);
    std::vector<engine::GameObject*> slots;
    for (int i = 0; i < 6; ++i) {
        slots.push_back(machine->stack.GetFoodSpawnPositionAndSlot().slot);
        // The food is listed after its slot is asked for, so the stock grows from 0 to 5 over the
        // six questions. With four slots, foods 4 and 5 come back to slots 0 and 1.
        machine->stack.avaliableFoods.emplace_back(engine::GameObject::Create("Food"));
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slots[std::size_t(i)], machine->stack.slots[std::size_t(i % 4)].Get()) << i;
}

// Exercises the stack alone, without a machine, so nothing is produced or used up between the
// calls. A waiter is just a component that serves as the holder of a reservation, which is why a
// plain Animator can stand for one.
class KitchenReservationTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        stack.foodCapacity = 5;
        for (int i = 0; i < 3; ++i)
            foods.push_back(engine::GameObject::Create("Food" + std::to_string(i)));
        for (auto* f : foods) stack.AddFoodToStack(f);
        waiterA = engine::GameObject::Create("WaiterA")->AddComponent<engine::Animator>();
        waiterB = engine::GameObject::Create("WaiterB")->AddComponent<engine::Animator>();
    }
    ResourceAndFoodStack stack;
    std::vector<engine::GameObject*> foods;
    engine::Component* waiterA = nullptr;
    engine::Component* waiterB = nullptr;
};

TEST_F(KitchenReservationTest, WaitersSkipReservedFoods) {
    // Asking reserves the newest free food but leaves it in the stock, so the second waiter is
    // given the one before it.
    EXPECT_EQ(stack.GetLastFoodForWaiter(waiterA), foods[2]);
    EXPECT_EQ(stack.GetLastFoodForWaiter(waiterB), foods[1]);
    EXPECT_EQ(stack.GetMatchedFoodForWaiter(waiterB), foods[1]);
    engine::LogCapture log;
    stack.MatchFoodAndWaiter(foods[1], waiterA);  // the first reservation stays
    EXPECT_TRUE(log.Contains("hash already has key for this food"));
    EXPECT_EQ(stack.GetMatchedFoodForWaiter(waiterB), foods[1]);
    // The refused match left waiter A with foods[2] alone, so this call reserves a second food for
    // it, the last free one.
    EXPECT_EQ(stack.GetLastFoodForWaiter(waiterA), foods[0]);
    EXPECT_EQ(stack.GetLastFoodForWaiter(waiterB), nullptr);  // all reserved
    // One waiter holding two: the earlier reservation comes first.
    EXPECT_EQ(stack.GetMatchedFoodForWaiter(waiterA), foods[2]);
}

TEST_F(KitchenReservationTest, PlayerTakesAReservedFoodAndTheWaiterFindsNone) {
    ASSERT_EQ(stack.GetLastFoodForWaiter(waiterA), foods[2]);
    // The player's path ignores reservations and takes the food out, which also ends waiter A's
    // claim on it.
    EXPECT_EQ(stack.GetLastFood(), foods[2]);
    EXPECT_EQ(stack.GetMatchedFoodForWaiter(waiterA), nullptr);
    EXPECT_EQ(stack.FoodCount(), 2);
}

TEST_F(KitchenReservationTest, ReservationsEndWithTheirWaiterOrFood) {
    ASSERT_EQ(stack.GetLastFoodForWaiter(waiterA), foods[2]);
    ASSERT_EQ(stack.GetLastFoodForWaiter(waiterB), foods[1]);
    // Waiter A holds foods[2] and waiter B holds foods[1]; destroying A and foods[1] breaks one
    // reservation from each side.
    engine::Destroy(waiterA->gameObject);
    engine::Destroy(foods[1]);
    engine->Step(kFrame);
    // Only an upper bound: dead entries may linger in the map as long as the queries below no
    // longer honour them.
    EXPECT_TRUE(stack.foodWaiterHash.size() <= 2u);
    EXPECT_FALSE(stack.IsReserved(foods[2]));                    // its waiter is gone
    EXPECT_EQ(stack.GetMatchedFoodForWaiter(waiterB), nullptr);  // its food is gone
    // The destroyed food no longer counts, though nobody removed it from the stack.
    EXPECT_EQ(stack.FoodCount(), 2);
    EXPECT_EQ(stack.GetLastFoodForWaiter(waiterB), foods[2]);
    // A food that left the stock another way frees its reservation too.
    stack.CollectAllFoods();
    EXPECT_EQ(stack.GetMatchedFoodForWaiter(waiterB), nullptr);
}

// When the box of a new-food show is destroyed and when the food settles,
// from the start of the show, at a machine speed. The food's pop-up takes
// 0.55 of the speed factor: its turn (0.3) outlasts the rise, and the fall
// with its 0.25 shrink follows.
struct TimelineCase {
    const char* name;
    int kind;  // 0 pizza, 1 sushi, 2 burger, 3 coffee, 4 donut
    // Scales durations, so a smaller value gives a shorter show.
    float speed;
    float swapAt;
    // Equals swapAt plus 0.55 times the speed factor, for example 1.175 + 0.275 = 1.45 for pizza
    // at 0.5.
    float settleAt;
};

// GoogleTest finds this overload by argument lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const TimelineCase& c, std::ostream* os) {
    *os << c.name;
}

class KitchenTimelineTest : public KitchenMachineTest,
                            public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(KitchenTimelineTest, BoxGoesAndFoodSettlesOnTime) {
    const TimelineCase& c = GetParam();
    ResourceProcessorBase* machine = nullptr;
    SushiResourceProcessor* sushi = nullptr;
    // The machine type is a template argument and cannot come from the table at run time, hence
    // the numbered kinds.
    switch (c.kind) {
        case 0:
            machine = Machine<PizzaResourceProcessor>("Pizza", 3, 3);
            break;
        case 1:
            machine = sushi = Machine<SushiResourceProcessor>("Sushi", 3, 3);
            break;
        case 2:
            // Makes Coffee on purpose: with Burger as its food this machine can start with four
            // foods, which would break the count of one below.
            machine = Machine<BurgerResourceProcessor>("Coffee", 3, 3);
            break;
        case 3:
            machine = Machine<CoffeeResourceProcessor>("Coffee", 3, 3);
            break;
        default:
            machine = Machine<DonutResourceProcessor>("Donut", 3, 3);
            break;
    }
    engine::Animator* chef = nullptr;
    if (sushi) {
        chef = engine::GameObject::Create("Chef")->AddComponent<engine::Animator>();
        chef->AddParameter("Rotate", engine::Animator::ParameterType::Trigger);
        chef->AddParameter("Throw", engine::Animator::ParameterType::Trigger);
        sushi->sushiChefAnimator = chef;
    }
    // Lets the machine start while it has no box, so that it cannot begin a food of its own.
    engine->Step(kFrame);
    machine->canCreateFood = false;  // the show is started by hand
    machine->processorSpeed = c.speed;
    engine::GameObject* box = Box();
    machine->stack.avaliableResources.emplace_back(box);
    // Turns false once the box is destroyed, where the raw pointer would dangle.
    engine::Ref<engine::GameObject> boxRef(box);
    const double start = engine::Time::time;
    machine->SpawnNewFood();
    ASSERT_EQ(machine->stack.FoodCount(), 1);  // listed from the start, still at scale 0
    engine::GameObject* food = machine->stack.avaliableFoods[0].Get();
    EXPECT_FLOAT_EQ(food->transform->LocalScale().x, 0.0f);
    EXPECT_EQ(machine->stack.ResourceCount(), 0);
    ASSERT_EQ(machine->foodAnims.size(), 1u);
    // Four times finer than a 60 Hz frame, so 2.5 steps of tolerance come to about 0.01 s.
    const float step = 1.0f / 240.0f;
    while (boxRef && engine::Time::time - start < 5.0) engine->Step(step);
    EXPECT_NEAR(engine::Time::time - start, c.swapAt, 2.5 * step);
    while (machine->foodAnims[0].IsActive() && engine::Time::time - start < 6.0) engine->Step(step);
    EXPECT_NEAR(engine::Time::time - start, c.settleAt, 2.5 * step);
    EXPECT_NEAR(food->transform->LocalScale().x, 1.0f, 1e-4f);
    // The food ends on its spawn point, which the fixture places at height 1.
    EXPECT_NEAR(food->transform->Position().y, 1.0f, 1e-4f);
    if (chef) {
        int rotates = 0, throws = 0;
        for (const auto& fired : chef->FiredTriggers())
            (fired.name == "Rotate" ? rotates : throws) += 1;
        EXPECT_EQ(rotates, 4);
        EXPECT_EQ(throws, 1);
    }
}

// Sushi at full speed swaps at 1.7 and at half speed at 0.925, not 0.85, because 0.15 s of its
// show does not scale: 1.55 × 0.5 + 0.15 = 0.925. A factor of 0 is treated as 1, so that pizza
// case shares the burger's times.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KitchenTimelineTest,
    ::testing::Values(TimelineCase{"PizzaSpeedZeroCountsAsOne", 0, 0.0f, 2.35f, 2.9f},
                      TimelineCase{"PizzaHalfSpeed", 0, 0.5f, 1.175f, 1.45f},
                      TimelineCase{"SushiFullSpeed", 1, 1.0f, 1.7f, 2.25f},
                      TimelineCase{"SushiHalfSpeedKeepsItsPause", 1, 0.5f, 0.925f, 1.2f},
                      TimelineCase{"Burger", 2, 1.0f, 2.35f, 2.9f},
                      TimelineCase{"Coffee", 3, 1.0f, 1.55f, 2.1f},
                      TimelineCase{"Donut", 4, 1.0f, 2.05f, 2.6f}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartStockCase {
    const char* name;
    const char* food;
    int orders;
    int foods;
};

void PrintTo(const StartStockCase& c, std::ostream* os) {
    *os << c.name;
}

class KitchenStartStockTest : public KitchenTest,
                              public ::testing::WithParamInterface<StartStockCase> {};

TEST_P(KitchenStartStockTest, BurgerMachineStartsStockedForTheFirstOrders) {
    // Has to be set before the first step, as the starting stock is decided there.
    CustomerOrderTracker::customerOrderCount = GetParam().orders;
    auto* machine = Machine<BurgerResourceProcessor>(GetParam().food, 3, 2);
    Stock(machine, 1);
    engine->Step(kFrame);
    ASSERT_EQ(machine->stack.FoodCount(), GetParam().foods);
    // The box is still there, so starting foods cost no boxes. They also ignore the food capacity
    // of 2, and the fixture provides at least four spawn points to hold them.
    EXPECT_EQ(machine->stack.ResourceCount(), 1);
    for (int i = 0; i < GetParam().foods; ++i)
        EXPECT_NEAR(machine->stack.avaliableFoods[std::size_t(i)]->transform->Position().x,
                    float(i), 1e-4f);
}

// Six orders is the last count that still gives a starting stock and seven the first that does
// not; both Burger and Sandwich qualify, other foods do not.
INSTANTIATE_TEST_SUITE_P(Orders, KitchenStartStockTest,
                         ::testing::Values(StartStockCase{"BurgerAtSix", "Burger", 6, 4},
                                           StartStockCase{"SandwichAtZero", "Sandwich", 0, 4},
                                           StartStockCase{"BurgerAtSeven", "Burger", 7, 0},
                                           StartStockCase{"OtherFood", "Coffee", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitchenMachineTest, BeltScrollsAndWrapsWithoutTouchingX) {
    auto* machine = Machine<PizzaResourceProcessor>("Pizza", 1, 1);
    auto* belt = engine::GameObject::Create("Belt")->AddComponent<engine::MeshRenderer>();
    engine::Material material;
    // One frame scrolls y by 2.6 / 60, about 0.043, which takes -4999.99 past -5000 and makes it
    // wrap to +5000. The odd x value would reveal a write to the other axis.
    material.mainTextureOffset = {0.25f, -4999.99f};
    belt->SetMaterial(material);
    machine->bandMeshRenderers.push_back(belt);
    engine->Step(kFrame);  // starts and scrolls once
    ASSERT_EQ(machine->copyBandMaterials.size(), 1u);
    // The machine scrolls a copy and hands it to the renderer, so the material given at setup is
    // not the one that moves.
    EXPECT_EQ(belt->GetSharedMaterial(), machine->copyBandMaterials[0]);
    engine::Vector2 offset = machine->copyBandMaterials[0]->mainTextureOffset;
    EXPECT_FLOAT_EQ(offset.x, 0.25f);
    EXPECT_FLOAT_EQ(offset.y, 5000.0f);
    engine->Step(kFrame);
    offset = machine->copyBandMaterials[0]->mainTextureOffset;
    EXPECT_FLOAT_EQ(offset.x, 0.25f);
    // Floats near 5000 lie about 0.0005 apart, which is why the tolerance is not tighter.
    EXPECT_NEAR(offset.y, 5000.0f - 2.6f * kFrame, 1e-3f);
}

TEST_F(KitchenMachineTest, FoodTakenMidShowIsCompletedAndItsBoxDestroyed) {
    auto* machine = Machine<PizzaResourceProcessor>("Pizza", 3, 3);
    engine->Step(kFrame);
    machine->canCreateFood = false;
    engine::GameObject* box = Box();
    machine->stack.avaliableResources.emplace_back(box);
    engine::Ref<engine::GameObject> boxRef(box);
    machine->SpawnNewFood();
    engine::GameObject* food = machine->stack.avaliableFoods[0].Get();
    // Well inside the show, since a pizza box normally goes at 2.35 s.
    Step(0.5f);
    machine->RemoveFoodFromStack(food);
    engine->Step(kFrame);
    EXPECT_FALSE(boxRef);
    EXPECT_EQ(machine->stack.FoodCount(), 0);
    EXPECT_TRUE(machine->foodAnims.empty());
    // A scale the show would never leave in place; the 3 s that follow outlast its full 2.9 s, so
    // a surviving animation would overwrite it.
    food->transform->SetLocalScale({2, 2, 2});
    Step(3.0f);  // nothing of the show touches it any more
    EXPECT_FLOAT_EQ(food->transform->LocalScale().x, 2.0f);
}

}  // namespace
}  // namespace core_test
