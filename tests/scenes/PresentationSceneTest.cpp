/*
 * Steps the single-level scene frame by frame to check what the player sees: a camera shot that
 * takes over the view and gives it back, the loading panel, the follow camera's offsets and a drag
 * hint that appears in the first start only. Play launches and checks the scene; the HUD test
 * launches by itself because it must stop on the scene's first frame.
 */
#include <gtest/gtest.h>

#include "core/UIManager.h"
#include "core/carrying/Player.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/input/Joystick.h"
#include "platform/render/Camera.h"
#include "presentation/PlayerStats.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/ui/CravelinListView.h"
#include "scenes/GameRunFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The single-level scene as the game builds it.
class PresentationSceneTest : public test::GameRunFixture {
protected:
    void Play(float seconds) {
        Launch().StepSeconds(seconds, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    }
};

TEST_F(PresentationSceneTest, AShotHoldsThePlayerAndTakesTheViewThenHandsItBack) {
    Play(6.0f);
    auto* shots = engine::FindObjectOfType<CameraTutorial>();
    auto* player = engine::FindObjectOfType<v2::Player>();
    auto* stick = engine::FindObjectOfType<engine::Joystick>();
    ASSERT_NE(shots, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(player->cameraTutorial.Get(), shots);
    // Kept so that the end of the shot can be checked as a return to this very camera.
    const engine::Camera* follow = engine::Camera::main();
    ASSERT_NE(follow, nullptr);

    shots->SetCameraTarget("FirstTableCamera");
    // The stick stays pushed through the whole shot, so standing still proves that the player is
    // held, and moving afterwards proves the release.
    stick->SetDirection({1.0f, 0.0f});
    const engine::Vector3 held = player->transform->Position();
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_NE(engine::Camera::main(), follow);
    EXPECT_EQ(engine::Camera::main()->gameObject->name, "FirstTableCamera");
    EXPECT_EQ(player->transform->Position(), held) << "no walking during a shot";

    // Three seconds after the shot began it must be over; the stick is still pushed, so the player
    // has left the held position.
    engine->StepSeconds(2.0f, kFrame);
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
    EXPECT_EQ(engine::Camera::main(), follow);
    EXPECT_NE(player->transform->Position(), held);
    stick->SetDirection({0.0f, 0.0f});
}

TEST_F(PresentationSceneTest, TheHudMovesAndTheStatisticsKnowThePlayersPlatforms) {
    Launch();
    // Waits at most 600 frames, 10 s, and stops on the first frame of the scene. Play would step
    // past the one second in which the loading panel shows.
    for (int frame = 0; frame < 600 && engine::SceneManager::GetActiveScene().buildIndex != 2;
         ++frame)
        engine->Step(kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_NE(engine::GameObject::Find("LoadingPanel"), nullptr) << "covers the first second";
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_EQ(engine::GameObject::Find("LoadingPanel"), nullptr) << "hidden after 1 s";

    const PlayerStats* stats = engine::FindObjectOfType<PlayerStats>();
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->IsPlayerPlatform(PlatformType::Burger));
    EXPECT_FALSE(stats->IsPlayerPlatform(PlatformType::RivalSteak));
    EXPECT_NE(engine::FindObjectOfType<CravelinListView>(true), nullptr);

    // The follow camera answers the pads.
    auto* offsets = engine::FindObjectOfType<CameraOffsetChange>();
    ASSERT_NE(offsets, nullptr);
    CameraOffsetChange::onCollideWithWall.Invoke(nullptr, true);
    // The extra tenth leaves room for the offset change to finish before the exact comparison.
    engine->StepSeconds(1.1f, kFrame);
    EXPECT_EQ(offsets->cam->followOffset, CameraOffsetChange::VerticalOffset);
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
    engine->StepSeconds(1.1f, kFrame);
    EXPECT_EQ(offsets->cam->followOffset, CameraOffsetChange::NormalOffset);
}

TEST_F(PresentationSceneTest, TheDragHintShowsOnceOverTwoStarts) {
    Play(6.0f);
    EXPECT_NE(engine::FindObjectOfType<UIManager>()->dragGesture.Get(), nullptr);
    // Only what outlasts Quit can tell the second start that the hint was already shown.
    Quit();
    Play(6.0f);
    EXPECT_EQ(engine::FindObjectOfType<UIManager>()->dragGesture.Get(), nullptr);
}

}  // namespace
