/*
 * Drives a ScrollRect by its own drag, velocity and position calls, with no pointer input, and
 * reads the result from the content's anchored position. The fixture sets up a vertical list
 * taller than its view, and Frames advances time so that inertia and the pull back from an edge
 * can act. Drags go through BeginDrag, DragBy and EndDrag in that order; what happens afterwards
 * depends on the movement type and on whether inertia is on. Two further tests cover a view scaled
 * to zero and a paused game.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace {

using namespace engine;

// A 300 x 400 view over a list 300 x 1400 tall pinned by its top edge, as a
// leaderboard is: content y 0 shows the top, 1000 the bottom.
class UiScrollRectTest : public ::testing::Test {
protected:
    UiScrollRectTest() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = GameObject::Create("View", canvas->transform);
        view->AddComponent<RectTransform>()->SetSizeDelta({300, 400});
        scroll = view->AddComponent<ScrollRect>();
        content = GameObject::Create("Content", view->transform)->AddComponent<RectTransform>();
        // Anchored along the view's top edge and across its width, so the size delta below means
        // 300 + 0 wide and 1400 high.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1400});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
    }
    void Frames(int n) { engine.StepFrames(n, 1 / 60.f); }

    Engine engine;
    ScrollRect* scroll;
    RectTransform* content;
};

TEST_F(UiScrollRectTest, NormalizedPositionMapsTheRange) {
    struct Case {
        float y, normalized;
    };
    // The scrollable range is 1400 - 400 = 1000, and the normalized value runs the other way: y
    // 250 gives 1 - 250 / 1000 = 0.75.
    const Case cases[] = {{0, 1}, {1000, 0}, {500, 0.5f}, {250, 0.75f}};
    for (const Case& c : cases) {
        scroll->SetContentPosition({0, c.y});
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.normalized, 1e-5f) << c.y;
        scroll->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_NEAR(content->AnchoredPosition().y, c.y, 1e-3f);
    }
}

TEST_F(UiScrollRectTest, ReleasedDragGlidesAndSlowsDown) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->BeginDrag();
    // Five pulls of 20 make the 100 checked below. A frame after each gives the movement a
    // duration, from which the release speed can come.
    for (int i = 0; i < 5; ++i) {
        scroll->DragBy({0, 20});
        Frames(1);
    }
    scroll->EndDrag();
    float released = content->AnchoredPosition().y;
    EXPECT_NEAR(released, 100, 1e-3f);
    float speed = scroll->Velocity().y;
    EXPECT_GT(speed, 0);
    Frames(30);
    float glided = content->AnchoredPosition().y;
    EXPECT_GT(glided, released) << "inertia carries it on";
    EXPECT_LT(scroll->Velocity().y, speed) << "and slows it";
    Frames(600);
    // After 10 s of frames the speed must be exactly zero, not merely small.
    EXPECT_EQ(scroll->Velocity().y, 0) << "it comes to rest";
    EXPECT_LE(content->AnchoredPosition().y, 1000.001f);
}

TEST_F(UiScrollRectTest, ClampedAndElasticEdges) {
    struct Case {
        ScrollRect::MovementType type;
        float dragDuring, afterRelease;
    };
    // Dragging 200 past the top edge (downward from y 0).
    const Case cases[] = {
        {ScrollRect::MovementType::Clamped, 0, 0},
        {ScrollRect::MovementType::Unrestricted, -200, -200},
        {ScrollRect::MovementType::Elastic, -NAN, 0},
    };
    for (const Case& c : cases) {
        scroll->movementType = c.type;
        // With inertia off, movement after the release can only come from the edge handling, not
        // from the drag's speed.
        scroll->inertia = false;
        scroll->SetContentPosition({0, 0});
        scroll->BeginDrag();
        scroll->DragBy({0, -200});
        float during = content->AnchoredPosition().y;
        if (std::isnan(c.dragDuring)) {
            EXPECT_LT(during, 0) << "an elastic view follows the pull part of the way";
            EXPECT_GT(during, -200);
        } else {
            EXPECT_NEAR(during, c.dragDuring, 1e-3f);
        }
        scroll->EndDrag();
        // Two seconds, enough for the elastic case to return to the edge, while the unrestricted
        // one has to stay at -200.
        Frames(120);
        EXPECT_NEAR(content->AnchoredPosition().y, c.afterRelease, 1e-2f);
    }
}

// A panel shrunk shut stays active with its view at scale 0; its content has
// no bounds to be pulled back into, and must neither move nor gather speed
// that would fling it once the panel opens again.
TEST_F(UiScrollRectTest, AViewScaledToNothingLeavesItsContentAlone) {
    scroll->SetContentPosition({0, -300});  // past the top edge: would spring back
    int changes = 0;
    scroll->onValueChanged.AddListener([&](Vector2) { ++changes; });
    scroll->transform->SetLocalScale({0, 0, 1});
    Frames(30);
    EXPECT_EQ(content->AnchoredPosition().y, -300);
    // The listener is added after the position was set, so a count here could only come from the
    // frames run at scale 0.
    EXPECT_EQ(changes, 0);
    scroll->transform->SetLocalScale({1, 1, 1});
    Frames(120);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 1e-2f) << "open again, it springs back";
}

TEST_F(UiScrollRectTest, ScrollsWhileTheGameIsPaused) {
    Time::timeScale = 0;
    // With the time scale at 0, scaled frame time is zero and this speed would move nothing, so
    // any movement shows that scrolling runs on unscaled time.
    scroll->SetVelocity({0, 500});
    Frames(10);
    EXPECT_GT(content->AnchoredPosition().y, 0);
}

}  // namespace
