/*
 * Checks how nested canvas groups affect what lies below them: the alpha an image ends up with,
 * whether user input reaches a control, and whether a pointer ray hits a graphic. The fixture
 * builds one chain, canvas to outer to inner to leaf, with a group on each of the middle two
 * objects and an image on the leaf. The tests change group settings and then ask the leaf's
 * widgets or the event system for the outcome. Results are read straight after a change, with no
 * frame stepped between, so a setting has to take effect at once.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using namespace engine;

class CanvasGroupTest : public ::testing::Test {
protected:
    CanvasGroupTest() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        outer = GameObject::Create("Outer", canvas->transform);
        outerGroup = outer->AddComponent<CanvasGroup>();
        inner = GameObject::Create("Inner", outer->transform);
        innerGroup = inner->AddComponent<CanvasGroup>();
        leaf = GameObject::Create("Leaf", inner->transform);
        image = leaf->AddComponent<Image>();
        // Gives the image an area that the raycast tests' single point can land in.
        image->GetRectTransform()->SetSizeDelta({200, 200});
    }

    // Members are built before the constructor's body runs, so the engine already exists when the
    // first object is created.
    Engine engine;
    GameObject *canvas, *outer, *inner, *leaf;
    CanvasGroup *outerGroup, *innerGroup;
    Image* image;
};

TEST_F(CanvasGroupTest, AlphaMultipliesDownTheTree) {
    struct Case {
        float outer, inner, color;
        bool innerIgnoresParents, outerDisabled;
        float visible;
    };
    // In the third row 0.5 * 0.5 * 0.5 gives 0.125. In the fourth the inner group ignores its
    // parents, so the outer 0.5 drops out and 0.8 is left; disabling the outer group in the fifth
    // has the same effect.
    const Case cases[] = {
        {1, 1, 1, false, false, 1},
        {0.5f, 0.5f, 1, false, false, 0.25f},
        {0.5f, 0.5f, 0.5f, false, false, 0.125f},
        {0.5f, 0.8f, 1, true, false, 0.8f},
        {0.5f, 0.8f, 1, false, true, 0.8f},
        {0, 1, 1, false, false, 0},
        {3, -1, 1, false, false, 0},  // clamped to 1 and 0
    };
    // The rows share one set of objects, so each row writes all five inputs and nothing carries
    // over from the row before.
    for (const Case& c : cases) {
        outerGroup->SetAlpha(c.outer);
        innerGroup->SetAlpha(c.inner);
        innerGroup->ignoreParentGroups = c.innerIgnoresParents;
        outerGroup->SetEnabled(!c.outerDisabled);
        image->color.a = c.color;
        EXPECT_FLOAT_EQ(image->VisibleAlpha(), c.visible)
            << c.outer << " " << c.inner << " " << c.color;
    }
}

TEST_F(CanvasGroupTest, LockedGroupStopsEveryWidgetButNotCode) {
    auto* button = leaf->AddComponent<Button>();
    auto* toggle = leaf->AddComponent<Toggle>();
    auto* slider = leaf->AddComponent<Slider>();
    auto* field = leaf->AddComponent<InputField>();
    int clicks = 0, toggles = 0, slides = 0, edits = 0;
    button->onClick.AddListener([&] { ++clicks; });
    toggle->onValueChanged.AddListener([&](bool) { ++toggles; });
    slider->onValueChanged.AddListener([&](float) { ++slides; });
    field->onValueChanged.AddListener([&](const std::string&) { ++edits; });

    // The lock sits two levels above the widgets while the inner group stays open, so one locked
    // ancestor is enough.
    outerGroup->interactable = false;
    EXPECT_FALSE(button->Click());
    EXPECT_FALSE(toggle->Click());
    EXPECT_FALSE(slider->DragTo(0.5f));
    // The result counts the characters taken: none of three here, one for the "!" typed after
    // unlocking.
    EXPECT_EQ(field->Type("abc"), 0);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(clicks + toggles + slides + edits, 0);

    // Code still sets values, and listeners hear it.
    toggle->SetIsOn(true);
    slider->SetValue(0.25f);
    field->SetText("hi");
    // One call each from the toggle, the slider and the field; the button has no value for code to
    // set.
    EXPECT_EQ(toggles + slides + edits, 3);

    outerGroup->interactable = true;
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(toggle->Click());
    // Code switched the toggle on while it was locked, so the first click that gets through
    // switches it off.
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(slider->DragTo(1.0f));
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(field->Type("!"), 1);
    EXPECT_EQ(field->Text(), "hi!");
}

TEST_F(CanvasGroupTest, GroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
    // A backdrop drawn under the group's subtree.
    GameObject* backdrop = GameObject::Create("Backdrop", canvas->transform);
    auto* back = backdrop->AddComponent<Image>();
    back->GetRectTransform()->SetSizeDelta({400, 400});
    // Created after the outer object, the backdrop would be the later sibling and lie on top;
    // moved first, it leaves the leaf's image as the front hit.
    backdrop->transform->SetAsFirstSibling();

    const Vector2 centre{540, 960};
    ASSERT_EQ(EventSystem::RaycastAll(centre).front().graphic, image);
    innerGroup->blocksRaycasts = false;
    auto hits = EventSystem::RaycastAll(centre);
    // The image leaves the list altogether instead of moving behind the backdrop.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().graphic, back);
    innerGroup->SetAlpha(0);
    innerGroup->blocksRaycasts = true;
    EXPECT_EQ(EventSystem::RaycastAll(centre).front().graphic, image)
        << "a faded group still catches the pointer while it blocks raycasts";
}

TEST_F(CanvasGroupTest, RaycastsFollowEveryGroupUpToOneThatIgnoresItsParents) {
    // A group above the canvas itself, and one on the hit object.
    GameObject* holder = GameObject::Create("Holder");
    auto* holderGroup = holder->AddComponent<CanvasGroup>();
    canvas->transform->SetParent(holder->transform);
    auto* leafGroup = leaf->AddComponent<CanvasGroup>();
    // The defaults make {} the neutral group: enabled, blocking raycasts and heeding its parents.
    struct Group {
        bool blocks = true, ignoresParents = false, enabled = true;
    };
    struct Case {
        const char* name;
        Group holder, outer, inner, leaf;
        bool hit;
    };
    // The values go in the order blocks, ignoresParents, enabled. "off" would stop the ray too,
    // were it not disabled.
    const Group stops{false}, off{false, false, false}, stopsAlone{false, true}, alone{true, true};
    // With "inner ignores the outer", the walk up from the leaf ends at the inner group, so the
    // outer one's stop is never reached and the image is hit. The last row differs only in
    // disabling that inner group: its ignore flag then counts for nothing, the walk goes on, and
    // the outer group stops the ray.
    const Case cases[] = {
        {"no group stops", {}, {}, {}, {}, true},
        {"above the canvas", stops, {}, {}, {}, false},
        {"outer", {}, stops, {}, {}, false},
        {"on the object itself", {}, {}, {}, stops, false},
        {"disabled groups count for nothing", off, off, off, off, true},
        {"inner ignores the outer", {}, stops, alone, {}, true},
        {"inner ignores the one above the canvas", stops, {}, alone, {}, true},
        {"the object ignores its parents", stops, stops, stops, alone, true},
        {"a group that ignores its parents still stops", {}, {}, stopsAlone, {}, false},
        {"below one that ignores its parents", {}, {}, stopsAlone, alone, true},
        {"a disabled group ignores nothing", {}, stops, {true, true, false}, {}, false},
    };
    // Pairs each live group with its column in Case, so a further level needs both a member there
    // and an entry here.
    const std::pair<CanvasGroup*, const Group Case::*> groups[] = {{holderGroup, &Case::holder},
                                                                   {outerGroup, &Case::outer},
                                                                   {innerGroup, &Case::inner},
                                                                   {leafGroup, &Case::leaf}};
    for (const Case& c : cases) {
        for (const auto& [group, setting] : groups) {
            group->blocksRaycasts = (c.*setting).blocks;
            group->ignoreParentGroups = (c.*setting).ignoresParents;
            group->SetEnabled((c.*setting).enabled);
        }
        // The leaf's image is the only graphic in this scene, so the count is one or zero.
        const auto hits = EventSystem::RaycastAll({540, 960});
        EXPECT_EQ(hits.size(), c.hit ? 1u : 0u) << c.name;
        EXPECT_EQ(CanvasGroup::AllowsRaycasts(leaf), c.hit) << c.name;
    }
}

}  // namespace
