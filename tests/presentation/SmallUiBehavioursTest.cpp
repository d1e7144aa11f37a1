/*
 * Tests small UI components one at a time, building a few objects by hand and stepping the engine
 * a few frames. They cover a hint kept to the first run, a hint hidden by a press, buttons that
 * load levels, a turning prop and a sign that keeps facing away from the main camera. The fixtures
 * are plain aliases of CoreTest, which gives each group its own test name. The sign tests share
 * one camera builder and one facing check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CoreFixture.h"
#include "core/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ui/CravelinUIButtonNextLevel.h"
#include "presentation/ui/CravelinUIButtonReloadLevel.h"
#include "presentation/ui/DragGestures.h"
#include "presentation/ui/HideOnGlobalMouseClick.h"
#include "presentation/ui/LookAtCamera.h"
#include "presentation/ui/RotatingMenuAsset.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using DragGesturesTest = core_test::CoreTest;

TEST_F(DragGesturesTest, TheHintShowsInTheFirstRunOnly) {
    engine::GameObject* hint = engine::GameObject::Create("DragGesture");
    hint->AddComponent<DragGestures>();
    engine->StepFrames(2);
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show. The second
    // run takes its Ref before stepping, because hint may no longer be usable after the step.
    engine::Ref<engine::GameObject> shown(hint);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(engine::SaveFile().Load<bool>("DragGestureShown", false));

    Restart();
    hint = engine::GameObject::Create("DragGesture");
    hint->AddComponent<DragGestures>();
    const engine::Ref<engine::GameObject> again(hint);
    engine->StepFrames(1);
    EXPECT_FALSE(again);
}

using HideOnGlobalMouseClickTest = core_test::CoreTest;

TEST_F(HideOnGlobalMouseClickTest, AnyPressHidesItAlsoOnAnotherButton) {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* buttonObject = engine::GameObject::Create("Button", canvas->transform);
    buttonObject->AddComponent<engine::Image>()->GetRectTransform()->SetSizeDelta({300, 300});
    auto* button = buttonObject->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });

    struct Case {
        const char* name;
        engine::InputEvent down, up;
    };
    const Case cases[] = {
        {"TouchOnTheButton", engine::InputEvent::TouchDown(0, {540, 960}),
         engine::InputEvent::TouchUp(0, {540, 960})},
        {"MouseElsewhere", engine::InputEvent::Mouse(0, true, {50, 50}),
         engine::InputEvent::Mouse(0, false, {50, 50})},
    };
    // Each round needs a hint of its own, since the previous one stays hidden. The hint must
    // vanish on the press itself; the release follows to complete the click.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* hint = engine::GameObject::Create("Hint", canvas->transform);
        hint->AddComponent<HideOnGlobalMouseClick>();
        engine->StepFrames(2);
        EXPECT_TRUE(hint->ActiveSelf());
        engine::Input::Post(c.down);
        engine->StepFrames(1);
        EXPECT_FALSE(hint->ActiveSelf());
        engine::Input::Post(c.up);
        engine->StepFrames(1);
    }
    // Only the touch in the middle lands on the 300 by 300 button. The mouse at 50, 50 misses it,
    // so two presses make one click.
    EXPECT_EQ(clicks, 1) << "the button under the press still gets its click";
}

using LevelButtonsTest = core_test::CoreTest;

TEST_F(LevelButtonsTest, NextLoadsTheFollowingLevelAndReloadTheSameOne) {
    // Counts how often each scene is built. The builder runs again on a reload, so a count going
    // from 1 to 2 proves that one took place.
    int builds[3] = {0, 0, 0};
    for (int index = 0; index < 3; ++index)
        engine::SceneManager::Register(
            index, "Level" + std::to_string(index), [&builds, index](const engine::Scene&) {
                ++builds[index];
                engine::GameObject* object = engine::GameObject::Create("Buttons");
                auto* button = object->AddComponent<engine::Button>();
                object->AddComponent<CravelinUIButtonNextLevel>()->button = button;
                auto* again = engine::GameObject::Create("Again")->AddComponent<engine::Button>();
                again->gameObject->AddComponent<CravelinUIButtonReloadLevel>()->button = again;
            });
    // Starting in the middle of three levels keeps a reload (1), a step forward (2) and a return
    // to the first level (0) apart.
    engine::SceneManager::LoadScene(1);
    engine->StepFrames(2);
    engine::GameObject::Find("Again")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(builds[1], 1) << "not from inside the click, which would free its button";
    // The load requested by the click happens during these frames. It builds the scene's objects
    // anew, so the next button is looked up again by name.
    engine->StepFrames(2);
    EXPECT_EQ(builds[1], 2);
    EXPECT_EQ(LevelManager::levelIndex, 1);

    engine::GameObject::Find("Buttons")->GetComponent<engine::Button>()->onClick.Invoke();
    engine->StepFrames(2);
    EXPECT_EQ(builds[2], 1);
    EXPECT_EQ(LevelManager::levelIndex, 2);
}

using RotatingMenuAssetTest = core_test::CoreTest;

TEST_F(RotatingMenuAssetTest, TurnsTwentyDegreesASecondAboutItsBackAxis) {
    engine::GameObject* prop = engine::GameObject::Create("MenuProp");
    prop->AddComponent<RotatingMenuAsset>();
    engine->StepSeconds(1.0f, kFrame);
    // One second at 20 degrees turns z to -20, read back as 340. One frame turns 20 / 60 = 0.33
    // degrees, so the tolerance of 0.5 allows for a frame more or less.
    EXPECT_NEAR(prop->transform->LocalEulerAngles().z, 340.0f, 0.5f);
}

using LookAtCameraTest = core_test::CoreTest;

engine::GameObject* MainCamera() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0.0f, 16.0f, -15.0f});
    return camera;
}

// Both vectors have length 1, so their dot product is the cosine of the angle between them; within
// 1e-4 of 1 means at most about 0.8 degrees off. The main camera is looked up on each call, so the
// check follows when another camera takes over.
void ExpectFacingAwayFromMainCamera(const engine::GameObject* sign, const char* what) {
    const engine::Camera* main = engine::Camera::main();
    ASSERT_NE(main, nullptr) << what;
    const engine::Vector3 away =
        (sign->transform->Position() - main->transform->Position()).Normalized();
    EXPECT_NEAR(engine::Vector3::Dot(sign->transform->Forward(), away), 1.0f, 1e-4f) << what;
}

TEST_F(LookAtCameraTest, TheSignFacesAwayFromTheCamera) {
    MainCamera();
    engine::GameObject* sign = engine::GameObject::Create("PriceText");
    sign->transform->SetPosition({3.0f, 0.0f, 2.0f});
    sign->AddComponent<LookAtCamera>();
    engine->StepFrames(1);
    ExpectFacingAwayFromMainCamera(sign, "first frame");
}

// Whatever moves between frames (the camera, the sign, what holds the sign, a
// turn given to the sign by other code, a camera taking over as main), the
// next frame faces the sign away from the main camera again.
TEST_F(LookAtCameraTest, FacesAgainAfterAnythingMoves) {
    engine::GameObject* camera = MainCamera();
    engine::GameObject* holder = engine::GameObject::Create("Table");
    holder->transform->SetPosition({3.0f, 0.0f, 2.0f});
    engine::GameObject* sign = engine::GameObject::Create("PriceText", holder->transform);
    sign->transform->SetLocalPosition({0.0f, 1.0f, 0.0f});
    sign->AddComponent<LookAtCamera>();
    // It has no Camera until the last row adds one, so it cannot become the main camera earlier.
    engine::GameObject* other = engine::GameObject::Create("Other Camera");
    other->transform->SetPosition({-20.0f, 5.0f, 10.0f});
    struct Row {
        const char* what;
        std::function<void()> move;
    };
    // The rows build on each other and are not undone: the holder is still turned when the later
    // ones run. The first row changes nothing and so checks the starting pose.
    const Row rows[] = {
        {"nothing", [] {}},
        {"camera moves",
         [&] {
             camera->transform->SetPosition({5.0f, 12.0f, -20.0f});
         }},
        {"sign moves",
         [&] {
             sign->transform->SetLocalPosition({1.0f, 1.0f, 0.0f});
         }},
        {"holder turns",
         [&] { holder->transform->SetRotation(engine::Quaternion::Euler(0.0f, 70.0f, 0.0f)); }},
        {"sign turned by others",
         [&] { sign->transform->SetRotation(engine::Quaternion::Euler(30.0f, 10.0f, 0.0f)); }},
        {"another camera takes over",
         [&] {
             auto* c = other->AddComponent<engine::Camera>();
             // Puts the new camera ahead of the first one, which keeps its default priority.
             c->priority = 20;
         }},
    };
    for (const Row& row : rows) {
        row.move();
        engine->StepFrames(1);
        ExpectFacingAwayFromMainCamera(sign, row.what);
    }
}

}  // namespace
