/*
 * Plays a table of tween shortcuts for UI, sprite and mesh components through one check: the value
 * is halfway at half time, exact at the end, and left alone once its component is destroyed. The
 * ShortcutCase rows supply the calls, and the parameterised test runs them on fresh Scenes. The
 * engine is constructed before any Scene or tween, and the tests advance time by stepping it. Two
 * plain tests cover shared materials and null targets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::TweenHandle;
namespace Tween = engine::Tween;

// One frame moves a one-second linear tween by about 0.017 of its range. For a range of 1 that
// fits the 0.02 tolerance below, but for 280 it is about 4.7, so the frames stepped must add up to
// the asked time.
constexpr float kFrame = 1.0f / 60.0f;

// One UI element under a canvas and one world object, with every component
// the shortcuts animate.
struct Scene {
    // Member initialisers run before the constructor body, so these three objects exist when
    // components are added. Scene holds plain pointers and destroys nothing itself.
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* element = GameObject::Create("Element");
    GameObject* world = GameObject::Create("World");
    engine::Image* image;
    engine::Text* text;
    engine::CanvasGroup* group;
    engine::RectTransform* rect;
    engine::SpriteRenderer* sprite;
    engine::MeshRenderer* mesh;

    Scene() {
        canvas->AddComponent<engine::Canvas>();
        element->transform->SetParent(canvas->transform, false);
        image = element->AddComponent<engine::Image>();
        // The text sits on a child of its own, so destroying its game object leaves the element
        // and the image in place.
        text = GameObject::Create("Label", element->transform)->AddComponent<engine::Text>();
        group = element->AddComponent<engine::CanvasGroup>();
        // Taken from the image, which therefore has to be added first.
        rect = image->GetRectTransform();
        sprite = world->AddComponent<engine::SpriteRenderer>();
        mesh = GameObject::Create("Mesh")->AddComponent<engine::MeshRenderer>();
    }
};

// start puts the value at 0 and returns a tween that lasts one second; the half-time check depends
// on both. The callbacks take the scene as an argument so that one row can be played on two
// scenes.
struct ShortcutCase {
    std::string name;
    std::function<TweenHandle(Scene&)> start;  // from 0 toward 1 (or the row's end)
    std::function<float(Scene&)> read;
    std::function<void(Scene&)> destroyTarget;
    float end;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const ShortcutCase& c, std::ostream* os) {
    *os << c.name;
}

class ComponentTweenTest : public ::testing::TestWithParam<ShortcutCase> {
protected:
    // A fixture member, so it is built before the test body and outlives the handles declared
    // there.
    engine::Engine engine;
};

TEST_P(ComponentTweenTest, MovesItsValueEndsOnTheTargetAndDiesWithTheComponent) {
    const ShortcutCase& c = GetParam();
    {
        Scene s;
        // Linear easing puts the value at half the end at half time, for example 140 for 280;
        // another curve might not.
        TweenHandle tween = c.start(s).SetEase(Ease::Linear);
        ASSERT_TRUE(tween.IsActive());
        engine.StepSeconds(0.5f, kFrame);
        EXPECT_NEAR(c.read(s), c.end / 2, 0.02f) << "halfway";
        // 0.5 s plus 0.6 s goes past the one-second length, so rounding in the frame count cannot
        // leave the tween a frame short.
        engine.StepSeconds(0.6f, kFrame);
        EXPECT_FLOAT_EQ(c.read(s), c.end);
        EXPECT_FALSE(tween.IsActive());
    }
    Scene s;
    TweenHandle tween = c.start(s);
    bool updatedAfterDeath = false;
    engine.StepSeconds(0.2f, kFrame);
    c.destroyTarget(s);
    // This step comes before the callback is attached, so the flag records updates after it, not
    // ones made while the engine handles the destruction.
    engine.Step(kFrame);
    tween.OnUpdate([&] { updatedAfterDeath = true; });
    engine.StepSeconds(1.0f, kFrame);
    // By now, 1.2 s after the start, a living tween would have finished too, so the flag is what
    // tells a stopped tween from a completed one.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(updatedAfterDeath);
}

// The last argument turns the row's name into the test's suffix, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ComponentTweenTest,
    ::testing::Values(ShortcutCase{"image_fade",
                                   [](Scene& s) {
                                       s.image->color.a = 0;
                                       return Tween::Fade(s.image, 1, 1);
                                   },
                                   [](Scene& s) { return s.image->color.a; },
                                   [](Scene& s) { engine::Destroy(s.image); }, 1},
                      ShortcutCase{"text_colour",
                                   [](Scene& s) {
                                       // Black puts red at 0, and red is the channel read; at half
                                       // time it should be 0.4.
                                       s.text->color = engine::Color::black();
                                       return Tween::Color(s.text, {0.8f, 0, 0, 1}, 1);
                                   },
                                   [](Scene& s) { return s.text->color.r; },
                                   [](Scene& s) { engine::Destroy(s.text->gameObject); }, 0.8f},
                      ShortcutCase{"image_fill",
                                   [](Scene& s) {
                                       // This row destroys the whole element, so the tween must
                                       // also stop for a component that goes with its object.
                                       s.image->SetFillAmount(0);
                                       return Tween::FillAmount(s.image, 1, 1);
                                   },
                                   [](Scene& s) { return s.image->FillAmount(); },
                                   [](Scene& s) { engine::Destroy(s.element); }, 1},
                      ShortcutCase{"canvas_group_fade",
                                   [](Scene& s) {
                                       s.group->SetAlpha(0);
                                       return Tween::Fade(s.group, 1, 1);
                                   },
                                   [](Scene& s) { return s.group->Alpha(); },
                                   [](Scene& s) { engine::Destroy(s.group); }, 1},
                      ShortcutCase{"anchored_position_y",
                                   [](Scene& s) {
                                       s.rect->SetAnchoredPosition({5, 0});
                                       return Tween::AnchorPosY(s.rect, 280, 1);
                                   },
                                   [](Scene& s) { return s.rect->AnchoredPosition().y; },
                                   [](Scene& s) { engine::Destroy(s.element); }, 280},
                      ShortcutCase{"anchored_position",
                                   [](Scene& s) {
                                       s.rect->SetAnchoredPosition({0, 0});
                                       return Tween::AnchorPos(s.rect, {-40, 100}, 1);
                                   },
                                   [](Scene& s) { return s.rect->AnchoredPosition().y; },
                                   [](Scene& s) { engine::Destroy(s.element); }, 100},
                      ShortcutCase{"size_delta",
                                   [](Scene& s) {
                                       s.rect->SetSizeDelta({0, 0});
                                       return Tween::SizeDelta(s.rect, {300, 50}, 1);
                                   },
                                   [](Scene& s) { return s.rect->SizeDelta().x; },
                                   [](Scene& s) { engine::Destroy(s.element); }, 300},
                      ShortcutCase{"sprite_fade",
                                   [](Scene& s) {
                                       s.sprite->color.a = 0;
                                       return Tween::Fade(s.sprite, 1, 1);
                                   },
                                   [](Scene& s) { return s.sprite->color.a; },
                                   [](Scene& s) { engine::Destroy(s.world); }, 1},
                      ShortcutCase{"renderer_material_colour",
                                   [](Scene& s) {
                                       s.mesh->GetMaterial()->color = engine::Color::black();
                                       return Tween::Color(s.mesh, {1, 0, 0, 1}, 1);
                                   },
                                   [](Scene& s) { return s.mesh->GetMaterial()->color.r; },
                                   [](Scene& s) { engine::Destroy(s.mesh); }, 1}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST(ComponentTweenSharedMaterialTest, OnlyTheRenderersOwnCopyChanges) {
    engine::Engine engine;
    auto shared = std::make_shared<engine::Material>("Tint");
    // White has green at 1 and the target colour has it at 0, so green shows which material was
    // tweened; red is 1 in both.
    shared->color = engine::Color::white();
    auto* a = GameObject::Create("A")->AddComponent<engine::MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<engine::MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    Tween::Color(a, {1, 0, 0, 1}, 1);
    // A tween of the asset itself holds it, and follows the renderer it is bound to.
    auto asset = std::make_shared<engine::Material>("Glow");
    Tween::Color(asset, {0, 0, 1, 1}, 1, b);
    engine.StepSeconds(1.1f, kFrame);
    EXPECT_FLOAT_EQ(a->GetMaterial()->color.g, 0.0f);
    EXPECT_FLOAT_EQ(shared->color.g, 1.0f);
    EXPECT_FLOAT_EQ(b->GetSharedMaterial()->color.g, 1.0f);
    EXPECT_FLOAT_EQ(asset->color.r, 0.0f);
    EXPECT_FLOAT_EQ(asset->color.b, 1.0f);
}

TEST(ComponentTweenSharedMaterialTest, MissingComponentsStartNothing) {
    engine::Engine engine;
    // The cast picks the Image overload; a bare nullptr would fit several Fade overloads and not
    // compile.
    EXPECT_FALSE(Tween::Fade(static_cast<engine::Image*>(nullptr), 1, 1).IsActive());
    EXPECT_FALSE(Tween::AnchorPos(nullptr, {1, 1}, 1).IsActive());
    EXPECT_FALSE(Tween::Color(std::shared_ptr<engine::Material>(), {1, 1, 1, 1}, 1).IsActive());
}

}  // namespace
