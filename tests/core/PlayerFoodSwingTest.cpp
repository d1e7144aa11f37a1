/*
 * Covers the sway of the food stack on the player's tray, for PlayerFoodSwing and for the older
 * FoodSwing. One suite compares the amplitudes both give for a stack size. The others put three
 * foods on the tray, hold or release the stick, step the engine, and read the foods' local
 * positions. The sway blends in and out over time, so most checks wait 1.5 seconds for it to
 * settle.
 */
#include <gtest/gtest.h>

#include <string>

#include "CarryingFixture.h"
#include "core/carrying/FoodSwing.h"

namespace carrying_test {
namespace {

struct AmplitudeCase {
    int count;
    float player;    // PlayerFoodSwing
    float original;  // FoodSwing
};

void PrintTo(const AmplitudeCase& c, std::ostream* os) {
    *os << "count " << c.count;
}

// Amplitude is static and needs only a count, so no player or engine fixture is built.
class PlayerFoodSwingAmplitudeTest : public ::testing::TestWithParam<AmplitudeCase> {};

TEST_P(PlayerFoodSwingAmplitudeTest, AmplitudeFollowsTheStackSize) {
    const AmplitudeCase& c = GetParam();
    EXPECT_FLOAT_EQ(PlayerFoodSwing::Amplitude(c.count), c.player);
    EXPECT_FLOAT_EQ(FoodSwing::Amplitude(c.count), c.original);
}

// The rows sit on both sides of each step, such as 30 and 31, where the player's value goes from
// 1.2 to 4.0 while the older one stays at 1.4. The two agree for an empty stack and from 3 to 20
// items, and differ elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, PlayerFoodSwingAmplitudeTest,
    ::testing::Values(AmplitudeCase{0, 0.0f, 0.0f}, AmplitudeCase{1, 0.15f, 2.0f},
                      AmplitudeCase{2, 0.15f, 2.0f}, AmplitudeCase{3, 0.3f, 0.3f},
                      AmplitudeCase{5, 0.3f, 0.3f}, AmplitudeCase{6, 0.5f, 0.5f},
                      AmplitudeCase{10, 0.5f, 0.5f}, AmplitudeCase{11, 0.75f, 0.75f},
                      AmplitudeCase{20, 0.75f, 0.75f}, AmplitudeCase{21, 1.2f, 1.4f},
                      AmplitudeCase{30, 1.2f, 1.4f}, AmplitudeCase{31, 4.0f, 1.4f},
                      AmplitudeCase{50, 4.0f, 1.4f}, AmplitudeCase{51, 10.0f, 3.0f},
                      AmplitudeCase{70, 10.0f, 3.0f}, AmplitudeCase{71, 10.0f, 25.0f},
                      AmplitudeCase{179, 10.0f, 25.0f}, AmplitudeCase{180, 11.0f, 26.0f}),
    [](const auto& info) { return "Items" + std::to_string(info.param.count); });

class PlayerFoodSwingTest : public CarryingTest {
protected:
    void SetUp() override {
        CarryingTest::SetUp();
        MakePlayer();
        // Gives the player one frame before foods go on its tray.
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* food = Carry(player, "Burger");
            // The x of 0.4 is off centre so that centring can be seen. The z values 0.2, 0.6 and
            // 1.0 must survive the sway.
            food->transform->SetLocalPosition({0.4f, 0.0f, 0.2f + 0.4f * static_cast<float>(i)});
        }
    }

    engine::Vector3 Local(int i) const {
        // Relies on the foods being the tray's first children, in the order they were carried.
        return player->tray->transform->GetChild(i)->LocalPosition();
    }
};

TEST_F(PlayerFoodSwingTest, WalkingSwaysTheStackAlongTheCurve) {
    stick->SetDirection({0.0f, 1.0f});
    engine->StepSeconds(1.5f, kFrame);
    // Blend 1 once the sway lerp has grown: x centred, y at curve((i+1)/3) × 0.3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Local(i).x, 0.0f, 1e-3f) << i;
        // Three items have amplitude 0.3, so the heights are 0.1, 0.2 and 0.3 from the first food
        // to the last.
        EXPECT_NEAR(Local(i).y, (i + 1) / 3.0f * 0.3f, 1e-3f) << i;
        EXPECT_NEAR(Local(i).z, 0.2f + 0.4f * i, 1e-4f) << i;
    }
}

TEST_F(PlayerFoodSwingTest, StandingStraightensTheStack) {
    stick->SetDirection({0.0f, 1.0f});
    engine->StepSeconds(1.5f, kFrame);
    stick->SetDirection({0.0f, 0.0f});
    engine->StepSeconds(0.2f, kFrame);
    // After 0.2 seconds the stack is still raised, which shows that it sinks gradually and does
    // not snap upright.
    EXPECT_GT(Local(2).y, 0.0f);
    engine->StepSeconds(1.5f, kFrame);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Local(i).y, 0.0f, 1e-3f) << i;
    EXPECT_FLOAT_EQ(player->foodSwing->plateSwingLerp, 0.0f);
}

TEST_F(PlayerFoodSwingTest, DisablingStraightensThenSwitchesTheSwayOff) {
    stick->SetDirection({0.0f, 1.0f});
    engine->StepSeconds(1.5f, kFrame);
    PlayerFoodSwing* swing = player->foodSwing.Get();
    // As at a station: a walking player would switch the sway back on.
    player->canSwing = false;
    swing->StartCoroutine(swing->DisableSwing());
    // Checked before any frame has run: starting the coroutine sets the flag at once, while the
    // component stays enabled until the stack has had time to straighten.
    EXPECT_TRUE(swing->disabled);
    engine->StepSeconds(0.25f, kFrame);
    EXPECT_TRUE(swing->Enabled());
    // Straighten-only: the stick is still held, yet the stack comes upright.
    EXPECT_LT(Local(2).y, 0.3f);
    // 0.25 plus 0.1 seconds: the switch-off has to fall between these two checks.
    engine->StepSeconds(0.1f, kFrame);
    EXPECT_FALSE(swing->Enabled());
}

TEST_F(PlayerFoodSwingTest, TheOlderSwayWorksOnTheCarriedFoods) {
    // Both sways would move the same foods, so the newer one is turned off first.
    player->foodSwing->SetEnabled(false);
    auto* older = player->gameObject->AddComponent<FoodSwing>();
    older->curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    older->plateSwingLerpRatio = 2.0f;
    // A tray child that is not a carried food is left alone.
    engine::GameObject* box = engine::GameObject::Create("Box", player->tray->transform);
    // Added after the three foods, so Local(2) is still the third food. Its off-centre x would
    // move to 0 if the sway took hold of it.
    box->transform->SetLocalPosition({0.4f, 0.0f, 2.0f});
    stick->SetDirection({1.0f, 0.0f});
    player->canSwing = false;
    engine->StepSeconds(1.5f, kFrame);
    // The third of three foods is at curve(1) × 0.3. Counting the box as a fourth item would give
    // 0.75 × 0.3 = 0.225.
    EXPECT_NEAR(Local(2).y, 0.3f, 1e-3f);
    EXPECT_NEAR(box->transform->LocalPosition().x, 0.4f, 1e-4f);
}

}  // namespace
}  // namespace carrying_test
