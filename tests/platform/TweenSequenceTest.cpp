/*
 * Plays tween sequences on a real engine and checks where nested tweens land on the timeline, when
 * callbacks run, how loops replay, and what a dead or killed target does to the sequence around
 * it. The fixture holds the engine and a frame count, and StepTo turns a time in seconds into
 * whole frames, so expected values can be worked out by hand from linear tweens. Tests that run a
 * table of rows share one engine between the rows; they measure from the frame count at the start
 * of a row, or step the engine directly, and clear up before the next row. Locals are captured by
 * reference in getters, setters and callbacks, so a tween has to be over before a frame runs
 * without them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
namespace Tween = engine::Tween;
using engine::TweenHandle;
using engine::Vector3;

// The members are public because the table in the callback test reaches them through a plain
// reference to this class, where protected access from the derived test class would not compile.
class TweenSequenceTest : public ::testing::Test {
public:
    // Steps whole 1/60 s frames until `seconds` since the test began.
    void StepTo(double seconds) {
        // Rounds to the nearest frame, so that binary error in sums such as t0 + 1.5 - 0.1 neither
        // adds nor loses one. The target counts from the start of the test, not from now: a time
        // that has already passed steps nothing.
        long long target = std::llround(seconds * 60.0);
        for (; frames_ < target; ++frames_) engine.Step(1.0f / 60.0f);
    }
    // A linear tween of `value` from its current value to `to`.
    static TweenHandle Linear(float& value, float to, float duration) {
        // The tween keeps a reference to `value`, so the float must outlive the last frame that
        // plays it. With linear ease the progress equals the elapsed share: 0.5 s into a 1 s tween
        // from 0 to 1 reads 0.5.
        return Tween::Float([&value] { return value; }, [&value](float v) { value = v; }, to,
                            duration)
            .SetEase(Ease::Linear);
    }

    engine::Engine engine;
    // The clock behind StepTo, read by tests as frames_ / 60.0. Frames stepped directly on the
    // engine do not count here unless the test adds them by hand.
    long long frames_ = 0;
};

// ---- Placement ----

struct Layout {
    std::string name;
    // Builds the sequence around `probe`, a 1 s tween of a value from 0 to 1.
    std::function<void(Sequence&, TweenHandle probe, float& filler)> build;
    // Seconds from the start of the sequence until the probe leaves 0, with any delay counted in.
    double probeStart;
};

// A row stores a recipe, not a tween: the tweens come into being when the test calls build, with
// an engine running and the probe and filler floats alive.
std::vector<Layout> Layouts() {
    // Makes a filler whose length matters and whose value does not, which is why several fillers
    // in one row may write the same float. The rows capture f by copy because it is gone once
    // Layouts returns.
    auto f = [](float& v, float d) {
        return Tween::Float([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, d);
    };
    return {
        {"append goes after the last tween",
         [f](Sequence& s, TweenHandle p, float& v) { s.Append(f(v, 2)).Append(p); }, 2.0},
        {"join starts with the last appended tween",
         [f](Sequence& s, TweenHandle p, float& v) { s.Append(f(v, 1)).Append(f(v, 2)).Join(p); },
         1.0},
        {"join after an insert starts at the insert time",
         [f](Sequence& s, TweenHandle p, float& v) {
             // The append covers 0 to 3 and the insert starts at 0.5; the join takes its start
             // from the tween placed last, so 0.5 and not 0.
             s.Append(f(v, 3)).Insert(0.5f, f(v, 1)).Join(p);
         },
         0.5},
        {"insert places at a time",
         [f](Sequence& s, TweenHandle p, float& v) { s.Append(f(v, 3)).Insert(1.5f, p); }, 1.5},
        {"append after an insert goes to the very end",
         [f](Sequence& s, TweenHandle p, float& v) {
             // The insert covers 2 to 4, past the append's end at 1, so the end of the whole
             // timeline is 4.
             s.Append(f(v, 1)).Insert(2, f(v, 2)).Append(p);
         },
         4.0},
        {"append after a longer joined tween waits for it",
         [f](Sequence& s, TweenHandle p, float& v) { s.Append(f(v, 1)).Join(f(v, 3)).Append(p); },
         3.0},
        {"an interval pushes appends back",
         [f](Sequence& s, TweenHandle p, float& v) {
             // The filler ends at 1 and the interval at 1.5, where the probe begins.
             s.Append(f(v, 1)).AppendInterval(0.5f).Append(p);
         },
         1.5},
        {"join after an interval plays alongside it",
         [f](Sequence& s, TweenHandle p, float& v) { s.Append(f(v, 1)).AppendInterval(2).Join(p); },
         1.0},
        {"a callback does not move the join point",
         [f](Sequence& s, TweenHandle p, float& v) {
             // The callback sits at 1, but the join point is still the start of the filler, 0.
             s.Append(f(v, 1)).AppendCallback([] {}).Join(p);
         },
         0.0},
        {"a nested tween's delay shifts it",
         [f](Sequence& s, TweenHandle p, float& v) { s.Append(f(v, 1)).Join(p.SetDelay(0.25f)); },
         0.25},
        {"the sequence's own delay",
         [](Sequence& s, TweenHandle p, float&) { s.SetDelay(0.5f).Append(p); }, 0.5},
        {"a nested sequence keeps its own layout",
         [f](Sequence& s, TweenHandle p, float& v) {
             // The inner sequence begins when the outer filler ends at 1, and its own interval
             // holds the probe back until 1.5.
             Sequence inner = Sequence::Create().AppendInterval(0.5f).Append(p);
             s.Append(f(v, 1)).Append(inner);
         },
         1.5},
    };
}

TEST_F(TweenSequenceTest, TweensArePlacedWhereAppendJoinAndInsertSay) {
    for (const Layout& layout : Layouts()) {
        float probe = 0.0f, filler = 0.0f;
        Sequence s = Sequence::Create();
        layout.build(s, Linear(probe, 1.0f, 1), filler);
        // No frame runs between building the sequence and this line, so t0 is the zero of its
        // timeline.
        const double t0 = frames_ / 60.0;
        // The row that starts at 0 has no earlier moment to look at.
        if (layout.probeStart > 0.1) {
            StepTo(t0 + layout.probeStart - 0.1);
            EXPECT_EQ(probe, 0.0f) << layout.name << ": not started yet";
        }
        StepTo(t0 + layout.probeStart + 0.5);
        EXPECT_NEAR(probe, 0.5f, 1e-3f) << layout.name;
        StepTo(t0 + layout.probeStart + 1.0);
        // Compared without tolerance: a finished tween must hold its end value itself, not a sum
        // that comes close.
        EXPECT_EQ(probe, 1.0f) << layout.name;
        // A filler can outlast the probe: in the row inserting at 1.5 the probe ends at 2.5 and
        // the filler at 3. Left alive, the filler would go on writing a float that has left its
        // scope.
        s.Kill();
    }
}

// Each nested tween reads its start value when the playhead reaches it.
TEST_F(TweenSequenceTest, EachTweenStartsWhereThePreviousLeftTheValue) {
    GameObject* table = GameObject::Create("table");
    table->transform->SetLocalScale({0.1f, 0.1f, 0.1f});
    // The returned handle is dropped; the engine keeps the sequence playing without it.
    Sequence::Create()
        .Append(Tween::ScaleX(table->transform, 1.2f, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::ScaleX(table->transform, 1.4f, 0.5f).SetEase(Ease::Linear))
        .Join(Tween::MoveLocalY(table->transform, 1.6f, 0.5f).SetEase(Ease::Linear))
        .Append(Tween::ScaleX(table->transform, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(Tween::MoveLocalY(table->transform, 0.0f, 0.5f).SetEase(Ease::Linear));
    // Halfway through the second step, x lies between 1.2 and 1.4, so 1.3, and y between 0 and
    // 1.6, so 0.8. Had the second tween read its start when it was created, x would be midway
    // between 0.1 and 1.4, which is 0.75.
    StepTo(0.75);
    EXPECT_NEAR(table->transform->LocalScale().x, 1.3f, 1e-4f);
    EXPECT_NEAR(table->transform->LocalPosition().y, 0.8f, 1e-4f);
    // Halfway through the last step, from 1.4 down to 1.0.
    StepTo(1.25);
    EXPECT_NEAR(table->transform->LocalScale().x, 1.2f, 1e-4f);
    StepTo(1.5);
    // y and z keep the 0.1 they were given, since ScaleX writes one axis.
    EXPECT_EQ(table->transform->LocalScale(), Vector3(1.0f, 0.1f, 0.1f));
    EXPECT_EQ(table->transform->LocalPosition().y, 0.0f);
}

// ---- Callbacks ----

TEST_F(TweenSequenceTest, CallbacksRunOnceInTimelineOrder) {
    // A way of getting from the start to the end of the same timeline. The log must not depend on
    // which one is used.
    struct Way {
        std::string name;
        std::function<void(TweenSequenceTest&, Sequence&)> play;
    };
    // The timeline lasts 1.001 s, so four frames of 0.3 s pass its end. The first of them crosses
    // two callbacks and the second crosses three ends or callbacks, which must still be reported
    // in order.
    const Way ways[] = {
        {"frame by frame", [](TweenSequenceTest& t, Sequence&) { t.StepTo(t.frames_ / 60.0 + 2); }},
        {"in coarse frames", [](TweenSequenceTest& t, Sequence&) { t.engine.StepFrames(4, 0.3f); }},
        {"completed at once", [](TweenSequenceTest&, Sequence& s) { s.Complete(); }},
    };
    for (const Way& way : ways) {
        std::vector<std::string> log;
        float a = 0.0f, blink = 0.0f;
        // Makes a callback that logs a text. The text is captured by copy, because the argument is
        // gone by the time the callback runs.
        auto note = [&log](std::string what) { return [&log, what] { log.push_back(what); }; };
        Sequence s = Sequence::Create();
        s.AppendCallback(note("start"))
            .Append(Linear(a, 1.0f, 0.5f).OnComplete(note("tween done")))
            .InsertCallback(0.25f, note("inside"))
            .AppendCallback(note("after tween"))
            // Far shorter than a frame: still reaches its end and reports it.
            .Append(Linear(blink, 1.0f, 0.001f).OnComplete(note("blink done")))
            .AppendInterval(0.5f)
            .AppendCallback(note("end"))
            .OnComplete(note("sequence done"));
        way.play(*this, s);
        // "inside" was added after the first tween but sits at 0.25, ahead of that tween's end at
        // 0.5. At 0.5 itself the tween reports its end before the callback appended behind it
        // runs.
        EXPECT_EQ(log, (std::vector<std::string>{"start", "inside", "tween done", "after tween",
                                                 "blink done", "end", "sequence done"}))
            << way.name;
        EXPECT_EQ(a, 1.0f) << way.name;
        EXPECT_EQ(blink, 1.0f) << way.name;
        EXPECT_FALSE(s.IsActive()) << way.name;
    }
}

// Completing early must walk the rest of the timeline in order rather than jump to the end values:
// the callback in the middle writes a scale that a later tween has to replace.
TEST_F(TweenSequenceTest, CompletePutsEveryTargetAtItsEndAndRunsNestedCallbacks) {
    GameObject* box = GameObject::Create("box");
    GameObject* food = GameObject::Create("food");
    // Reads as empty once the object is destroyed, which the raw pointer cannot tell.
    engine::Ref<GameObject> boxLeft(box);
    food->transform->SetLocalScale(Vector3::zero());
    bool completed = false;
    Sequence s = Sequence::Create()
                     .Append(Tween::Jump(box->transform, {3, 0, 0}, 1, 1, 0.35f))
                     .Join(Tween::Scale(box->transform, 1.5f, 0.25f))
                     .Append(Tween::Move(box->transform, {6, 0, 0}, 2))
                     .AppendCallback([&] {
                         // Runs inside Complete, ahead of the last two tweens. If it ran after
                         // them, the food would be left at scale 0.2 instead of 1.
                         food->transform->SetLocalScale({0.2f, 0.2f, 0.2f});
                         engine::Destroy(box);
                     })
                     .Append(Tween::MoveY(food->transform, 1.25f, 0.2f))
                     .Join(Tween::Scale(food->transform, 1.0f, 0.25f))
                     .OnComplete([&] { completed = true; });
    StepTo(0.1);
    s.Complete();
    EXPECT_TRUE(completed);
    // The box can still be read although its destruction was requested, because Destroy waits for
    // a frame and none has been stepped since.
    EXPECT_EQ(box->transform->Position(), Vector3(6, 0, 0));
    EXPECT_EQ(box->transform->LocalScale(), Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(food->transform->Position().y, 1.25f);
    EXPECT_EQ(food->transform->LocalScale(), Vector3(1, 1, 1));
    StepTo(0.2);
    EXPECT_FALSE(boxLeft) << "the callback's destruction happened";
}

// ---- Loops ----

TEST_F(TweenSequenceTest, YoyoPlaysTheWholeTimelineBackwards) {
    GameObject* go = GameObject::Create("mover");
    int marks = 0, steps = 0, completes = 0;
    // One loop lasts 2 s: x moves during the first second, y during the second, and the callback
    // lies between them at 1.
    Sequence s = Sequence::Create()
                     .Append(Tween::MoveX(go->transform, 1, 1).SetEase(Ease::Linear))
                     .Append(Tween::MoveY(go->transform, 1, 1).SetEase(Ease::Linear))
                     .InsertCallback(1.0f, [&] { ++marks; })
                     .SetLoops(3, LoopType::Yoyo)
                     .OnStepComplete([&] { ++steps; })
                     .OnComplete([&] { ++completes; });
    struct Sample {
        double at;
        Vector3 position;
        int marks;
    };
    // Seconds 2 to 4 run backwards, so second t shows timeline position 4 - t: 2.5 shows 1.5 and
    // 3.5 shows 0.5. The callback is passed in both directions, at seconds 1, 3 and 5, which is
    // where marks goes up.
    const Sample samples[] = {
        {0.5, {0.5f, 0, 0}, 0}, {1.5, {1, 0.5f, 0}, 1}, {2.0, {1, 1, 0}, 1},
        {2.5, {1, 0.5f, 0}, 1}, {3.5, {0.5f, 0, 0}, 2}, {4.0, {0, 0, 0}, 2},
        {4.5, {0.5f, 0, 0}, 2}, {5.5, {1, 0.5f, 0}, 3}, {6.0, {1, 1, 0}, 3},
    };
    for (const Sample& sample : samples) {
        StepTo(sample.at);
        const Vector3 p = go->transform->Position();
        EXPECT_NEAR(p.x, sample.position.x, 1e-4f) << "at " << sample.at;
        EXPECT_NEAR(p.y, sample.position.y, 1e-4f) << "at " << sample.at;
        EXPECT_EQ(marks, sample.marks) << "at " << sample.at;
    }
    // A step is reported per loop, the completion once after the last loop.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(s.IsActive());
}

// The tutorial's pulsing circle: wait, switch on, grow while fading, switch off, forever.
TEST_F(TweenSequenceTest, RestartingLoopsRewindNestedValuesAndRepeatCallbacks) {
    GameObject* circle = GameObject::Create("circle");
    float alpha = 1.0f;
    int switchedOn = 0;
    bool visible = false;
    // One loop lasts 1.2 s: 0.6 s of waiting, then 0.6 s in which scale and alpha move together.
    Sequence s = Sequence::Create()
                     .AppendInterval(0.6f)
                     .AppendCallback([&] {
                         visible = true;
                         ++switchedOn;
                     })
                     .Append(Tween::Scale(circle->transform, 2.2f, 0.6f).SetEase(Ease::Linear))
                     .Join(Linear(alpha, 0.3f, 0.6f))
                     .AppendCallback([&] { visible = false; })
                     .SetLoops(-1);
    struct Sample {
        double at;
        bool visible;
        float scale, alpha;
        int switchedOn;
    };
    // At 0.9 the tweens are halfway: scale 1 + 0.6 and alpha 1 - 0.35. At 1.3 the second loop is
    // 0.1 s old, so both values are back at 1. At 1.9 the tweens are a sixth of the way, giving
    // 1.2 and 0.8833. At 6.1 five loops have ended.
    const Sample samples[] = {
        {0.3, false, 1.0f, 1.0f, 0},     {0.9, true, 1.6f, 0.65f, 1}, {1.3, false, 1.0f, 1.0f, 1},
        {1.9, true, 1.2f, 0.883333f, 2}, {6.1, false, 1.0f, 1.0f, 5},
    };
    for (const Sample& sample : samples) {
        StepTo(sample.at);
        const std::string at = "at " + std::to_string(sample.at);
        EXPECT_EQ(visible, sample.visible) << at;
        EXPECT_NEAR(circle->transform->LocalScale().x, sample.scale, 1e-4f) << at;
        EXPECT_NEAR(alpha, sample.alpha, 1e-4f) << at;
        EXPECT_EQ(switchedOn, sample.switchedOn) << at;
    }
    EXPECT_TRUE(s.IsPlaying());
    s.Kill();
    // The next switch-on was due at 6.6, so a count still at 5 shows that the kill stopped the
    // loop.
    StepTo(7.0);
    EXPECT_EQ(switchedOn, 5);
    EXPECT_FALSE(s.IsActive());
}

// ---- Targets ----

TEST_F(TweenSequenceTest, ANestedTargetsDeathEndsTheSequenceOnlyIfItHadMoreToPlay) {
    struct Row {
        std::string name;
        double destroyAt;
        int loops;
        bool survives;
    };
    // Box moves from 0 to 1 and food from 1 to 2; in the second row an interval shifts both by 1
    // s, so the death at 0.5 comes before the box tween begins. With two loops the box is needed
    // again at 2, and its death at 1.5 counts although its first run is over.
    const Row rows[] = {
        {"destroyed while its tween runs", 0.5, 1, false},
        {"destroyed before its tween starts", 0.5, 1, false},
        {"destroyed after its tween played", 1.5, 1, true},
        {"played, but the sequence loops again", 1.5, 2, false},
    };
    for (const Row& r : rows) {
        GameObject* box = GameObject::Create("box");
        GameObject* food = GameObject::Create("food");
        // The row's name also switches the interval on, so renaming that row means changing this
        // text with it.
        const bool boxLater = r.name == "destroyed before its tween starts";
        int completes = 0, lateCallbacks = 0;
        Sequence s = Sequence::Create();
        if (boxLater) s.AppendInterval(1.0f);
        s.Append(Tween::MoveX(box->transform, 1, 1))
            .AppendCallback([&] { ++lateCallbacks; })
            .Append(Tween::MoveX(food->transform, 1, 1))
            .SetLoops(r.loops)
            .OnComplete([&] { ++completes; });
        const double t0 = frames_ / 60.0;
        StepTo(t0 + r.destroyAt);
        // Not zero in the rows where the box dies at 1.5: the callback at 1 has run by then.
        const int callbacksBefore = lateCallbacks;
        engine::Destroy(box);
        // Two seconds a loop plus one for the leading interval covers the full timeline, so a
        // sequence that wrongly went on would have time to show it.
        StepTo(t0 + 2.0 * r.loops + 1.0);
        EXPECT_FALSE(s.IsActive()) << r.name;
        EXPECT_EQ(completes, r.survives ? 1 : 0) << r.name;
        if (r.survives) {
            EXPECT_EQ(food->transform->Position().x, 1.0f) << r.name;
        } else {
            EXPECT_EQ(lateCallbacks, callbacksBefore) << r.name << ": nothing runs after its death";
        }
        // The box is gone already. Destruction of the food waits for a frame, so one is stepped,
        // and frames_ is raised to keep it equal to the frames played.
        engine::Destroy(food);
        engine.Step(1.0f / 60.0f);
        ++frames_;
    }
}

TEST_F(TweenSequenceTest, KillingANestedTargetStopsOnlyItsTweens) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    bool completed = false;
    Sequence s = Sequence::Create()
                     .Append(Tween::MoveX(a->transform, 2, 1).SetEase(Ease::Linear))
                     .Join(Tween::MoveX(b->transform, 2, 1).SetEase(Ease::Linear))
                     .OnComplete([&] { completed = true; });
    StepTo(0.5);
    // Unlike the destruction of a target, killing its tweens leaves the sequence around them
    // running to its completion. The count returned is that of the tweens ended.
    EXPECT_EQ(Tween::Kill(a->transform), 1);
    EXPECT_TRUE(Tween::IsTweening(b->transform));
    EXPECT_FALSE(Tween::IsTweening(a->transform));
    StepTo(1.5);
    // Stopped halfway to 2 and left there: a kill does not move the value to its end.
    EXPECT_NEAR(a->transform->Position().x, 1.0f, 1e-4f);
    EXPECT_EQ(b->transform->Position().x, 2.0f);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenSequenceTest, KillingTheSequenceSkipsItsRemainingCallbacks) {
    int calls = 0;
    float v = 0.0f;
    // Both the callback at 1 and the completion raise the same counter, and both still lie ahead
    // at the kill.
    Sequence s = Sequence::Create()
                     .Append(Linear(v, 1.0f, 1))
                     .AppendCallback([&] { ++calls; })
                     .OnComplete([&] { ++calls; });
    StepTo(0.5);
    s.Kill();
    StepTo(2.0);
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(v, 0.5f, 1e-3f);
}

TEST_F(TweenSequenceTest, RefusesTweensThatCannotJoin) {
    engine::LogCapture log;
    float v = 0.0f, w = 0.0f;
    TweenHandle playing = Linear(v, 1.0f, 1);
    // After these frames the tween is playing on its own, which is what makes it unfit to join.
    StepTo(0.1);
    TweenHandle nested = Linear(v, 1.0f, 1);
    Sequence other = Sequence::Create().Append(nested);
    Sequence s = Sequence::Create().Append(Linear(w, 1.0f, 1));
    // Four appends to refuse: a tween already playing, one owned by another sequence, the sequence
    // itself and an empty handle. Chaining them also checks that a refusal hands back a sequence
    // that can still be used.
    s.Append(playing).Append(nested).Append(s).Append(TweenHandle{});
    EXPECT_EQ(log.Count("cannot join a sequence"), 2);
    EXPECT_TRUE(log.Contains("already part of a sequence"));
    EXPECT_TRUE(log.Contains("cannot contain itself"));
    Sequence endless = Sequence::Create();
    endless.Append(Linear(v, 2.0f, 0.5f).SetLoops(-1));
    EXPECT_TRUE(log.Contains("cannot loop endlessly"));
    StepTo(0.2);
    // s has begun, so its length stays 1 s. If this interval were accepted, s would last 2 s and
    // still be active at the check at 1.5.
    s.AppendInterval(1);
    EXPECT_TRUE(log.Contains("cannot change once it has begun"));
    EXPECT_TRUE(playing.IsActive()) << "a refused tween plays on by itself";
    StepTo(1.5);
    EXPECT_FALSE(endless.IsActive()) << "the endless tween played once";
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(w, 1.0f);
}

// A target can die alone (a component destroyed by itself) after many frames
// in which nothing died; its tweens, however deep in sequences, must still
// notice on the next frame, and a death elsewhere must not end them.
TEST_F(TweenSequenceTest, ATargetDyingAfterQuietFramesStillEndsItsSequence) {
    // An empty component, so that a tween's target can be destroyed while its object lives on.
    struct Marker : engine::Component {};
    struct Row {
        std::string name;
        int depth;             // sequences around the tween of the target
        float quietTimeScale;  // while nothing dies (0: an ad shows)
        bool targetDies;       // else an unrelated object dies
    };
    const Row rows[] = {
        {"top-level, time running", 0, 1.0f, true},
        {"top-level, time stopped", 0, 0.0f, true},
        {"nested, time running", 1, 1.0f, true},
        {"nested, time stopped", 1, 0.0f, true},
        {"nested twice, time stopped", 2, 0.0f, true},
        {"nested twice, another object dies", 2, 0.0f, false},
    };
    for (const Row& r : rows) {
        GameObject* holder = GameObject::Create("holder");
        GameObject* bystander = GameObject::Create("bystander");
        Marker* marker = holder->AddComponent<Marker>();
        float value = 0.0f;
        int completes = 0;
        // The tween writes a local float and is tied to the marker just for its lifetime, so the
        // value can be read after the marker is gone.
        TweenHandle inner = Linear(value, 1.0f, 2.0f).SetTarget(marker);
        TweenHandle outer = inner;
        // Sized before the tweens are made, because they hold references to the elements and
        // growing the vector would move them. Depth 0 gives no elements, and outer stays the tween
        // itself.
        std::vector<float> spares(static_cast<std::size_t>(r.depth), 0.0f);
        for (float& spare : spares) {
            outer = Sequence::Create()
                        .Append(outer)
                        .Append(Linear(spare, 1.0f, 1.0f))
                        .OnComplete([&completes] { ++completes; });
        }
        StepTo(frames_ / 60.0 + 0.25);
        engine::Time::timeScale = r.quietTimeScale;
        // StepTo counts frames, not game time, so these 60 frames run even at time scale 0.
        StepTo(frames_ / 60.0 + 1.0);
        engine::Time::timeScale = 1.0f;
        StepTo(frames_ / 60.0 + 0.25);
        const float before = value;
        // The tween must be midway for its target's death to mean anything. It has played 0.5 s or
        // 1.5 s of its 2 s by now, giving 0.25 or 0.75.
        ASSERT_GT(before, 0.0f) << r.name;
        ASSERT_LT(before, 1.0f) << r.name;
        if (r.targetDies)
            engine::Destroy(marker);
        else
            engine::Destroy(bystander);
        // Long enough for the slowest row: two sequences around the tween last 2 + 1 + 1 = 4 s, of
        // which 3.5 s remain, and 9 s are stepped.
        StepTo(frames_ / 60.0 + 3.0 * (r.depth + 1));
        EXPECT_EQ(outer.IsActive(), false) << r.name;
        if (r.targetDies) {
            // One frame moves the value by about 0.008, so the margin allows a write in the frame
            // of the death but not a tween that plays on.
            EXPECT_LT(value, before + 0.05f) << r.name << ": no value after the death's frame";
            EXPECT_EQ(completes, 0) << r.name;
        } else {
            EXPECT_EQ(value, 1.0f) << r.name;
            EXPECT_EQ(completes, r.depth) << r.name;
        }
        engine::Destroy(holder);
        if (r.targetDies) engine::Destroy(bystander);
        engine.Step(1.0f / 60.0f);
        ++frames_;
    }
}

// The timeline is cut where nested tweens start and end; a nested tween's
// length changed after the sequence began playing moves its cut, so one long
// frame still reports the ends in timeline order.
TEST_F(TweenSequenceTest, ANestedTweensNewLengthMovesWhereAFrameIsCut) {
    struct Row {
        std::string name;
        float place, delay;  // of "short", 0.04 s a loop; "long" runs from 0 to 0.2
        int loops;
        std::function<void(TweenHandle&)> change;
        std::vector<std::string> expected;
    };
    const auto delay = [](float s) { return [s](TweenHandle& t) { t.SetDelay(s); }; };
    const auto loops = [](int n) { return [n](TweenHandle& t) { t.SetLoops(n); }; };
    const auto keep = [](TweenHandle&) {};
    // "short" ends at place + delay + loops * 0.04, to be compared with 0.2. Unchanged that is 0.1
    // + 0.12 + 0.04 = 0.26, so "long" comes first; a delay of 0.05 makes it 0.19. In the last row,
    // cutting five loops to two moves the end from 0.22 to 0.10.
    const Row rows[] = {
        {"unchanged", 0.1f, 0.12f, 1, keep, {"long", "short"}},
        {"its delay removed", 0.1f, 0.12f, 1, delay(0.0f), {"short", "long"}},
        {"its delay shortened", 0.1f, 0.12f, 1, delay(0.05f), {"short", "long"}},
        // Under way from the start, it now ends before the cut the first frame saw next.
        {"under way, its delay shortened", 0.0f, 0.22f, 1, delay(0.05f), {"short", "long"}},
        {"under way, unchanged", 0.0f, 0.02f, 5, keep, {"long", "short"}},
        {"under way, its loops cut", 0.0f, 0.02f, 5, loops(2), {"short", "long"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> ends;
        float a = 0.0f, b = 0.0f;
        TweenHandle shortOne =
            Linear(b, 1.0f, 0.04f).SetDelay(r.delay).SetLoops(r.loops).OnComplete([&] {
                ends.push_back("short");
            });
        Sequence s = Sequence::Create()
                         .Append(Linear(a, 1.0f, 0.2f).OnComplete([&] { ends.push_back("long"); }))
                         .Insert(r.place, shortOne);
        // Starts the sequence, so that the change below reaches a timeline already in play.
        engine.Step(1.0f / 60.0f);
        r.change(shortOne);
        engine.Step(0.3f);  // one frame across every end
        EXPECT_EQ(ends, r.expected) << r.name;
        s.Kill();
        engine.Step(1.0f / 60.0f);
    }
}

// A nested sequence that has not begun may still grow while the one holding
// it plays; its new end is where a long frame is cut from then on.
TEST_F(TweenSequenceTest, ANestedSequenceGrownAfterItsHolderBeganMovesItsCut) {
    for (bool grown : {false, true}) {
        std::vector<std::string> ends;
        float a = 0.0f, b = 0.0f;
        // "inner" starts at 0.1 and ends at 0.14, or at 0.24 once grown; "long" ends at 0.25.
        Sequence inner = Sequence::Create().Append(Linear(b, 1.0f, 0.04f));
        // Set through inner's own handle before outer takes it in, so the end of the nested
        // sequence is reported separately from outer's.
        inner.OnComplete([&] { ends.push_back("inner"); });
        Sequence outer =
            Sequence::Create()
                .Append(Linear(a, 1.0f, 0.25f).OnComplete([&] { ends.push_back("long"); }))
                .Insert(0.1f, inner);
        engine.Step(1.0f / 60.0f);
        // The playhead is near 0.017 and inner starts at 0.1, so it has not begun and may still
        // take the interval.
        if (grown) inner.AppendInterval(0.1f);
        engine.Step(0.3f);  // one frame across every end
        // The order is the same in both runs, but the gap shrinks from 0.11 s to 0.01 s once inner
        // has grown.
        EXPECT_EQ(ends, (std::vector<std::string>{"inner", "long"}))
            << (grown ? "grown" : "as built");
        outer.Kill();
        engine.Step(1.0f / 60.0f);
    }
}

}  // namespace
