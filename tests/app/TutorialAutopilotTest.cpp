/*
 * Builds a small HUD with a highlighted button and checks that app::TutorialAutopilot clicks that
 * button once, and not before its highlight has started. SetUp creates the scene and steps one
 * frame, Ticks then alternates the pilot with the engine, and a counter fed by the button's click
 * listener records the outcome. A separate case checks that AcceptsPlayer follows the enabled
 * state of a box collider.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/TutorialAutopilot.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A HUD with one highlighted button, as the tutorial builds it.
class TutorialAutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.emplace();
        engine::GameObject* hud = engine::GameObject::Create("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::EnsureRectTransform(hud)->SetSizeDelta({1080.0f, 1920.0f});
        engine::GameObject* dim = engine::GameObject::Create("Dim", hud->transform);
        engine::EnsureRectTransform(dim)->SetSizeDelta({1080.0f, 1920.0f});
        // This image covers the full HUD, so it is kept out of raycasts, as the hand image is
        // further down; the button's image is left as a target.
        dim->AddComponent<engine::Image>()->raycastTarget = false;
        engine::GameObject* object = engine::GameObject::Create("Button", hud->transform);
        engine::EnsureRectTransform(object)->SetSizeDelta({140.0f, 140.0f});
        object->AddComponent<engine::Image>();
        button = object->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });

        engine::GameObject* overlay = engine::GameObject::Create("Highlight", hud->transform);
        engine::EnsureRectTransform(overlay);
        highlight = overlay->AddComponent<TutorialButtonAnimation>();
        highlight->targetGO = object;
        highlight->targetButton = button;
        highlight->backgroundGO = dim;
        engine::GameObject* hand = engine::GameObject::Create("Hand", overlay->transform);
        engine::EnsureRectTransform(hand);
        hand->AddComponent<engine::Image>()->raycastTarget = false;
        // The hand starts hidden. The first test relies on this: ten ticks pass without a click
        // until StartAnimation runs.
        hand->SetActive(false);
        highlight->handGO = hand;
        highlight->handRect = hand->GetComponent<engine::RectTransform>();
        engine->Step(kFrame);
    }

    // The pilot acts before the engine steps, so whatever a tick sets off gets a frame of 1/60 s
    // before the next tick.
    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i) {
            pilot.Tick();
            engine->Step(kFrame);
        }
    }

    // Declared ahead of the pilot, so it is destroyed after it; the raw pointers below own
    // nothing.
    std::optional<engine::Engine> engine;
    app::TutorialAutopilot pilot;
    engine::Button* button = nullptr;
    TutorialButtonAnimation* highlight = nullptr;
    int clicks = 0;
};

TEST_F(TutorialAutopilotTest, TapsTheButtonOnlyOnceItsHandShows) {
    Ticks(10);
    EXPECT_EQ(clicks, 0);
    highlight->StartAnimation(false, false);
    Ticks(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(highlight->IsHighlighting());
    EXPECT_FALSE(highlight->handGO->ActiveSelf());
    // Ten further frames show that the tap is not repeated after the highlight has ended.
    Ticks(10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TutorialAutopilotTest, PadsWithTheirColliderOffAreNotForThePlayer) {
    engine::GameObject* pad = engine::GameObject::Create("Pad");
    auto* box = pad->AddComponent<engine::BoxCollider>();
    EXPECT_TRUE(app::AcceptsPlayer(box));
    box->SetEnabled(false);
    EXPECT_FALSE(app::AcceptsPlayer(box));
}

}  // namespace
