/*
 * Pins down the order and timing of the engine's component hooks, the behaviour of game time, weak
 * handles, templates and application events. Components made by the tests write each hook they
 * receive to one shared journal, which the tests then compare with the expected sequence. Objects
 * are created, the engine is stepped, and the journal is cleared between phases so that each
 * comparison covers one phase. Destruction takes effect at the end of a step, so tests step the
 * engine after Destroy before they look at the result.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Shared by all objects of a test, so it shows the order of calls across objects and not just
// within one. SetUp empties it, as it outlives each fixture.
std::vector<std::string> journal;

// Writes every hook it receives to the journal, prefixed by its label.
class Recorder : public engine::Component {
public:
    std::string label = "r";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void FixedUpdate() override {
        // std::to_string prints six decimals, which is why 0.02f shows up as 0.020000 in the
        // expected entries.
        journal.push_back(label + ".FixedUpdate dt=" + std::to_string(engine::Time::deltaTime));
    }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

// A component without per-frame hooks is never put on the update lists.
class Quiet : public engine::Component {};

// GoogleTest builds a new fixture for each test, so each one starts with its own Engine.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
};

// The label is set after AddComponent returns. A test that expects it in the Awake entry must hold
// the hooks back until then, with a BuildScope, an inactive parent or a template.
Recorder* AddRecorder(GameObject* go, std::string label) {
    auto* r = go->AddComponent<Recorder>();
    r->label = std::move(label);
    return r;
}

TEST_F(LifecycleTest, HooksRunInEngineOrder) {
    GameObject* go;
    {
        Engine::BuildScope scope;  // fields are set before Awake, as in a scene
        go = GameObject::Create("a");
        AddRecorder(go, "a");
        // Hooks are held while the scope is open; they run when it closes at the end of this
        // block.
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();

    // One frame of 0.02 seconds is long enough for one fixed step, and Start comes before that
    // step as well as before Update.
    engine.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate dt=0.020000", "a.Update",
                                                 "a.LateUpdate"}));
    journal.clear();

    engine::Destroy(go);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    // The doomed object still gets its Update and LateUpdate in this frame, and only then
    // OnDisable and OnDestroy. No FixedUpdate appears because 0.01 seconds is too short for
    // another fixed step.
    engine.Step(0.01f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, CreationHooksOfAScopeRunBeforeAnyStart) {
    {
        Engine::BuildScope scope;
        AddRecorder(GameObject::Create("a"), "a");
        AddRecorder(GameObject::Create("b"), "b");
    }
    engine.Step(0.01f);
    // The first four entries are the creation hooks, complete for one object before the next
    // begins. Entries 4 and 5 then show that both objects start before either has its first
    // update.
    std::vector<std::string> creation(journal.begin(), journal.begin() + 4);
    EXPECT_EQ(creation,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_EQ(journal[4], "a.Start");
    EXPECT_EQ(journal[5], "b.Start");
}

TEST_F(LifecycleTest, InactiveObjectWaitsForFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before the child exists, so the recorder is never active and even
    // its Awake has to wait.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->transform);
    AddRecorder(child, "c");
    engine.StepFrames(3);
    EXPECT_TRUE(journal.empty()) << "nothing runs under an inactive parent";

    parent->SetActive(true);
    // Activation runs Awake and OnEnable at once, without a step; Start waits for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    engine.Step(0.01f);
    EXPECT_EQ(journal[2], "c.Start");

    journal.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}))
        << "Awake and Start run once";
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
    Recorder* r;
    {
        Engine::BuildScope scope;
        r = AddRecorder(GameObject::Create("a"), "a");
        // Disabling inside the scope comes before the hooks are released, so closing it runs Awake
        // but not OnEnable.
        r->SetEnabled(false);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake"})) << "Awake does not wait for enabling";
    engine.StepFrames(2);
    // Two frames add nothing to the journal: a disabled component gets neither Start nor updates.
    EXPECT_EQ(journal.size(), 1u);
    r->SetEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start",
                                        "a.FixedUpdate dt=0.020000", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        int frames;
        int expectedSteps;
    };
    // The counts are for a fixed step of 0.02 seconds. Ten frames of 1/60 second are about 0.167
    // seconds, or 8.3 steps; at half speed that is 4.2, and at zero none. Six frames at double
    // speed make 0.2 seconds, or 10 steps. The tolerance of one allows for rounding and for a part
    // of a step left over.
    for (Case c : {Case{1.0f, 10, 8}, Case{0.5f, 10, 4}, Case{0.0f, 10, 0}, Case{2.0f, 6, 10}}) {
        journal.clear();
        GameObject* go = GameObject::Create("f");
        AddRecorder(go, "f");
        engine::Time::timeScale = c.timeScale;
        engine.StepFrames(c.frames, 1.0f / 60.0f);
        int steps = 0;
        // rfind with position 0 matches only at the start of the entry, and the comparison adds 1
        // for a match.
        for (auto& line : journal) steps += line.rfind("f.FixedUpdate", 0) == 0;
        EXPECT_NEAR(steps, c.expectedSteps, 1) << "time scale " << c.timeScale;
        engine::Destroy(go);
        engine::Time::timeScale = 1.0f;
        // This frame carries out the destruction. Without it the old object would still be there
        // in the next case, and its steps would be counted too.
        engine.Step(0.0f);
    }
}

TEST_F(LifecycleTest, ABrokenFrameTimeOrTimeScaleLeavesGameTimeStill) {
    engine.StepFrames(3, 0.1f);
    // Taken after three good frames, so that a clock wrongly reset to zero would show up as well
    // as one that moved.
    const double time = engine::Time::time, real = engine::Time::realtimeSinceStartup;
    const long long frames = engine::Time::frameCount;
    engine::LogCapture log;
    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        engine.Step(bad);
        EXPECT_EQ(engine::Time::time, time) << bad;
        EXPECT_EQ(engine::Time::realtimeSinceStartup, real) << bad;
        EXPECT_EQ(engine::Time::deltaTime, 0.0f) << bad;
    }
    EXPECT_EQ(engine::Time::frameCount, frames + 3) << "the frames still run";
    // Each bad frame time is reported on its own, unlike the bad time scale further down.
    EXPECT_EQ(log.Count("Engine::Step was given"), 3);
    engine.Step(0.1f);
    // A good frame moves time on by its usual amount, so no NaN or infinity has stuck in the
    // clock. The tolerance is there because 0.1f is not exactly 0.1.
    EXPECT_NEAR(engine::Time::time, time + 0.1, 1e-6);

    for (float bad : {-2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        engine::Time::timeScale = bad;
        const double before = engine::Time::time;
        engine.StepFrames(2, 0.1f);
        EXPECT_EQ(engine::Time::time, before) << "a time scale of " << bad << " stops game time";
    }
    // The scale goes from -2 to NaN without being usable in between, so four frames with two
    // different bad values give a single message.
    EXPECT_EQ(log.Count("is not a usable scale"), 1) << "reported once while it stays broken";
    // The scale is static and would carry over into code that runs after this test.
    engine::Time::timeScale = 1.0f;
}

TEST_F(LifecycleTest, WeakHandlesReadAbsentAfterDestruction) {
    GameObject* go = GameObject::Create("a");
    auto* quiet = go->AddComponent<Quiet>();
    engine::Ref<GameObject> objectRef(go);
    engine::Ref<Quiet> componentRef(quiet);
    // The transform gets its own handle because it goes with its object, though Destroy is called
    // on the object alone.
    engine::Ref<engine::Transform> transformRef(go->transform);

    engine::Destroy(go);
    EXPECT_TRUE(objectRef) << "still there until the end of the frame";
    engine.Step(0.01f);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(objectRef.Get(), nullptr);

    // A new object may reuse the slot; the old handle must not name it.
    GameObject* other = GameObject::Create("b");
    EXPECT_FALSE(objectRef);
    EXPECT_NE(engine::Ref<GameObject>(other).Id(), objectRef.Id());
}

TEST_F(LifecycleTest, WeakHandlesHoldWhileTheSlotTableGrows) {
    GameObject* kept = GameObject::Create("kept");
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* early = GameObject::Create("early");
    // The three handles cover the cases around the move: one object dies before it, one after it,
    // and one lives through both.
    engine::Ref<GameObject> keptRef(kept), doomedRef(doomed), earlyRef(early);
    engine::Destroy(early);
    engine.Step(0.01f);
    ASSERT_FALSE(earlyRef);

    // Enough new objects that the table moves to new storage; the checks
    // must then read the new storage, where deaths are written.
    const uint32_t* before = engine::detail::objectGenerations.slots;
    std::vector<GameObject*> made;
    while (engine::detail::objectGenerations.slots == before) {
        // Stops the test after about four million objects if the table stays where it is, so that
        // the loop can't run without end.
        ASSERT_LT(made.size(), 1u << 22) << "the table never moved";
        made.push_back(GameObject::Create("filler"));
    }
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(doomedRef);
    EXPECT_FALSE(earlyRef) << "a death before the move stays a death";
    // The loop ends right after the creation that moved the table, so this handle belongs to the
    // object made at that very moment.
    engine::Ref<GameObject> lastRef(made.back());

    engine::Destroy(doomed);
    engine::Destroy(made.back());
    // The last object is already marked for destruction and its pointer is dead after the step, so
    // it must not reach the cleanup loop below.
    made.pop_back();
    engine.Step(0.01f);
    EXPECT_FALSE(doomedRef) << "a death after the move is seen";
    EXPECT_FALSE(lastRef);
    EXPECT_EQ(keptRef.Get(), kept);
    for (GameObject* go : made) engine::Destroy(go);
    engine.Step(0.01f);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndComponentsCanGoAlone) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform);
    AddRecorder(parent, "p");
    Recorder* extra = AddRecorder(child, "c");
    engine::Ref<GameObject> childRef(child);
    engine.Step(0.01f);
    journal.clear();

    engine::Destroy(extra);
    engine.Step(0.01f);
    // The pointer extra no longer names a live component here, so the child is asked instead. The
    // child itself must stay.
    EXPECT_EQ(child->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(childRef);

    engine::Destroy(parent);
    engine.Step(0.01f);
    EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, InstantiateCopiesComponentsChildrenAndPlacement) {
    // A template runs no hooks, so the label can be set after the component is added without an
    // entry under the default name.
    GameObject* tmpl = GameObject::CreateTemplate("customer");
    tmpl->tag = "Customer";
    AddRecorder(tmpl, "t");
    GameObject::Create("hat", tmpl->transform)->transform->SetLocalPosition({0, 2, 0});
    engine.StepFrames(2);
    EXPECT_TRUE(journal.empty()) << "templates never run";
    // The template carries the tag too, so a search that took templates into account would return
    // it here.
    EXPECT_EQ(GameObject::FindWithTag("Customer"), nullptr);

    GameObject* copy = engine::Instantiate(tmpl, {5, 0, 1}, engine::Quaternion::identity());
    // The hooks run within Instantiate, before any step. The label "t" in their entries shows that
    // fields are copied before Awake is called.
    EXPECT_EQ(journal, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(copy->tag, "Customer");
    ASSERT_EQ(copy->transform->ChildCount(), 1);
    // The hat sits 2 above its parent, and the copy stands at (5, 0, 1) without rotation, so the
    // hat's world position is (5, 2, 1).
    EXPECT_EQ(copy->transform->GetChild(0)->Position(), engine::Vector3(5, 2, 1));
    EXPECT_TRUE(copy->transform->GetChild(0)->gameObject->ActiveInHierarchy());
    EXPECT_EQ(GameObject::FindWithTag("Customer"), copy);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), copy->GetComponent<Recorder>());
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
    struct Listener : engine::Component {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    auto* on = GameObject::Create("on")->AddComponent<Listener>();
    GameObject* offObject = GameObject::Create("off");
    auto* off = offObject->AddComponent<Listener>();
    // The listener was active when it was added, so this checks that activity is judged when an
    // event is raised and not when the component is attached.
    offObject->SetActive(false);
    engine.SetApplicationFocus(false);
    engine.SetApplicationPause(true);
    engine.Quit();
    EXPECT_EQ(on->seen, (std::vector<std::string>{"blur", "pause", "quit"}));
    EXPECT_TRUE(off->seen.empty());
}

// A handler may raise another application event, as losing focus pauses: the
// inner event reaches everyone, and the outer one still reaches the rest,
// each once, after a broadcast to many before them.
TEST_F(LifecycleTest, ApplicationEventsRaisedFromAHandlerReachEveryoneOnce) {
    struct Listener : engine::Component {
        std::vector<std::string> seen;
        bool pausesOnBlur = false;
        void OnApplicationFocus(bool f) override {
            seen.push_back(f ? "focus" : "blur");
            // The blur is recorded before the pause is raised, so this listener's own list reads
            // blur, pause.
            if (!f && pausesOnBlur) Engine::Current().SetApplicationPause(true);
        }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    std::vector<Listener*> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(GameObject::Create("l")->AddComponent<Listener>());
    engine.SetApplicationFocus(true);
    crowd[1]->pausesOnBlur = true;
    engine.SetApplicationFocus(false);
    EXPECT_EQ(crowd[0]->seen, (std::vector<std::string>{"focus", "blur", "pause"}));
    EXPECT_EQ(crowd[1]->seen, (std::vector<std::string>{"focus", "blur", "pause"}));
    // Listeners 0 and 1 had the blur before listener 1 raised the pause. Those after it get the
    // whole inner pause first and the blur once the outer broadcast goes on, hence the swapped
    // order from here to the last one.
    EXPECT_EQ(crowd[2]->seen, (std::vector<std::string>{"focus", "pause", "blur"}));
    EXPECT_EQ(crowd.back()->seen, (std::vector<std::string>{"focus", "pause", "blur"}));
}

// Each writes the application event it overrides to the journal.
struct Labelled : engine::Component {
    std::string label;
};
struct FocusOnly : Labelled {
    void OnApplicationFocus(bool f) override {
        journal.push_back(label + (f ? ".focus" : ".blur"));
    }
};
struct PauseOnly : Labelled {
    void OnApplicationPause(bool p) override {
        journal.push_back(label + (p ? ".pause" : ".resume"));
    }
};
// Declares nothing of its own; it must get pause events through the override it inherits.
struct PauseHeir : PauseOnly {};
struct QuitOnly : Labelled {
    void OnApplicationQuit() override { journal.push_back(label + ".quit"); }
};

// Setting the label after AddComponent is early enough here, because these classes override
// application events only and none is raised during creation.
template <class T>
T* AddLabelled(GameObject* go, const char* label) {
    T* c = go->AddComponent<T>();
    c->label = label;
    return c;
}

// Each application event reaches only the classes that override its hook,
// an inherited override included, in object order and, within an object,
// in the order the components were added.
TEST_F(LifecycleTest, ApplicationEventsReachTheClassesWithTheirHookInOrder) {
    GameObject* first = GameObject::Create("first");
    AddLabelled<FocusOnly>(first, "a");
    // Components and objects without any application hook stand between the listeners, to show
    // that they neither receive events nor disturb the order.
    first->AddComponent<Quiet>();
    AddLabelled<PauseHeir>(first, "b");
    GameObject::Create("plain")->AddComponent<Quiet>();
    GameObject* last = GameObject::Create("last");
    AddLabelled<PauseOnly>(last, "c");
    AddLabelled<FocusOnly>(last, "d");
    AddLabelled<QuitOnly>(last, "e");
    AddLabelled<PauseHeir>(last, "f");
    journal.clear();
    engine.SetApplicationFocus(false);
    engine.SetApplicationPause(true);
    engine.SetApplicationPause(false);
    engine.SetApplicationFocus(true);
    engine.Quit();
    // Focus reaches a and d, and pause reaches b, c and f. Within the last object c comes before
    // f, as it was added first, though f is of another class.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.blur", "d.blur", "b.pause", "c.pause",
                                                 "f.pause", "b.resume", "c.resume", "f.resume",
                                                 "a.focus", "d.focus", "e.quit"}));
}

// The events keep object order whatever order the hooks were attached in,
// and follow the objects and components made, copied, hidden and destroyed
// between them.
TEST_F(LifecycleTest, ApplicationEventsKeepObjectOrderAcrossAttachesAndDestroys) {
    using Blurs = std::vector<std::string>;
    // Raises a blur and returns a copy of what was heard. Focus is already lost from the second
    // call on, and the expectations still require each call to reach the listeners.
    auto blurs = [&] {
        journal.clear();
        engine.SetApplicationFocus(false);
        return journal;
    };
    GameObject* older = GameObject::Create("older");
    GameObject* newer = GameObject::Create("newer");
    // The newer object gets its component first, so the order of attaching and the order of
    // objects disagree, and the object order must win.
    AddLabelled<FocusOnly>(newer, "b");
    FocusOnly* a = AddLabelled<FocusOnly>(older, "a");
    EXPECT_EQ(blurs(), (Blurs{"a.blur", "b.blur"}));
    // Attached after b, yet heard before it, because it sits on the older object.
    AddLabelled<FocusOnly>(older, "c");
    EXPECT_EQ(blurs(), (Blurs{"a.blur", "c.blur", "b.blur"}));
    engine::Destroy(a);
    engine.Step(0.01f);
    EXPECT_EQ(blurs(), (Blurs{"c.blur", "b.blur"}));
    GameObject* tmpl = GameObject::CreateTemplate("tmpl");
    AddLabelled<FocusOnly>(tmpl, "t");
    EXPECT_EQ(blurs(), (Blurs{"c.blur", "b.blur"})) << "a template hears nothing";
    // The copy is a new object made after the other two, so it comes last, and it carries the
    // label copied from the template.
    engine::Instantiate(tmpl);
    EXPECT_EQ(blurs(), (Blurs{"c.blur", "b.blur", "t.blur"}));
    newer->SetActive(false);
    EXPECT_EQ(blurs(), (Blurs{"c.blur", "t.blur"}));
    // Back in use, the object returns to its old place before the copy and is not put at the end.
    newer->SetActive(true);
    AddLabelled<FocusOnly>(GameObject::Create("newest"), "d");
    EXPECT_EQ(blurs(), (Blurs{"c.blur", "b.blur", "t.blur", "d.blur"}));
}

}  // namespace
