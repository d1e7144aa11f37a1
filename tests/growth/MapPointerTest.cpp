/*
 * Feeds mouse and touch events to the engine and checks which presses and releases PollMapPointer
 * hands to its callbacks. A Poller on a box in front of the camera polls once per frame and stores
 * the positions it receives. Each table entry lists the events to post before each frame, together
 * with the positions expected back. The two stored lists are compared only after a last frame
 * without events, so a press or release reported twice shows as an extra entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "growth/MapPointer.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

using engine::InputEvent;
using engine::Vector2;

// A finger id other than 0, so a poll that ignored its finger argument and looked at id 0 would
// fail the touch cases.
constexpr int kFinger = 2;

// Polls the map pointer for its own object every frame, as the map's
// tappable objects do, and keeps what reached it.
class Poller : public engine::Component {
public:
    std::vector<Vector2> downs;
    std::vector<Vector2> ups;

    // Both callbacks append instead of overwriting, which keeps the order and number of calls. The
    // bool that comes with each position is not part of these checks.
    void Update() override {
        PollMapPointer(
            gameObject, kFinger, [this](Vector2 at, bool) { downs.push_back(at); },
            [this](Vector2 at, bool) { ups.push_back(at); });
    }
};

// The camera sits on the z axis and looks at the box at the origin, so a ray through the middle of
// the screen hits it. googletest builds the case table before any fixture exists, so the screen
// size has to be readable without an engine and stay the same once one is made.
Vector2 Centre() {
    return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
}

// Far enough from the middle that the ray misses the two-unit box.
Vector2 Corner() {
    return {10.0f, 10.0f};
}

// One row of the table. A frame's event list may be empty, which still runs that frame, and an
// empty downs or ups means that callback must not be called.
struct PointerCase {
    std::string name;
    // The events posted before each frame, one list per frame.
    std::vector<std::vector<InputEvent>> frames;
    std::vector<Vector2> downs;
    std::vector<Vector2> ups;
};

// googletest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const PointerCase& c, std::ostream* os) {
    *os << c.name;
}

class MapPointerTest : public ::testing::TestWithParam<PointerCase> {
protected:
    // googletest makes a new fixture for every case, so each case runs with an engine and scene
    // objects of its own.
    engine::Engine engine;
};

// A press counts on the object under it; a release counts wherever it is;
// the mouse's first button and the one finger are the pointer, nothing else.
TEST_P(MapPointerTest, PressesOnTheObjectAndEveryReleaseReachIt) {
    const PointerCase& c = GetParam();
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    camera->transform->SetPosition({0.0f, 0.0f, -10.0f});
    camera->AddComponent<engine::Camera>();
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->AddComponent<engine::BoxCollider>()->size = {2.0f, 2.0f, 2.0f};
    auto* poller = target->AddComponent<Poller>();
    // The camera, box and poller get one frame without input before the first event is posted.
    engine.Step(1.0f / 60.0f);

    for (const std::vector<InputEvent>& frame : c.frames) {
        // Events in the same list are all posted before the step, so they fall within one frame.
        for (const InputEvent& event : frame) engine::Input::Post(event);
        engine.Step(1.0f / 60.0f);
    }
    // One quiet frame after: a "Down" or "Up" is seen by one frame only.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(poller->downs, c.downs);
    EXPECT_EQ(poller->ups, c.ups);
}

// Presses and releases are judged separately: pressing beside the box and releasing on it gives a
// release without a press. A cancelled touch counts as a release, and since the cancel event
// carries no position, the one from the touch down is expected. The last argument turns each name
// into part of the test's name, so names must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pointers, MapPointerTest,
    ::testing::Values(PointerCase{"Nothing", {{}, {}, {}}, {}, {}},
                      PointerCase{"MouseOnlyMoves", {{InputEvent::MouseMove(Centre())}}, {}, {}},
                      PointerCase{"MouseTapOnTheObject",
                                  {{InputEvent::Mouse(0, true, Centre())},
                                   {InputEvent::Mouse(0, false, Centre())}},
                                  {Centre()},
                                  {Centre()}},
                      PointerCase{"MousePressBesideReleaseOnIt",
                                  {{InputEvent::Mouse(0, true, Corner())},
                                   {InputEvent::Mouse(0, false, Centre())}},
                                  {},
                                  {Centre()}},
                      PointerCase{"SecondaryButton",
                                  {{InputEvent::Mouse(1, true, Centre())},
                                   {InputEvent::Mouse(1, false, Centre())}},
                                  {},
                                  {}},
                      PointerCase{"FingerTapOnTheObject",
                                  {{InputEvent::TouchDown(kFinger, Centre())},
                                   {InputEvent::TouchMove(kFinger, Centre())},
                                   {InputEvent::TouchUp(kFinger, Centre())}},
                                  {Centre()},
                                  {Centre()}},
                      PointerCase{"FingerPressBeside",
                                  {{InputEvent::TouchDown(kFinger, Corner())},
                                   {InputEvent::TouchUp(kFinger, Corner())}},
                                  {},
                                  {Corner()}},
                      PointerCase{"FingerCanceled",
                                  {{InputEvent::TouchDown(kFinger, Centre())},
                                   {InputEvent::TouchCancel(kFinger)}},
                                  {Centre()},
                                  {Centre()}},
                      PointerCase{"AnotherFinger",
                                  {{InputEvent::TouchDown(kFinger + 1, Centre())},
                                   {InputEvent::TouchUp(kFinger + 1, Centre())}},
                                  {},
                                  {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
