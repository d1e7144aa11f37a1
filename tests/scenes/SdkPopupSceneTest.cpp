/*
 * Checks that the offline notice takes over the running gameplay scene and goes away once the
 * player retries with a connection. The test cuts the simulated network, asks for the dialog and
 * reads the game summary, then restores the network and clicks the centre of the retry button
 * through the event system. The scene underneath has to stay the same throughout.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameSummary.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/net/Reachability.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameRunFixture.h"
#include "sdk/Tarvelon.h"
#include "sdk/popups/NetworkOfflinePopup.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace {

class SdkPopupSceneTest : public test::GameRunFixture {
protected:
    // Reachability is global state. Restoring it here, and not at the end of the test, covers a
    // run that an assertion stops while the network is still down.
    void TearDown() override {
        engine::Reachability::Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        test::GameRunFixture::TearDown();
    }
};

TEST_F(SdkPopupSceneTest, TheOfflineNoticeBlocksTheGameplaySceneUntilTheConnectionIsBack) {
    Launch().StepSeconds(10.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);

    engine::Reachability::Set(engine::NetworkReachability::NotReachable);
    Tarvelon::ShowNetworkOfflineDialog();
    engine->StepSeconds(1.0f);
    nlohmann::ordered_json summary;
    app::AddGameSummaryFields(summary);
    EXPECT_EQ(summary["sdkPopupsShown"], 1);
    EXPECT_EQ(summary["sdkPopupOnScreen"], "NetworkOffline");
    // The corner of the screen belongs to the game's UI no more.
    EXPECT_EQ(engine::EventSystem::ClickAt({5.0f, 5.0f}), nullptr);

    // The connection has to return before retry is pressed; the popup is still open at this point,
    // as the lookup below requires.
    engine::Reachability::Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::GameObject* popup = TarvelonPopupManager::Instance().CurrentPopup();
    ASSERT_NE(popup, nullptr);
    engine::Button* retry = popup->GetComponent<NetworkOfflinePopup>()->retryButton.Get();
    const auto corners = engine::EnsureRectTransform(retry->gameObject)->GetScreenCorners();
    // Corners 0 and 2 are opposite each other, so their average is the centre: x of 100 and 300
    // gives 200.
    engine::EventSystem::ClickAt(
        {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    engine->StepSeconds(1.0f);
    // Emptied first, because a key left over from the earlier summary would still be there and
    // fail the check below.
    summary = {};
    app::AddGameSummaryFields(summary);
    EXPECT_FALSE(summary.contains("sdkPopupOnScreen"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
}

}  // namespace
