/*
 * Verifies where a RectTransform ends up given its anchors, pivot, size delta and anchored
 * position, and that these stay consistent when something around it changes. The fixture places a
 * 400 x 300 panel at the centre of a canvas, with a child inside whose layout the tests vary. Size
 * is the anchor span times the parent's size plus the size delta, and the anchored position is the
 * offset of the pivot from the anchors. Results are read back through Size, GetScreenCorners and
 * AnchoredPosition, while moves may also come through the plain Transform. The last test follows
 * the cached link to the parent's rect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SameBits.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace engine;

class UiRectTransformTest : public ::testing::Test {
protected:
    UiRectTransformTest() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* p = GameObject::Create("Panel", canvas->transform);
        panel = p->AddComponent<RectTransform>();
        panel->SetSizeDelta({400, 300});
        child = GameObject::Create("Child", p->transform)->AddComponent<RectTransform>();
    }
    Engine engine;
    RectTransform* panel;
    RectTransform* child;
};

TEST_F(UiRectTransformTest, PlacementFollowsAnchorsAndPivot) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Vector2 size;
        Vector2 bottomLeft;  // screen pixels; the panel spans x 340..740, y 810..1110
    };
    // In the fourth row the anchors span the whole panel, so the size is 400 - 20 by 300 - 20 =
    // 380 x 280, centred on (540, 960): its corner is at 540 - 190 = 350 and 960 - 140 = 820. In
    // the fifth they span only the width, so the height is the delta alone, 40, and the strip
    // starts 5 above the panel's bottom edge at 810.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {100, 50}, {490, 935}},
        {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {100, 50}, {350, 830}},
        {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {0, 0}, {100, 50}, {640, 1060}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {380, 280}, {350, 820}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 5}, {400, 40}, {340, 815}},
    };
    for (const Case& c : cases) {
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchored);
        EXPECT_EQ(child->Size(), c.size);
        EXPECT_EQ(child->GetScreenCorners()[0], c.bottomLeft)
            << c.bottomLeft.x << "," << c.bottomLeft.y;
        // Reading back must return what was set, whatever the anchors and pivot.
        EXPECT_EQ(child->AnchoredPosition(), c.anchored);
    }
}

// Rounding makes a read and a set of the anchored position drift the local
// position in awkward layouts; the single walk must drift it the same way.
TEST_F(UiRectTransformTest, ChangingTheAnchoredPositionMatchesAReadAndASet) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        Vector3 local;
        Vector2 shift;
    };
    // The first row shifts by zero on purpose: a read followed by a set of the same value can
    // still move the local position through rounding, and the callback form has to move it alike.
    // The others use fractions that floats cannot hold exactly and a large coordinate to bring
    // such rounding out.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0.1f, 0.2f, 3}, {0, 0}},
        {{0.3f, 0.1f},
         {0.7f, 0.9f},
         {0.35f, 0.65f},
         {13.3f, -7.7f},
         {1e-3f, 123.457f, -1},
         {0.1f, -0.3f}},
        {{0, 1}, {1, 1}, {1, 0.5f}, {-0.3f, 41.1f}, {-77.7f, 1e6f, 0.5f}, {-1e-4f, 2.2f}},
    };
    for (const Case& c : cases) {
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->transform->SetLocalPosition(c.local);
        // The two separate calls give the reference result, both the value read and the local
        // position it leads to.
        const Vector2 read = child->AnchoredPosition();
        child->SetAnchoredPosition(read + c.shift);
        const Vector3 expected = child->transform->LocalPosition();

        // Back to the same starting point, since the reference run above has moved the child.
        child->transform->SetLocalPosition(c.local);
        Vector2 given{};
        child->ChangeAnchoredPosition([&](Vector2 anchored) {
            // Keeps what the callback was handed, to compare it with the value from the plain
            // read.
            given = anchored;
            return anchored + c.shift;
        });
        EXPECT_TRUE(SameBits(given, read));
        // Compared bit for bit; a tolerance would hide exactly the rounding differences this test
        // is about.
        EXPECT_TRUE(SameBits(child->transform->LocalPosition(), expected))
            << c.local.x << "," << c.local.y;
    }
}

TEST_F(UiRectTransformTest, ResizingKeepsTheAnchoredPositionsBelow) {
    child->SetAnchors({1, 0}, {1, 0});
    child->SetPivot({1, 0});
    child->SetAnchoredPosition({-10, 10});
    GameObject* grand = GameObject::Create("Grand", child->transform);
    auto* g = grand->AddComponent<RectTransform>();
    // Stretched over the child with no size delta, so the grandchild's size is the child's size
    // and shows whether the resize below reached it.
    g->SetAnchors({0, 0}, {1, 1});
    g->SetSizeDelta({0, 0});
    g->SetAnchoredPosition({3, 4});

    panel->SetSizeDelta({800, 600});
    EXPECT_EQ(child->AnchoredPosition(), (Vector2{-10, 10}));
    // The panel's half size is now 400 x 300 about (540, 960), which puts the child's corner at
    // (930, 670).
    EXPECT_EQ(child->GetScreenCorners()[3], (Vector2{540 + 400 - 10, 960 - 300 + 10}))
        << "still 10 units inside the panel's bottom-right corner";
    // Resizes the middle rect: the one below takes its new size but keeps its own offset of (3,
    // 4).
    child->SetSizeDelta({50, 50});
    EXPECT_EQ(g->AnchoredPosition(), (Vector2{3, 4}));
    EXPECT_EQ(g->Size(), (Vector2{50, 50}));
}

TEST_F(UiRectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    child->SetAnchoredPosition({0, 0});
    child->transform->SetPosition({540, 960 + 25, 0});  // placed in screen pixels
    EXPECT_EQ(child->AnchoredPosition(), (Vector2{0, 25}));
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 70);
    EXPECT_EQ(child->Size().x, 70);
    // A width of 70 reaches 35 to each side of x 540, so 34 is inside and 36 outside. The y of 985
    // is the child's centre after the move by 25.
    EXPECT_TRUE(child->ContainsScreenPoint({540 + 34, 985}));
    EXPECT_FALSE(child->ContainsScreenPoint({540 + 36, 985}));
}

// The parent's rect, once found, is kept: every way it can stop being the one
// found (a new parent, the rect destroyed, a new rect in its place, a copy
// under another parent) gives the right one next time.
TEST_F(UiRectTransformTest, ParentRectFollowsEveryChangeOfTheParentsRect) {
    // The rect is passed to `change` as a reference to a pointer, so a row can replace the rect
    // under test as well as alter its surroundings.
    struct Row {
        std::string name;
        // Makes the change; returns the rect the child's parent now has.
        std::function<RectTransform*(Engine&, RectTransform*& stretched, RectTransform* other)>
            change;
        Vector2 size;  // of the stretched child afterwards
    };
    const Row rows[] = {
        {"moved under another rect",
         [](Engine&, RectTransform*& c, RectTransform* other) {
             c->transform->SetParent(other->transform, false);
             return other;
         },
         {200, 100}},
        {"moved under an object without one",
         [](Engine&, RectTransform*& c, RectTransform*) {
             // With no rect on the parent there is nothing to stretch over, and the size comes
             // down to the delta, which is zero.
             c->transform->SetParent(GameObject::Create("plain")->transform, false);
             return static_cast<RectTransform*>(nullptr);
         },
         {0, 0}},
        {"the parent's rect destroyed",
         [](Engine& e, RectTransform*& c, RectTransform*) {
             Destroy(c->ParentRect());
             // The destruction goes through with the frame; until then the old rect could still be
             // found.
             e.Step(1.0f / 60.0f);
             return static_cast<RectTransform*>(nullptr);
         },
         {0, 0}},
        {"the parent's rect gone and another added",
         [](Engine& e, RectTransform*& c, RectTransform*) {
             // Taken before the rect is destroyed. Only the component goes, and the object stays
             // to receive the new one.
             GameObject* parent = c->transform->Parent()->gameObject;
             Destroy(c->ParentRect());
             e.Step(1.0f / 60.0f);
             auto* added = parent->AddComponent<RectTransform>();
             added->SetSizeDelta({30, 20});
             return added;
         },
         {30, 20}},
        {"a copy under another rect",
         [](Engine&, RectTransform*& c, RectTransform* other) {
             // Points the caller at the copy, so the checks look at that one. A link copied over
             // from the original would lead to Holder's rect and a size of 120 x 80 instead of 200
             // x 100.
             c = Instantiate(c->gameObject, other->transform)->GetComponent<RectTransform>();
             return other;
         },
         {200, 100}},
    };
    for (const Row& r : rows) {
        GameObject* holder = GameObject::Create("Holder", panel->transform);
        auto* holderRect = holder->AddComponent<RectTransform>();
        holderRect->SetSizeDelta({120, 80});
        auto* stretched =
            GameObject::Create("Stretched", holder->transform)->AddComponent<RectTransform>();
        // Full stretch with a zero delta makes Size equal to the parent's size, so a stale parent
        // shows up in the size as well as in the pointer.
        stretched->SetAnchors({0, 0}, {1, 1});
        stretched->SetSizeDelta({0, 0});
        auto* other = GameObject::Create("Other", panel->transform)->AddComponent<RectTransform>();
        other->SetSizeDelta({200, 100});
        // These two checks also make the child look up its parent's rect before the change.
        // Without that there would be no kept link to go stale, and the row would prove nothing.
        ASSERT_EQ(stretched->ParentRect(), holderRect) << r.name;
        ASSERT_EQ(stretched->Size(), (Vector2{120, 80})) << r.name;
        RectTransform* expected = r.change(engine, stretched, other);
        EXPECT_EQ(stretched->ParentRect(), expected) << r.name;
        EXPECT_EQ(stretched->Size(), r.size) << r.name;
        Destroy(holder);
        Destroy(other->gameObject);
        // Needed for the row that moves the child under a plain object, where it belongs to
        // neither of the two objects destroyed above.
        Destroy(stretched->gameObject);
        engine.Step(1.0f / 60.0f);
    }
}

}  // namespace
