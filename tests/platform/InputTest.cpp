/*
 * Feeds input events to the engine and checks what game code reads back frame by frame. Events
 * arrive through Input::Post or from a timed InputScript; the Observer component turns what it
 * sees in its Update into one string per frame, and InputTest::Run returns those strings for
 * comparison with a table. Further tests query touches and the wheel directly, check how scripts
 * are parsed, and steer a Joystick by touches and by stick events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/Joystick.h"

namespace {

using namespace engine;

// Writes what the game would see of the keyboard, mouse and first touch each
// frame, from a component's Update.
class Observer : public Component {
public:
    std::vector<std::string> frames;
    KeyCode key = KeyCode::Space;

    // Appends one word per true query in a fixed order, so a fresh press reads "down held" because
    // GetKeyDown and GetKey are both true in that frame. A frame with nothing to report still adds
    // an empty string, so positions in the list match the frames of a run.
    void Update() override {
        std::string f;
        if (Input::GetKeyDown(key)) f += "down ";
        if (Input::GetKey(key)) f += "held ";
        if (Input::GetKeyUp(key)) f += "up ";
        if (Input::GetMouseButtonDown(0)) f += "mdown ";
        if (Input::GetMouseButton(0)) f += "mheld ";
        if (Input::GetMouseButtonUp(0)) f += "mup ";
        if (Input::touchCount() > 0) {
            // The phase is used as an index, so these names must stay in the order of the
            // TouchPhase values.
            static const char* kPhases[] = {"began", "moved", "still", "ended", "cancelled"};
            f += std::string("touch:") + kPhases[int(Input::GetTouch(0).phase)] + " ";
        }
        // Each word ends in a space and the last space is cut off here; the check is needed
        // because pop_back on an empty string is undefined.
        if (!f.empty()) f.pop_back();
        frames.push_back(f);
    }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() { observer = GameObject::Create("Observer")->AddComponent<Observer>(); }
    std::vector<std::string> Run(int frames) {
        observer->frames.clear();
        engine.StepFrames(frames, 0.05f);
        return observer->frames;
    }

    Engine engine;
    Observer* observer;
};

using Frames = std::vector<std::string>;

TEST_F(InputTest, EdgesLastOneFrame) {
    struct Case {
        const char* name;
        std::vector<InputEvent> posted;  // between frames, before the first
        Frames seen;
    };
    // Two edges of the same key do not share a frame: press, release, press, release posted
    // together are spread over four frames. In the tap, the move gets no frame of its own, and the
    // second frame already reports the lift.
    const Case cases[] = {
        {"press", {InputEvent::Key(KeyCode::Space, true)}, {"down held", "held", "held"}},
        {"press and release before a frame saw it",
         {InputEvent::Key(KeyCode::Space, true), InputEvent::Key(KeyCode::Space, false)},
         {"down held", "up", ""}},
        {"release, press, release at once",
         {InputEvent::Key(KeyCode::Space, true), InputEvent::Key(KeyCode::Space, false),
          InputEvent::Key(KeyCode::Space, true), InputEvent::Key(KeyCode::Space, false)},
         {"down held", "up", "down held", "up"}},
        {"a repeat is no new press",
         {InputEvent::Key(KeyCode::Space, true), InputEvent::Key(KeyCode::Space, true)},
         {"down held", "held"}},
        {"another key", {InputEvent::Key(KeyCode::A, true)}, {"", ""}},
        {"click",
         {InputEvent::Mouse(0, true, {5, 5}), InputEvent::Mouse(0, false, {5, 5})},
         {"mdown mheld", "mup", ""}},
        {"tap",
         {InputEvent::TouchDown(3, {10, 10}), InputEvent::TouchMove(3, {12, 10}),
          InputEvent::TouchUp(3, {12, 10})},
         {"touch:began", "touch:ended", ""}},
        {"cancelled touch",
         {InputEvent::TouchDown(3, {10, 10}), InputEvent::TouchCancel(3)},
         {"touch:began", "touch:cancelled", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const InputEvent& e : c.posted) Input::Post(e);
        EXPECT_EQ(Run(int(c.seen.size())), c.seen);
        // Leave nothing held for the next case.
        Input::Post(InputEvent::Key(KeyCode::Space, false));
        Input::Post(InputEvent::Key(KeyCode::A, false));
        // Gives the releases time to be seen, so that no edge spills into the next case; the
        // repeated press, for one, ends its frames with Space still down.
        Run(3);
    }
}

// Posts the event from inside a frame, as an autopilot component would.
class Poster : public Component {
public:
    std::vector<InputEvent> events;
    void Update() override {
        for (const auto& e : events) Input::Post(e);
        events.clear();
    }
};

TEST_F(InputTest, PostedDuringAFrameIsSeenByTheNext) {
    // Created after the observer, so it posts after the observer has read the frame.
    auto* poster = GameObject::Create("Poster")->AddComponent<Poster>();
    engine.Step(0.05f);
    poster->events = {InputEvent::Key(KeyCode::Space, true)};
    EXPECT_EQ(Run(2), (Frames{"", "down held"}));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "the edge is over once its frame ended";
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

// Between two frames Input already shows what the next frame will see.
TEST_F(InputTest, TouchesReportPhaseAndDelta) {
    // Touches are listed in the order they went down, not by finger id, so finger 7 is at index 0.
    Input::Post(InputEvent::TouchDown(7, {100, 100}));
    Input::Post(InputEvent::TouchDown(2, {500, 500}));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.Step(0.05f);
    EXPECT_EQ(Input::FindTouch(7)->phase, TouchPhase::Stationary);

    Input::Post(InputEvent::TouchMove(7, {110, 100}));
    // The delta runs from the position at the last frame: (100, 100) to (130, 95) gives (30, -5),
    // not the (20, -5) of this move alone.
    Input::Post(InputEvent::TouchMove(7, {130, 95}));
    const Touch* moved = Input::FindTouch(7);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->phase, TouchPhase::Moved);
    EXPECT_EQ(moved->position, (Vector2{130, 95}));
    EXPECT_EQ(moved->deltaPosition, (Vector2{30, -5})) << "moves between two frames add up";
    EXPECT_EQ(Input::FindTouch(2)->phase, TouchPhase::Stationary);

    engine.Step(0.05f);
    EXPECT_EQ(Input::FindTouch(7)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::FindTouch(7)->deltaPosition, Vector2{});

    Input::Post(InputEvent::TouchUp(7, {130, 95}));
    // A lifted touch stays listed as Ended for the next frame, so game code can see the lift, and
    // is gone after it.
    EXPECT_EQ(Input::FindTouch(7)->phase, TouchPhase::Ended);
    engine.Step(0.05f);
    EXPECT_EQ(Input::FindTouch(7), nullptr);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "an index out of range gives a default touch";
}

TEST_F(InputTest, MouseWheelAndPosition) {
    EXPECT_FALSE(Input::mousePresent());
    Input::Post(InputEvent::Scroll({0, -1}));
    Input::Post(InputEvent::Scroll({0, -2}));
    Input::Post(InputEvent::MouseMove({300, 400}));
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, -3}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{300, 400, 0}));
    engine.Step(0.05f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2{}) << "the wheel counts per frame";
    EXPECT_EQ(Input::mousePosition(), (Vector3{300, 400, 0}));
}

TEST_F(InputTest, ScriptEventsArriveOnTime) {
    // Frames of 0.05 s: frame n ends at n × 0.05 s. An event at t is applied
    // at the end of the first frame ending at or after t and seen by the next.
    struct Case {
        const char* name;
        InputScript script;
        Frames seen;
    };
    // In the second case frame 2 ends at 0.10 s, the first end past 0.07 s, so press and release
    // are both applied there; frame 3 sees the press and the release waits for frame 4. Events at
    // 0.0 are in force before the first frame runs.
    const Case cases[] = {
        {"press at 0.1 s, held 0.1 s",
         InputScript().KeyPress(0.1, KeyCode::Space, 0.1),
         {"", "", "down held", "held", "up", ""}},
        {"between frame ends",
         InputScript().KeyPress(0.07, KeyCode::Space, 0.0),
         {"", "", "down held", "up", "", ""}},
        {"at once",
         InputScript().KeyPress(0.0, KeyCode::Space, 0.05),
         {"down held", "up", "", "", "", ""}},
        {"entries added out of order",
         InputScript()
             .At(0.2, InputEvent::Key(KeyCode::Space, false))
             .At(0.0, InputEvent::Key(KeyCode::Space, true)),
         {"down held", "held", "held", "held", "up", ""}},
        {"touch tap",
         InputScript().Tap(0.05, {1, 1}),
         {"", "touch:began", "touch:ended", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Play(c.script);
        EXPECT_EQ(Run(6), c.seen);
        EXPECT_FALSE(Input::IsScriptPlaying());
    }
}

TEST_F(InputTest, ScriptTimesAreRealTime) {
    Time::timeScale = 0;  // a paused game still receives input
    Input::Play(InputScript().KeyPress(0.1, KeyCode::Space));
    EXPECT_EQ(Run(3), (Frames{"", "", "down held"}));
    Input::StopScript();
    Time::timeScale = 1;
}

TEST_F(InputTest, StoppedScriptDeliversNothingMore) {
    // The release is due at 0.1 s, but the one frame run before StopScript ends at 0.05 s, so
    // Space stays down.
    Input::Play(InputScript().KeyPress(0.0, KeyCode::Space, 0.1));
    Run(1);
    Input::StopScript();
    EXPECT_EQ(Run(3), (Frames{"held", "held", "held"})) << "the release never came";
}

// Entries come back sorted by time, so the keyDown at 0.2 is first although it is written second.
// A scroll without "x" gets 0 there, and the duration is the time of the last entry.
TEST_F(InputTest, ParsesScripts) {
    auto script = InputScript::Parse(R"([
        {"t": 0.5, "event": "touchDown", "finger": 1, "x": 540, "y": 300},
        {"t": 0.2, "event": "keyDown", "key": "Space"},
        {"t": 0.6, "event": "stick", "x": 1, "y": 0, "target": "Stick"},
        {"t": 0.7, "event": "scroll", "y": -1},
        {"t": 0.8, "event": "mouseUp", "button": 1, "x": 3, "y": 4}
    ])");
    ASSERT_TRUE(script);
    const auto& e = script->Entries();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].event.kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(e[0].event.key, KeyCode::Space);
    EXPECT_EQ(e[1].event.fingerId, 1);
    EXPECT_EQ(e[1].event.position, (Vector2{540, 300}));
    EXPECT_EQ(e[2].event.target, "Stick");
    EXPECT_EQ(e[3].event.scroll, (Vector2{0, -1}));
    EXPECT_EQ(e[4].event.button, 1);
    EXPECT_DOUBLE_EQ(script->Duration(), 0.8);
}

TEST_F(InputTest, RefusesBadScriptsWithOneLine) {
    // Each text breaks one rule: not JSON, an object in place of the array, a missing or negative
    // time, an unknown event or key, button 7, a coordinate that is not a number, an entry that is
    // not an object. The last text opens with a valid entry, so one bad entry refuses the whole
    // script.
    const char* bad[] = {
        "not json",
        R"({"t": 0, "event": "keyDown", "key": "Space"})",
        R"([{"event": "keyDown", "key": "Space"}])",
        R"([{"t": -1, "event": "keyDown", "key": "Space"}])",
        R"([{"t": 0, "event": "jump"}])",
        R"([{"t": 0, "event": "keyDown", "key": "Spacebar"}])",
        R"([{"t": 0, "event": "mouseDown", "button": 7}])",
        R"([{"t": 0, "event": "touchDown", "x": "left"}])",
        R"([{"t": 0, "event": "keyDown", "key": "A"}, 3])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(InputScript::Parse(text));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

class InputJoystickTest : public ::testing::Test {
protected:
    // The object's name matters: a script's stick events pick their joystick by it.
    InputJoystickTest() { stick = GameObject::Create("Stick")->AddComponent<Joystick>(); }
    Engine engine;
    Joystick* stick;
};

TEST_F(InputJoystickTest, SetDirectionStaysInTheUnitCircle) {
    struct Case {
        Vector2 set, read;
    };
    // Directions longer than 1 are scaled to length 1 with their angle kept: {3, 4} has length 5
    // and reads back as {0.6, 0.8}. Shorter ones are left as they are.
    const Case cases[] = {
        {{0.1f, 0}, {0.1f, 0}}, {{0.6f, -0.8f}, {0.6f, -0.8f}},
        {{3, 4}, {0.6f, 0.8f}}, {{-2, 0}, {-1, 0}},
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        stick->SetDirection(c.set);
        EXPECT_EQ(stick->Direction(), c.read);
        EXPECT_FLOAT_EQ(stick->Horizontal(), c.read.x);
        EXPECT_FLOAT_EQ(stick->Vertical(), c.read.y);
    }
}

TEST_F(InputJoystickTest, FingerSteersFromWhereItWentDown) {
    // With a range of 100 px, the first move of 50 px gives 0.5. The touch down alone gives no
    // deflection, and the lift at 0.15 s brings the stick back to zero in frame 4.
    stick->handleRange = 100;
    Input::Play(InputScript()
                    .At(0.0, InputEvent::TouchDown(0, {300, 300}))
                    .At(0.05, InputEvent::TouchMove(0, {350, 300}))
                    .At(0.10, InputEvent::TouchMove(0, {300, 500}))
                    .At(0.15, InputEvent::TouchUp(0, {300, 500})));
    std::vector<Vector2> seen;
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.05f);
        seen.push_back(stick->Direction());
    }
    EXPECT_EQ(seen, (std::vector<Vector2>{{0, 0}, {0.5f, 0}, {0, 1}, {0, 0}, {0, 0}}))
        << "the second move is 200 px up, shortened to full deflection";
}

TEST_F(InputJoystickTest, PressesOutsideItsAreaOrRefusedDoNotSteer) {
    stick->screenArea = Rect{0, 0, 540, 800};
    stick->acceptsPress = [](Vector2 p) { return p.x > 50; };
    const Vector2 presses[] = {{700, 100}, {20, 100}};  // outside; refused
    for (Vector2 p : presses) {
        Input::Post(InputEvent::TouchDown(0, p));
        engine.Step(0.05f);
        // The refused press moves from x = 20 to x = 100, where acceptsPress would say yes, yet
        // the stick stays still: a press is judged where it goes down.
        Input::Post(InputEvent::TouchMove(0, p + Vector2{80, 0}));
        engine.Step(0.05f);
        EXPECT_EQ(stick->Direction(), Vector2{});
        EXPECT_FALSE(stick->IsHeldByPointer());
        Input::Post(InputEvent::TouchUp(0, p));
        engine.StepFrames(2);
    }
}

TEST_F(InputJoystickTest, StickEventsOfAScript) {
    auto* other = GameObject::Create("Other")->AddComponent<Joystick>();
    // Both directions are due at 0.05 s and the untargeted one, added later, wins on stick. The
    // release at 0.15 s is aimed at "Stick" alone, so other keeps {1, 0}.
    Input::Play(
        InputScript().HoldStick(0.05, 0.15, {0, 1}, "Stick").At(0.05, InputEvent::Stick({1, 0})));
    EXPECT_EQ(stick->Direction(), Vector2{});
    engine.Step(0.05f);
    EXPECT_EQ(stick->Direction(), (Vector2{1, 0})) << "an event without a target sets every stick";
    EXPECT_EQ(other->Direction(), (Vector2{1, 0}));
    engine.StepFrames(2, 0.05f);
    EXPECT_EQ(stick->Direction(), Vector2{}) << "released at 0.15 s";
    EXPECT_EQ(other->Direction(), (Vector2{1, 0}));
}

}  // namespace
