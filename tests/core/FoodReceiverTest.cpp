/*
 * Tests the pad from which the player collects a machine's food: the waiting time, leaving early,
 * and the flash of the counter when nothing is there. The player is moved on and off the pad by
 * position, and the engine advances in single physics steps so that counts of steps translate into
 * exact times. Food is put on the machine by hand. The tests then watch the player's tray, the
 * receiver's countdown and the scale of the counter text.
 */
#include <gtest/gtest.h>

#include "core/carrying/Player.h"
#include "core/kitchen/CoffeeResourceProcessor.h"
#include "core/kitchen/FoodReceiver.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/core/KitchenFixture.h"

namespace core_test {
namespace {

// A machine with its pickup pad at the origin and the player away from it.
class FoodReceiverTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        v2::Player::ResetStatics();
        engine::GameObject* object = engine::GameObject::Create("Player");
        object->tag = "Player";
        object->transform->SetPosition({100, 0, 0});
        // A kinematic body lets the player take part in trigger contacts while its place is set
        // only by Enter and Leave.
        object->AddComponent<engine::Rigidbody>()->isKinematic = true;
        object->AddComponent<engine::BoxCollider>();
        player = object->AddComponent<v2::Player>();
        player->tray = engine::GameObject::Create("Tray", object->transform);
        machine = Machine<CoffeeResourceProcessor>("Coffee", 3, 3);
        // Machine and receiver share one text, so the flash can be observed through either of
        // them.
        machine->resourceCapacityText =
            engine::GameObject::Create("Counter")->AddComponent<engine::Text>();
        engine::GameObject* pad = engine::GameObject::Create("PickupPad");
        auto* trigger = pad->AddComponent<engine::BoxCollider>();
        trigger->size = {2, 2, 2};
        trigger->isTrigger = true;
        receiver = pad->AddComponent<FoodReceiver>();
        receiver->resourceProcessor = machine;
        receiver->resourceCapacityText = machine->resourceCapacityText;
        receiver->countdown = 1.0f;
        Steps(1);
        // Production is switched off after the components have started, so the stock is just what
        // a test adds through Foods.
        machine->canCreateFood = false;
    }

    // A frame here is as long as one physics step. At 0.02 s per step, 50 steps make one second.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine->Step(engine::Time::fixedDeltaTime);
    }
    void Foods(int count) {
        for (int i = 0; i < count; ++i) machine->SpawnNewFoodBeforeTutorial();
    }
    void Enter() { player->transform->SetPosition({0, 0, 0}); }
    void Leave() { player->transform->SetPosition({100, 0, 0}); }

    v2::Player* player = nullptr;
    CoffeeResourceProcessor* machine = nullptr;
    FoodReceiver* receiver = nullptr;
};

TEST_F(FoodReceiverTest, HandsOneFoodPerWaitingTime) {
    Foods(2);
    Enter();
    Steps(50);  // entering, then 0.98 s
    EXPECT_TRUE(player->foodOnTray.empty());
    Steps(5);  // the hand-over starts in the step after the countdown completes
    EXPECT_EQ(player->foodOnTray.size(), 1u);
    EXPECT_EQ(machine->stack.FoodCount(), 1);
    // Another 55 steps are 1.1 s, enough for a second full wait plus the step in which the food is
    // handed over.
    Steps(55);
    EXPECT_EQ(player->foodOnTray.size(), 2u);
    // The list grows when a food is handed over; this half second lets the jumps finish before the
    // tray's children are counted.
    Step(0.5f);
    EXPECT_EQ(player->tray->transform->ChildCount(), 2);
}

TEST_F(FoodReceiverTest, LeavingClearsTheDueFoodAndReentryStartsAgain) {
    Foods(1);
    Enter();
    // Steps one at a time to stop in the narrow gap where the food is due but not yet handed over.
    // The bound of 80 steps, 1.6 s, ends the loop if that never happens.
    for (int i = 0; i < 80 && !receiver->isReady; ++i) Steps(1);
    ASSERT_TRUE(receiver->isReady);
    Leave();  // before the hand-over begins
    Steps(1);
    EXPECT_FALSE(receiver->isReady);
    Step(1.0f);
    EXPECT_TRUE(player->foodOnTray.empty());
    Enter();
    // The first step only enters the pad, so 39 of the 40 count down: 1 - 39 * 0.02 = 0.22 s
    // remain. Time from the first visit would have made this smaller.
    Steps(40);  // the spinner starts from 0 again
    EXPECT_TRUE(player->foodOnTray.empty());
    EXPECT_NEAR(receiver->countdown, 1.0f - 39 * engine::Time::fixedDeltaTime, 1e-3f);
    // The single food made at the start arrives now, so leaving early did not use it up.
    Steps(20);
    EXPECT_EQ(player->foodOnTray.size(), 1u);
}

TEST_F(FoodReceiverTest, EmptyMachineFlashesItsCounterOncePerVisit) {
    engine::Text* counter = machine->resourceCapacityText.Get();
    Enter();
    Steps(40);  // 0.78 s of standing
    EXPECT_FLOAT_EQ(counter->transform->LocalScale().x, 1.0f);
    // With the next line this makes 48 steps, about 0.94 s of standing, so the flash begins
    // somewhere between 0.78 s and there.
    Steps(5);
    Steps(3);
    EXPECT_GT(counter->transform->LocalScale().x, 1.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(counter->transform->LocalScale().x, 1.0f);
    Step(1.0f);  // no second flash in this visit
    EXPECT_FLOAT_EQ(counter->transform->LocalScale().x, 1.0f);
    // A machine with boxes but no food does not flash.
    Leave();
    // One step lets the pad notice the exit, which ends the visit before the machine is stocked.
    Steps(1);
    Stock(machine, 1);
    Enter();
    Step(1.5f);
    EXPECT_FLOAT_EQ(counter->transform->LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace core_test
