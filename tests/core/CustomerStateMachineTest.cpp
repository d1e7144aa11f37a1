/*
 * Follows a customer through its visit: walking to a table, ordering, being served by the player
 * or a waiter, eating, paying and leaving. The tests take a seated customer from ServiceTest,
 * place servers at chosen distances, step the engine and read the customer's state. Tables of
 * cases cover who hands over the food, how long eating lasts and how the order bubble is tilted.
 * Settings that a customer reads, such as remote configuration and speed boost, are put in place
 * before it is spawned.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/SameBits.h"
#include "platform/Transform.h"
#include "sdk/RemoteConfig.h"
#include "tests/core/ServiceFixture.h"

namespace service_test {
namespace {

class CustomerStateMachineTest : public ServiceTest {
protected:
    // A waiter standing beside the customer, its state machine off, as if it
    // had taken the order.
    Waiter* WaiterBeside(Customer* c, float distance) {
        // The waiter stands on the customer's +x side and PlacePlayer uses the -x side, so the two
        // never share a spot.
        engine::GameObject* object = engine::Instantiate(platform->waiterPrefab.Get());
        auto* w = object->GetComponent<Waiter>();
        // Must be cleared before the step below, in which the waiter starts; otherwise it would
        // begin to act on its own and walk away from its given distance.
        w->activateStateMachineOnStart = false;
        w->platform = platform;
        object->transform->SetPosition(c->transform->Position() +
                                       engine::Vector3{distance, 0.0f, 0.0f});
        // The link and the serve state are written by hand because no waiter logic runs to set
        // them. The customer then behaves as one whose order has been taken.
        c->waiter = w;
        c->serveState = ServeState::WAITER_SERVING;
        engine->Step(1.0f / 60.0f);
        return w;
    }

    void PlacePlayer(Customer* c, float distance) {
        player->transform->SetPosition(c->transform->Position() +
                                       engine::Vector3{-distance, 0.0f, 0.0f});
    }
};

// Checks the state the other tests start from: table taken, food chosen, and a bubble that shows
// the sprite of that food.
TEST_F(CustomerStateMachineTest, WalksSitsAndOrdersAtTheFreeTable) {
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->table->state, TableState::full);
    EXPECT_EQ(c->orderedFood.Get(), burger);
    EXPECT_EQ(c->orderSprite->GetComponent<engine::SpriteRenderer>()->sprite, "burger");
    EXPECT_TRUE(c->IsAvailable());
}

// Distances are measured from the customer. The waiter has the burger in each case, so only its
// distance decides whether it could serve; playerCarries says whether the player has one too.
struct HandOverCase {
    const char* name;
    float playerDistance;
    bool playerCarries;
    float waiterDistance;
    bool servedByPlayer;
    bool servedByWaiter;
};

// GoogleTest finds this by the type's namespace and prints the case name on failure instead of the
// raw bytes, so it has to stay beside the struct.
void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

class CustomerHandOverTest : public CustomerStateMachineTest,
                             public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(CustomerHandOverTest, PlayerCloseByIsTriedBeforeTheWaiter) {
    const HandOverCase& h = GetParam();
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    Waiter* w = WaiterBeside(c, h.waiterDistance);
    // The food is given after WaiterBeside has run its frame, so no hand-over can happen before
    // both servers are in place.
    Carry(w, burger);
    if (h.playerCarries) Carry(player, burger);
    PlacePlayer(c, h.playerDistance);
    int playerServes = 0;
    v2::Player::onPlayerServedFood.Subscribe([&](PlatformType) { ++playerServes; });
    // Spans several frames, so the count below also shows that one order is served once and not
    // again in each frame.
    Step(0.2f);
    EXPECT_EQ(playerServes, h.servedByPlayer ? 1 : 0);
    // A hand-over takes the burger off the server's tray, so a failed search means that the waiter
    // served.
    EXPECT_EQ(w->FindFoodOnTray(burger) == nullptr, h.servedByWaiter);
    EXPECT_EQ(c->state, h.servedByPlayer || h.servedByWaiter ? CustomerState::SERVED
                                                             : CustomerState::WANTS_TO_ORDER);
}

// The first case has the player at 2.5 without food and the waiter at 1.0 with it, and nobody
// serves: a close player takes precedence even with empty hands. The limit is inclusive for the
// player, as 3.0 still serves. For the waiter, 2.9 serves and 3.5 does not. The last argument
// supplies test names, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerHandOverTest,
    ::testing::Values(HandOverCase{"PlayerWithoutFoodBlocksWaiter", 2.5f, false, 1.0f, false,
                                   false},
                      HandOverCase{"PlayerAtExactlyServeDistance", 3.0f, true, 1.0f, true, false},
                      HandOverCase{"PlayerFarWaiterServes", 10.0f, false, 2.9f, false, true},
                      HandOverCase{"BothTooFar", 10.0f, true, 3.5f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerStateMachineTest, OrderTimesOutOnlyOnceAWaiterTookIt) {
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    // Kept apart from the customer, because the table is checked after the customer has given it
    // up.
    TableBase* table = c->table;
    Step(130.0f);
    EXPECT_EQ(c->state, CustomerState::WANTS_TO_ORDER)
        << "without a waiter it waits for the player";

    // At distance 10 the waiter has taken the order but is too far away to serve it. The time
    // limit starts here: after 119 s the customer still waits, and after 120.5 s it is leaving.
    // The 130 s spent before do not count, or it would have left at once.
    WaiterBeside(c, 10.0f);
    Step(119.0f);
    EXPECT_EQ(c->state, CustomerState::WANTS_TO_ORDER);
    Step(1.5f);
    EXPECT_EQ(c->state, CustomerState::LEAVING);
    EXPECT_TRUE(table->IsEmpty());
    Step(1.0f);
    // The successor may still be queued or already be spawned, so the sum of both is compared. The
    // leaving customer is no longer part of it.
    EXPECT_EQ(platform->customerQueue + platform->CustomerCount(), 1)
        << "one successor for the freed table";
}

struct EatCase {
    const char* name;
    const char* config;     // the "CustomerConfig" document, or null
    float boost;            // speed-boost multiplier, 0 when no boost runs
    float expectedSeconds;  // from the hand-over's landing to the money drop
};

void PrintTo(const EatCase& c, std::ostream* os) {
    *os << c.name;
}

class CustomerEatTest : public CustomerStateMachineTest,
                        public ::testing::WithParamInterface<EatCase> {};

TEST_P(CustomerEatTest, EatingPausesFollowConfigAndSpeedBoost) {
    const EatCase& e = GetParam();
    // Set before the customer is spawned, so it finds the configuration and the boost already in
    // place. The boost is switched on through its static values alone, without raising the
    // activation event.
    if (e.config) RemoteConfig::GetInstance().SetValue("CustomerConfig", e.config);
    if (e.boost > 0.0f) {
        SpeedBoostManager::isSpeedBoostActive = true;
        SpeedBoostManager::customerSpeedBoostMultiplier = e.boost;
    }
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    Carry(player, burger);
    PlacePlayer(c, 1.0f);
    ASSERT_TRUE(StepUntil([&] { return c->state == CustomerState::EATING; }, 3.0f));
    // Timing starts when the state turns to EATING, so the walk, the order and the flight of the
    // food are left out.
    const double start = engine::Time::time;
    ASSERT_TRUE(StepUntil([&] { return !MoneyObjects().empty(); }, 10.0f));
    // The tolerance equals three frames of 1/60 s, as the pauses can only end on a frame.
    EXPECT_NEAR(engine::Time::time - start, e.expectedSeconds, 0.05);
    EXPECT_EQ(PlatformBase::customersServed, 1);
    EXPECT_FALSE(c->animator->GetBool("isVictory"));
    EXPECT_TRUE(c->animator->GetBool("isEating"));
}

// Minimum and maximum are equal in each document, which removes the random choice. The second case
// adds up to 1 + 2 + 1 = 4 s, so the money drops after all three pauses. A boost of 2 divides that
// to 2 s. In the last case two fields are absent and count as 0, not as their defaults, leaving
// 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerEatTest,
    ::testing::Values(
        EatCase{"Defaults", nullptr, 0.0f, 3.51f},
        EatCase{"RemoteConfig",
                R"({"value": {"waitBeforeEatMinSeconds": 1, "waitBeforeEatMaxSeconds": 1,
                    "waitAfterEatBeforeFeedbackSeconds": 2, "waitAfterFeedbackBeforeLeaveSeconds": 1}})",
                0.0f, 4.0f},
        EatCase{"RemoteConfigUnderSpeedBoost",
                R"({"value": {"waitBeforeEatMinSeconds": 1, "waitBeforeEatMaxSeconds": 1,
                    "waitAfterEatBeforeFeedbackSeconds": 2, "waitAfterFeedbackBeforeLeaveSeconds": 1}})",
                2.0f, 2.0f},
        EatCase{"MissingFieldsAreZero",
                R"({"value": {"waitBeforeEatMinSeconds": 0.5, "waitBeforeEatMaxSeconds": 0.5}})",
                0.0f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// The order bubble is tilted to {30, y, z} of its customer's rotation every
// frame of the wait; whatever moved since the last frame, it ends as a fresh
// tilt under its parent would leave it.
struct BubbleCase {
    const char* name;
    // Runs once, after the bubble has settled and before the single frame that must set the tilt
    // right again.
    std::function<void(Customer*, engine::Transform* holder)> between;
};

void PrintTo(const BubbleCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderStateBubbleTest : public CustomerStateMachineTest,
                             public ::testing::WithParamInterface<BubbleCase> {
protected:
    // Computes the expected local rotation with a throwaway object under the bubble's present
    // parent. The tilt is set in world space, so the local result depends on how that parent is
    // turned. The y and z inputs are components of the customer's quaternion, not angles in
    // degrees.
    static engine::Quaternion FreshTilt(const Customer* c) {
        engine::GameObject* probe =
            engine::GameObject::Create("Probe", c->orderSprite->transform->Parent());
        const engine::Quaternion q = c->transform->Rotation();
        probe->transform->SetEulerAngles({30.0f, q.y, q.z});
        const engine::Quaternion local = probe->transform->LocalRotation();
        engine::DestroyImmediate(probe);
        return local;
    }
};

TEST_P(OrderStateBubbleTest, TiltFollowsWhatMoved) {
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    Step(3.0f);  // done turning toward the table
    // The bubble hangs on a holder turned against the customer, as a sign may.
    engine::GameObject* holder = engine::GameObject::Create("Holder", c->transform);
    // A holder turned by 20 degrees makes local and world rotation differ, so a tilt written in
    // the wrong space would show.
    holder->transform->SetLocalEulerAngles({0.0f, 20.0f, 0.0f});
    engine::Transform* bubble = c->orderSprite->transform;
    bubble->SetParent(holder->transform);
    engine->Step(1.0f / 60.0f);
    ASSERT_EQ(c->state, CustomerState::WANTS_TO_ORDER);
    // The comparison is exact to the bit, with no tolerance. It also confirms the starting point,
    // so a later mismatch comes from the disturbance alone.
    ASSERT_TRUE(engine::SameBits(bubble->LocalRotation(), FreshTilt(c)));

    GetParam().between(c, holder->transform);
    engine->Step(1.0f / 60.0f);
    ASSERT_EQ(c->state, CustomerState::WANTS_TO_ORDER);
    EXPECT_TRUE(engine::SameBits(bubble->LocalRotation(), FreshTilt(c)));
}

// Each case changes a different input of the tilt: none, the customer's rotation, the bubble's own
// rotation, the parent's rotation while the customer stays still, and the parent itself. A tilt
// that was cached on the customer's rotation alone would miss the last three.
INSTANTIATE_TEST_SUITE_P(
    Disturbances, OrderStateBubbleTest,
    ::testing::Values(BubbleCase{"Nothing", [](Customer*, engine::Transform*) {}},
                      BubbleCase{"CustomerTurned",
                                 [](Customer* c, engine::Transform*) {
                                     c->transform->SetEulerAngles({0.0f, 75.0f, 10.0f});
                                 }},
                      BubbleCase{
                          "BubbleTurnedByOthers",
                          [](Customer* c, engine::Transform*) {
                              c->orderSprite->transform->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
                          }},
                      BubbleCase{"HolderTurned",
                                 [](Customer*, engine::Transform* holder) {
                                     holder->SetLocalEulerAngles({0.0f, -35.0f, 0.0f});
                                 }},
                      BubbleCase{"BubbleMovedOntoTheCustomer",
                                 [](Customer* c, engine::Transform*) {
                                     c->orderSprite->transform->SetParent(c->transform);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerStateMachineTest, LeavesThroughTheExitAndIsReplaced) {
    Customer* c = SeatedCustomer();
    ASSERT_NE(c, nullptr);
    // The reference turns false once the customer is destroyed, whereas the raw pointer would
    // dangle, so the wait below tests only the reference.
    engine::Ref<Customer> ref = c;
    Carry(player, burger);
    PlacePlayer(c, 1.0f);
    ASSERT_TRUE(StepUntil([&] { return !ref; }, 30.0f));
    ASSERT_TRUE(StepUntil([&] { return platform->CustomerCount() == 1; }, 10.0f))
        << "the successor comes";
}

}  // namespace
}  // namespace service_test
