/*
 * Clicks through the profile, flag and leaderboard panels by object name, then restarts to check
 * that the picked flag is kept. Shown treats a hidden object like a missing one, so one null check
 * covers both, and TextOf builds on it to read only visible text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Score.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/profile/LeaderboardIdentityHolder.h"
#include "presentation/profile/ProfileManager.h"
#include "scenes/GameRunFixture.h"

namespace {

// The profile and the leaderboard as the gameplay scene builds them.
class ProfileSceneTest : public test::GameRunFixture {
protected:
    // Quits first so that a test can call it again for a restart.
    void Run(float seconds) {
        Quit();
        Launch().StepSeconds(seconds);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    }

    // False covers a missing object, an object without a button and a click that was refused.
    static bool Click(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->Click();
    }

    static engine::GameObject* Shown(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object && object->ActiveInHierarchy() ? object : nullptr;
    }

    static std::string TextOf(const std::string& name) {
        engine::GameObject* object = Shown(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        // The marker keeps a missing or hidden text apart from an empty one in failure output.
        return text ? text->text : "<none>";
    }
};

TEST_F(ProfileSceneTest, TheHudOpensTheProfileFlagsAndLeaderboardAndAPickedFlagStays) {
    Run(3.0f);
    EXPECT_EQ(ProfileManager::flag, "United-States");
    EXPECT_EQ(ProfileManager::playerName, "Player");
    ASSERT_TRUE(Click("ProfileButton"));
    ASSERT_NE(Shown("ProfilePanel"), nullptr);
    EXPECT_EQ(TextOf("PlayerNameText"), "Player");
    EXPECT_EQ(TextOf("TotalTablesValueText"), "2");
    EXPECT_EQ(TextOf("RestaurantNumberValueText"), "1");
    // Compared with the live score, not a fixed number, since profit may come in while the scene
    // runs.
    EXPECT_EQ(TextOf("LifeTimeProfitValueText"), std::to_string(Score::I()->lifetimeScore));

    ASSERT_TRUE(Click("ProfileFlagButton"));
    engine->StepSeconds(0.1f);
    engine::GameObject* grid = Shown("FlagGrid");
    ASSERT_NE(grid, nullptr);
    // Guarantees that the second child, picked next, exists.
    ASSERT_GT(grid->transform->ChildCount(), 2);
    engine::GameObject* second = grid->transform->GetChild(1)->gameObject;
    // Copied now, because the name is compared again after the panel closes and after the restart.
    const std::string picked = second->GetComponent<engine::Image>()->sprite;
    ASSERT_TRUE(second->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(ProfileManager::playerCountry, picked);
    EXPECT_EQ(Shown("FlagChoosePanel"), nullptr);

    ASSERT_TRUE(Click("OpenLeaderboardButton"));
    EXPECT_EQ(Shown("ProfilePanel"), nullptr);
    ASSERT_NE(Shown("LeaderboardPanel"), nullptr);
    engine->StepSeconds(1.1f);
    // The player's row among the three rivals', with the picked flag.
    LeaderboardIdentityHolder* holder = nullptr;
    // The player's rank is not assumed: all four rows must show, and the one named Player is kept
    // for the flag check.
    for (int i = 1; i <= 4; ++i) {
        engine::GameObject* row = Shown("LeaderboardRow" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        auto* shown = row->GetComponent<LeaderboardIdentityHolder>();
        if (shown->nameText->text == "Player") holder = shown;
    }
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->flagImage->sprite, picked);
    EXPECT_NE(TextOf("SeasonCountdown").find("D "), std::string::npos);

    Run(3.0f);
    EXPECT_EQ(ProfileManager::playerCountry, picked);
    // After the restart both fields must hold the pick, replacing the default flag seen at the
    // first start.
    EXPECT_EQ(ProfileManager::flag, picked);
}

}  // namespace
