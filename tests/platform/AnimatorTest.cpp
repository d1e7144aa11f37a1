/*
 * Checks an Animator's triggers, states and parameters by running real engine frames. The fixture
 * owns an engine and one object carrying both an animator and a helper that sets triggers during
 * Update. A test sets something, steps the engine, and then reads the record of fired triggers,
 * the current state or a parameter. That record grows across frames until ClearFiredTriggers is
 * called, so tests that count entries either clear it first or count from the start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Animator.h"

namespace {

using namespace engine;

// Sets triggers from its Update, as game components do.
class TriggerSetter : public Component {
public:
    Animator* animator = nullptr;
    std::vector<std::string> next;
    void Update() override {
        for (const auto& t : next) animator->SetTrigger(t);
        // Without this the same triggers would be set again in later frames, and the check that a
        // trigger fires once would fail.
        next.clear();
    }
};

class AnimatorTest : public ::testing::Test {
public:  // the cases' setup functions reach in
    // Members are built in declaration order, so the engine exists before the object is created
    // here. One frame runs up front, so a test begins with components that have already been
    // through a step.
    AnimatorTest() {
        GameObject* go = GameObject::Create("Waiter");
        animator = go->AddComponent<Animator>();
        setter = go->AddComponent<TriggerSetter>();
        setter->animator = animator;
        engine.Step(kDt);
    }
    // Copies out the names in firing order, which lets a test compare names and order in one step.
    std::vector<std::string> Fired() const {
        std::vector<std::string> out;
        for (const auto& f : animator->FiredTriggers()) out.push_back(f.name);
        return out;
    }
    static constexpr float kDt = 1.0f / 60.0f;

    Engine engine;
    Animator* animator;
    TriggerSetter* setter;
};

TEST_F(AnimatorTest, TriggersAreConsumedOnceByTheFramesEvaluation) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They reach the
        // fixture through the argument, which is why its members are public.
        void (*act)(AnimatorTest&);
        std::vector<std::string> fired;  // after one more frame
        bool stillSet;
    };
    const Case cases[] = {
        {"set once", [](AnimatorTest& t) { t.animator->SetTrigger("Serve"); }, {"Serve"}, false},
        {"set twice before a frame",
         [](AnimatorTest& t) {
             t.animator->SetTrigger("Serve");
             t.animator->SetTrigger("Serve");
         },
         {"Serve"},
         false},
        {"reset before the frame",
         [](AnimatorTest& t) {
             t.animator->SetTrigger("Serve");
             t.animator->ResetTrigger("Serve");
         },
         {},
         false},
        {"two triggers keep their order",
         [](AnimatorTest& t) {
             t.animator->SetTrigger("Sit");
             t.animator->SetTrigger("Eat");
         },
         {"Sit", "Eat"},
         false},
        {"set in Update fires in the same frame",
         [](AnimatorTest& t) { t.setter->next = {"Wave"}; },
         {"Wave"},
         false},
        {"disabled animator keeps it pending",
         [](AnimatorTest& t) {
             t.animator->SetTrigger("Serve");
             t.animator->SetEnabled(false);
         },
         {},
         true},
        {"inactive object keeps it pending",
         [](AnimatorTest& t) {
             t.animator->SetTrigger("Serve");
             t.animator->gameObject->SetActive(false);
         },
         {},
         true},
    };
    // The rows share one animator. Each pass therefore clears the record before acting, and
    // afterwards enables the animator and its object again, so that no row inherits the state of
    // the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animator->ClearFiredTriggers();
        c.act(*this);
        engine.Step(kDt);
        EXPECT_EQ(Fired(), c.fired);
        EXPECT_EQ(animator->IsTriggerSet("Serve"), c.stillSet);
        // A pending trigger fires once the animator runs again, and only once.
        animator->SetEnabled(true);
        animator->gameObject->SetActive(true);
        animator->ClearFiredTriggers();
        // The first of the two frames fires a trigger that was held back, and the second shows
        // that it does not fire again. Rows whose trigger was already used or reset must add
        // nothing here.
        engine.StepFrames(2, kDt);
        EXPECT_EQ(Fired().size(), c.stillSet ? 1u : 0u);
    }
}

TEST_F(AnimatorTest, TriggerTransitionsMoveTheState) {
    animator->Play("Idle");
    // The last argument names the state the transition leaves from, so Walk acts in Idle and does
    // nothing to the state once Walking is reached.
    animator->AddTriggerTransition("Walk", "Walking", "Idle");
    animator->AddTriggerTransition("Stop", "Idle");
    animator->SetTrigger("Stop");
    engine.Step(kDt);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Walk");
    engine.Step(kDt);
    EXPECT_EQ(animator->CurrentStateName(), "Walking");
    animator->SetTrigger("Walk");  // no transition from Walking
    engine.Step(kDt);
    EXPECT_EQ(animator->CurrentStateName(), "Walking");
    // Nothing was cleared, so the record holds Stop, Walk and Walk from three consecutive frames.
    // The last Walk matched no transition but is still recorded, with the unchanged state as its
    // target.
    const auto& fired = animator->FiredTriggers();
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[1].fromState, "Idle");
    EXPECT_EQ(fired[1].toState, "Walking");
    EXPECT_EQ(fired[1].frame, fired[0].frame + 1);
    EXPECT_EQ(fired[2].toState, "Walking");
}

// Destroying some animators leaves the others, before and after them in the
// frame's list, evaluated every frame as before.
TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheOthersRunning) {
    std::vector<Animator*> crowd;
    for (int i = 0; i < 6; ++i) {
        crowd.push_back(GameObject::Create("Customer")->AddComponent<Animator>());
        crowd.back()->Play("Idle");
    }
    engine.Step(kDt);
    // Removes the first of the crowd and two neighbours in the middle, so survivors sit on both
    // sides of the gaps. A list that skipped an entry while closing a gap would show up as a short
    // state time or a missing trigger.
    for (int i : {0, 2, 3}) engine::Destroy(crowd[static_cast<std::size_t>(i)]->gameObject);
    engine.StepFrames(30, kDt);
    for (int i : {1, 4, 5}) {
        Animator* a = crowd[static_cast<std::size_t>(i)];
        a->SetTrigger("Wave");
        // One frame before the destruction and 30 after it make 31 frames of state time.
        EXPECT_NEAR(a->StateTime(), 31 * kDt, 1e-4f) << i;
    }
    animator->SetTrigger("Wave");
    engine.Step(kDt);
    for (int i : {1, 4, 5})
        EXPECT_EQ(crowd[static_cast<std::size_t>(i)]->FiredTriggers().size(), 1u) << i;
    EXPECT_EQ(Fired(), std::vector<std::string>{"Wave"});
}

TEST_F(AnimatorTest, StateTimeRunsAtPlaybackSpeed) {
    animator->Play("Walk");
    animator->speed = 0.5f;
    // 60 frames of 1/60 s make one second, which at speed 0.5 advances the state by 0.5 s.
    engine.StepFrames(60, kDt);
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-4f);
    animator->Play("Walk");
    EXPECT_EQ(animator->StateTime(), 0.0f) << "playing a state restarts it";
}

TEST_F(AnimatorTest, DampedFloatGlidesToItsTarget) {
    animator->SetFloat("Blend", 0.0f);
    float previous = 0;
    for (int i = 0; i < 6; ++i) {
        // The last two arguments are the damping time and the time step. No engine frame runs in
        // this test, so the value moves by these calls alone, and each one must get closer to 8
        // without reaching it.
        animator->SetFloat("Blend", 8.0f, 0.1f, kDt);
        float v = animator->GetFloat("Blend");
        EXPECT_GT(v, previous);
        EXPECT_LT(v, 8.0f);
        previous = v;
    }
    // 120 calls of 1/60 s cover 2 s, twenty times the damping time, which is long enough to settle
    // within the tolerance.
    for (int i = 0; i < 120; ++i) animator->SetFloat("Blend", 8.0f, 0.1f, kDt);
    EXPECT_NEAR(animator->GetFloat("Blend"), 8.0f, 1e-3f);
    animator->SetFloat("Blend", 2.0f, 0.0f, kDt);
    EXPECT_EQ(animator->GetFloat("Blend"), 2.0f) << "no damping sets at once";
}

TEST_F(AnimatorTest, ParameterTypesStayAsDeclared) {
    animator->SetBool("isCarryingFood", true);
    animator->SetInteger("Level", 3);
    EXPECT_TRUE(animator->GetBool("isCarryingFood"));
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    EXPECT_EQ(animator->TypeOf("Level"), Animator::ParameterType::Int);
    {
        // The first set fixes a parameter's type. Each of these two mismatched calls must log one
        // line and leave the stored value as it was, which the checks after the block confirm.
        LogCapture log;
        animator->SetFloat("isCarryingFood", 1.0f);
        animator->SetTrigger("Level");
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    EXPECT_TRUE(animator->GetBool("isCarryingFood"));
    EXPECT_FALSE(animator->IsTriggerSet("Level"));
    EXPECT_EQ(animator->GetFloat("Missing"), 0.0f);
    EXPECT_FALSE(animator->GetBool("Level")) << "reading with another type gives zero";
    EXPECT_FALSE(animator->HasParameter("Missing"));
}

}  // namespace
