/*
 * Steps a simulated clock through the UI motion components and compares scales, positions, colours
 * and active flags at chosen moments. Tests hang elements under one canvas, hide or show them
 * through SetActive, then advance time with Seconds, so an effect is read both part-way and at
 * rest. Components are often added while the element is inactive, which lets their fields be set
 * before the first show. The exit and fade tests also count live objects by name, because a hidden
 * element leaves a temporary copy carrying the same name. The last tests cover a pickup counter
 * and a list layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/carrying/Player.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ui/CravelinListView.h"
#include "presentation/ui/EnterAnimation.h"
#include "presentation/ui/ExitAnimation.h"
#include "presentation/ui/FoodPickupPopup.h"
#include "presentation/ui/LoadingScreenDisolve.h"
#include "presentation/ui/PanelFade.h"
#include "presentation/ui/PanelPopup.h"
#include "presentation/ui/UIRotator.h"

namespace {

// Steps of a sixtieth of a second, so an effect is seen at most about a frame late; the times
// below leave margins around the expected ends for this reason.
constexpr float kFrame = 1.0f / 60.0f;

// A canvas to hang UI elements under, stepped by the simulated clock.
class UiMotionTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    // Without a parent the element goes under the canvas, so an exit copy can be checked against a
    // known parent. The RectTransform is ensured here because the list test reads anchored
    // positions from the elements it creates.
    engine::GameObject* Element(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* object =
            engine::GameObject::Create(name, parent ? parent : canvas->transform);
        engine::EnsureRectTransform(object);
        return object;
    }

    // Live objects of that name, copies included.
    static int CountNamed(const std::string& name) {
        // Hidden objects count too: after a panel is hidden, the original and its copy give 2. An
        // object whose destruction has been requested is left out even while it is still in the
        // live list.
        int n = 0;
        for (engine::GameObject* go : engine::detail::LiveObjects())
            if (go->name == name && !go->IsDestroyRequested()) ++n;
        return n;
    }

    // Here engine is the fixture's member, not the namespace; a name followed by :: skips members,
    // so both uses can stand side by side.
    void Seconds(float seconds) { engine->StepSeconds(seconds, kFrame); }

    engine::GameObject* canvas = nullptr;
};

// ---- EnterAnimation ----

using EnterAnimationTest = UiMotionTest;

// One animation style with the position and scale expected straight after SetActive(true), before
// any time has passed.
struct EnterCase {
    const char* name;
    EnterAnimation::AnimationStyle style;
    engine::Vector3 placedPosition;  // where a show begins
    engine::Vector3 placedScale;
};

// A slide replaces a single coordinate and keeps the scale: BottomToTop begins at (10, -10000, 0)
// and ends at (10, 20, 0). PopUp and Rotate keep the position and begin at scale zero.
TEST_F(EnterAnimationTest, EachStyleStartsOffAndSettlesOnTheRecordedValuesEveryShow) {
    using S = EnterAnimation::AnimationStyle;
    const engine::Vector3 start{10.0f, 20.0f, 0.0f};
    const engine::Vector3 scale{2.0f, 2.0f, 2.0f};
    const EnterCase cases[] = {
        {"PopUp", S::PopUp, start, {0, 0, 0}},
        {"BottomToTop", S::BottomToTop, {10.0f, -10000.0f, 0.0f}, scale},
        {"TopToBottom", S::TopToBottom, {10.0f, 10000.0f, 0.0f}, scale},
        {"LeftToRight", S::LeftToRight, {-5000.0f, 20.0f, 0.0f}, scale},
        {"RightToLeft", S::RightToLeft, {5000.0f, 20.0f, 0.0f}, scale},
        {"Rotate", S::Rotate, start, {0, 0, 0}},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* panel = Element(c.name);
        panel->transform->SetLocalPosition(start);
        panel->transform->SetLocalScale(scale);
        // The panel is hidden before the component is added, so the style is in place by the time
        // the first show runs.
        panel->SetActive(false);
        panel->AddComponent<EnterAnimation>()->animationStyle = c.style;

        // The first show runs to its end and must land exactly on the recorded values. The second
        // gets 0.05 s, which leaves the panel between its placed and resting values when it is
        // hidden.
        for (int show = 0; show < 2; ++show) {
            panel->SetActive(true);
            EXPECT_EQ(panel->transform->LocalPosition(), c.placedPosition);
            EXPECT_EQ(panel->transform->LocalScale(), c.placedScale);
            // The second show is cut short, so the third starts mid-way.
            // The spin's settle follows its longer rotation, so 0.4 s in all.
            Seconds(show == 0 ? 0.45f : 0.05f);
            if (show == 0) {
                EXPECT_EQ(panel->transform->LocalPosition(), start);
                EXPECT_EQ(panel->transform->LocalScale(), scale);
                EXPECT_NEAR(panel->transform->LocalEulerAngles().z, 0.0f, 1e-3f);
            }
            panel->SetActive(false);
        }
        // Had the component recorded its resting values again on this show, it would have taken
        // the half-finished ones from the cut-short show, and the final comparisons with start and
        // scale would fail.
        panel->SetActive(true);
        EXPECT_EQ(panel->transform->LocalPosition(), c.placedPosition)
            << "from the recorded values";
        Seconds(0.45f);
        EXPECT_EQ(panel->transform->LocalPosition(), start);
        EXPECT_EQ(panel->transform->LocalScale(), scale);
    }
}

// The resting scale is 1 and the power 1, so the peak is 1 + 1/5 = 1.2, reached about 0.1 s into
// the show. The tolerance allows for the frame not falling exactly on the peak.
TEST_F(EnterAnimationTest, ThePopOvershootsByAFifthOfThePower) {
    engine::GameObject* panel = Element("Panel");
    panel->SetActive(false);
    panel->AddComponent<EnterAnimation>()->power = 1.0f;
    panel->SetActive(true);
    Seconds(0.1f);
    EXPECT_NEAR(panel->transform->LocalScale().x, 1.2f, 0.02f);
}

// Entries take turns 0.1 s apart, the first at once. With a, an empty entry and b, the turns fall
// at about 0, 0.1 and 0.2 s.
TEST_F(EnterAnimationTest, MultipleModeShowsTheListedElementsOneAfterAnother) {
    engine::GameObject* list = Element("List");
    engine::GameObject* a = Element("A", list->transform);
    engine::GameObject* b = Element("B", list->transform);
    a->SetActive(false);
    b->SetActive(false);
    list->SetActive(false);
    auto* enter = list->AddComponent<EnterAnimation>();
    enter->isMultiple = true;
    enter->objects = {a, {}, b};
    list->SetActive(true);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // The extra frame carries the clock past the second turn, so b being hidden here shows that
    // the empty entry used that turn instead of being skipped.
    Seconds(0.1f + kFrame);
    EXPECT_FALSE(b->ActiveSelf()) << "a missing entry still takes its turn";
    Seconds(0.1f);
    EXPECT_TRUE(b->ActiveSelf());
    Seconds(0.4f);
    EXPECT_EQ(a->transform->LocalScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(b->transform->LocalScale(), (engine::Vector3{1, 1, 1}));
}

// ---- ExitAnimation and PanelFade: the copy left behind ----

using ExitAnimationTest = UiMotionTest;

// The copy first swells above scale 1, then shrinks below it, and is gone by 0.35 s. The original
// stays hidden throughout and can be shown again.
TEST_F(ExitAnimationTest, HidingLeavesOneShrinkingCopyGoneAfterItsTime) {
    engine::GameObject* panel = Element("WinUI");
    panel->transform->SetLocalPosition({30.0f, 40.0f, 0.0f});
    panel->AddComponent<EnterAnimation>();
    panel->AddComponent<ExitAnimation>();
    // Lets the entry pop finish, so the panel is at rest when it is hidden and the copy's scale
    // changes come from the exit alone.
    Seconds(0.5f);

    panel->SetActive(false);
    // Two means the hidden original plus one copy; a second copy would make it three.
    ASSERT_EQ(CountNamed("WinUI"), 2);
    engine::GameObject* copy = nullptr;
    // Both objects share a name and component type, so isClone is what tells the copy from the
    // original.
    for (auto* exit : engine::FindObjectsOfType<ExitAnimation>())
        if (exit->isClone) copy = exit->gameObject;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform->Parent(), canvas->transform);
    EXPECT_EQ(copy->transform->Position(), panel->transform->Position());
    Seconds(0.1f);
    EXPECT_EQ(copy->GetComponent<EnterAnimation>(), nullptr) << "a copy does not pop in";
    EXPECT_GT(copy->transform->LocalScale().x, 1.0f);
    Seconds(0.15f);
    EXPECT_LT(copy->transform->LocalScale().x, 1.0f);
    Seconds(0.1f);
    EXPECT_EQ(CountNamed("WinUI"), 1);
    EXPECT_FALSE(panel->ActiveSelf());
}

// A way of making the panel disappear that must not leave a copy. The hide function gets both the
// panel and its parent and uses whichever the case needs; the lambdas capture nothing, so they fit
// a plain function pointer.
struct NoCopyCase {
    const char* name;
    void (*hide)(engine::GameObject* panel, engine::GameObject* parent);
    int panelsLeft;  // the original, when it outlives the case
};

// A copy belongs only to an element hidden by itself. The panel carries both ExitAnimation and
// PanelFade, so a copy made by either one would raise the count.
TEST_F(ExitAnimationTest, NoCopyWhenDestroyedUnloadedOrHiddenWithAnAncestor) {
    const NoCopyCase cases[] = {
        {"ElementDestroyed",
         [](engine::GameObject* panel, engine::GameObject*) { engine::Destroy(panel); }, 0},
        {"ParentDestroyed",
         [](engine::GameObject*, engine::GameObject* parent) { engine::Destroy(parent); }, 0},
        {"ParentHidden",
         [](engine::GameObject*, engine::GameObject* parent) { parent->SetActive(false); }, 1},
        {"SceneUnloaded",
         [](engine::GameObject*, engine::GameObject*) { engine::SceneManager::LoadScene(2); }, 0},
    };
    // The builder runs again on each load of scene 1, giving every case a fresh parent and panel.
    engine::SceneManager::Register(1, "Panels", [](const engine::Scene&) {
        engine::GameObject* parent = engine::GameObject::Create("Parent");
        engine::GameObject* panel = engine::GameObject::Create("Panel", parent->transform);
        panel->AddComponent<ExitAnimation>();
        panel->AddComponent<PanelFade>();
        panel->AddComponent<engine::Image>();
    });
    engine::SceneManager::Register(2, "Empty", [](const engine::Scene&) {});
    for (const NoCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneManager::LoadScene(1);
        Seconds(0.1f);
        // Also proves that the previous case has left nothing behind; the panel kept by
        // ParentHidden must have gone with the reload.
        ASSERT_EQ(CountNamed("Panel"), 1);
        c.hide(engine::GameObject::Find("Panel"), engine::GameObject::Find("Parent"));
        Seconds(kFrame);
        EXPECT_EQ(CountNamed("Panel"), c.panelsLeft);
    }
}

using PanelFadeTest = UiMotionTest;

// The image goes from fully transparent to black at alpha 0.6. On hiding, a copy starts from that
// 0.6 and fades out, while the original and its child stay in place.
TEST_F(PanelFadeTest, FadesInToDimAndOutThroughOneChildlessCopy) {
    engine::GameObject* panel = Element("Dim");
    auto* image = panel->AddComponent<engine::Image>();
    Element("Content", panel->transform);
    panel->SetActive(false);
    panel->AddComponent<PanelFade>();

    panel->SetActive(true);
    EXPECT_EQ(image->color, (engine::Color{0, 0, 0, 0}));
    Seconds(0.45f);
    EXPECT_NEAR(image->color.a, 0.6f, 1e-4f);

    panel->SetActive(false);
    ASSERT_EQ(CountNamed("Dim"), 2);
    engine::GameObject* copy = nullptr;
    // No clone flag is tested here. Ending on the original would show up below, since it still has
    // Content as a child and the copy must have none.
    for (auto* fade : engine::FindObjectsOfType<PanelFade>()) copy = fade->gameObject;
    ASSERT_NE(copy, nullptr);
    const engine::Image* copyImage = copy->GetComponent<engine::Image>();
    EXPECT_EQ(copyImage->color, (engine::Color{0, 0, 0, 0.6f}));
    // The copied child is checked after one frame, and the name count then confirms that the
    // remaining Content is the original's.
    Seconds(kFrame);
    EXPECT_EQ(copy->transform->ChildCount(), 0);
    EXPECT_EQ(CountNamed("Content"), 1) << "the original keeps its children";
    Seconds(0.2f);
    EXPECT_GT(copyImage->color.a, 0.0f);
    EXPECT_LT(copyImage->color.a, 0.6f);
    // The copy is itself hidden or destroyed at the end of its fade; a count of 1 shows this did
    // not set off another copy.
    Seconds(0.25f);
    EXPECT_EQ(CountNamed("Dim"), 1) << "the copy leaves no copy of its own";
}

// ---- Panels, spinners and the loading cover ----

using PanelPopupTest = UiMotionTest;

// Unlike the exit animation, closing here happens on the panel itself: DisableThis keeps it active
// while it shrinks and deactivates it between 0.1 and 0.25 s later.
TEST_F(PanelPopupTest, PopsInWhenShownAndOutBeforeHiding) {
    engine::GameObject* panel = Element("Popup");
    panel->SetActive(false);
    panel->AddComponent<PanelPopup>();
    panel->SetActive(true);
    EXPECT_EQ(panel->transform->LocalScale(), (engine::Vector3{0, 0, 0}));
    Seconds(0.45f);
    EXPECT_EQ(panel->transform->LocalScale(), (engine::Vector3{1, 1, 1}));
    panel->GetComponent<PanelPopup>()->DisableThis();
    Seconds(0.1f);
    EXPECT_TRUE(panel->ActiveSelf());
    Seconds(0.15f);
    EXPECT_FALSE(panel->ActiveSelf());
}

using UIRotatorTest = UiMotionTest;

// Here rotateSpeed is the number of seconds for a full turn, so a larger value turns more slowly.
TEST_F(UIRotatorTest, TurnsOnceEveryRotateSpeedSecondsForEver) {
    auto* rotator = Element("Spinner")->AddComponent<UIRotator>();
    rotator->rotateSpeed = 2.0f;
    Seconds(kFrame);
    Seconds(0.5f);
    // Half a second of a two-second turn is 360 * 0.5 / 2 = 90 degrees. A frame is 3 degrees, so
    // the tolerance of 4 covers one frame of offset.
    EXPECT_NEAR(rotator->transform->LocalEulerAngles().z, 90.0f, 4.0f);
    // Two more seconds are exactly one further turn, so the same angle must come back; a spinner
    // that stopped after one turn would rest elsewhere.
    Seconds(2.0f);
    EXPECT_NEAR(rotator->transform->LocalEulerAngles().z, 90.0f, 4.0f);
}

using LoadingScreenDisolveTest = UiMotionTest;

// The checks at 0.9 s and 1.1 s bracket the one-second mark.
TEST_F(LoadingScreenDisolveTest, TheCoverGoesAfterOneSecondOfGameTime) {
    engine::GameObject* cover = Element("LoadingPanel");
    Element("Loader")->AddComponent<LoadingScreenDisolve>()->loadingPanel = cover;
    Seconds(0.9f);
    EXPECT_TRUE(cover->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(cover->ActiveSelf());
}

// ---- FoodPickupPopup ----

using FoodPickupPopupTest = UiMotionTest;

TEST_F(FoodPickupPopupTest, EveryTenthPickupWhileEnabledShowsThePanelAndCamera) {
    // The event is static and outlives a test, so listeners are cleared before and after to keep
    // other components from reacting to these pickups.
    v2::Player::onPlayerPickedUpFood.Clear();
    engine::GameObject* panel = Element("FoodPickupPanel");
    engine::GameObject* camera = engine::GameObject::Create("FoodPickupCamera");
    panel->SetActive(false);
    camera->SetActive(false);
    auto* popup = Element("Popup")->AddComponent<FoodPickupPopup>();
    popup->foodPickupPanel = panel;
    popup->foodPickupCamera = camera;

    auto pickUp = [](int times) {
        for (int i = 0; i < times; ++i) v2::Player::onPlayerPickedUpFood.Invoke("Burger");
    };
    pickUp(9);
    EXPECT_FALSE(panel->ActiveSelf());
    pickUp(1);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(camera->ActiveSelf());
    EXPECT_EQ(popup->foodCount, 0);

    panel->SetActive(false);
    camera->SetActive(false);
    // Five pickups count, the next twenty fall while disabled and are ignored, then four bring the
    // count to nine. One more makes ten, so disabling must keep the earlier five.
    pickUp(5);
    popup->SetEnabled(false);
    pickUp(20);
    popup->SetEnabled(true);
    pickUp(4);
    EXPECT_FALSE(panel->ActiveSelf()) << "pickups while disabled do not count";
    pickUp(1);
    EXPECT_TRUE(panel->ActiveSelf()) << "the 20th counted pickup";
    EXPECT_TRUE(camera->ActiveSelf());
    v2::Player::onPlayerPickedUpFood.Clear();
}

// ---- CravelinListView ----

using CravelinListViewTest = UiMotionTest;

// Row i of the shown children sits at y = -(firstItemOffset + rowOffset + i * (rowHeight +
// rowOffset)). With 20, 10 and 100 that gives -30, -140 and -250.
TEST_F(CravelinListViewTest, StacksTheShownChildrenInWholeUnits) {
    engine::GameObject* list = Element("List");
    auto* view = list->AddComponent<CravelinListView>();
    view->rowHeight = 100;
    view->rowOffset = 10;
    view->firstItemOffset = 20;
    engine::GameObject* first = Element("First", list->transform);
    engine::GameObject* hidden = Element("Hidden", list->transform);
    engine::GameObject* second = Element("Second", list->transform);
    // A recognisable position, so the test can tell that the layout leaves a hidden child where it
    // was.
    hidden->GetComponent<engine::RectTransform>()->SetAnchoredPosition({5.0f, 5.0f});
    hidden->SetActive(false);
    Seconds(kFrame);
    EXPECT_EQ(view->items.size(), 3u);
    EXPECT_EQ(view->activeItems.size(), 2u);

    view->PopulateList();
    EXPECT_EQ(first->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              (engine::Vector2{0.0f, -30.0f}));
    EXPECT_EQ(second->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              (engine::Vector2{0.0f, -140.0f}));
    EXPECT_EQ(hidden->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              (engine::Vector2{5.0f, 5.0f}));

    // Showing a row moves the ones below it down.
    hidden->SetActive(true);
    // No frame passes between showing the row and this call, so the new row must be included
    // straight away. It takes index 1 at -140 and pushes Second to index 2 at -250.
    view->PopulateList();
    EXPECT_EQ(hidden->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              (engine::Vector2{0.0f, -140.0f}));
    EXPECT_EQ(second->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              (engine::Vector2{0.0f, -250.0f}));
}

}  // namespace
