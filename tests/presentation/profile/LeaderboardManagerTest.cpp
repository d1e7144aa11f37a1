/*
 * Checks how the leaderboard ranks the player among rivals, fills its rows, hands row numbers to
 * the map and counts down the season. A BoardScene supplies scores and wired UI, Step lets the
 * board refresh, and Shown reads the rows back as text. Row numbers take a second path: they are
 * written to the rivals and to ProfileManager when the map opens, or during a refresh while the
 * map is on. The player's name, flag and row, the map flag and the clock are statics, which the
 * fixture sets or the tests change directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "core/Score.h"
#include "growth/RivalPlatform.h"
#include "platform/Clock.h"
#include "presentation/profile/LeaderboardIdentityHolder.h"
#include "presentation/profile/LeaderboardManager.h"
#include "presentation/profile/ProfileTestSupport.h"
#include "sdk/RemoteConfig.h"

namespace {

struct RivalSpec {
    std::string name;
    std::string country;
    // A float because rivals can hold fractions, which the board rounds for display: 2.5 is shown
    // as 2.
    float score = 0.0f;
};

// The leaderboard with its rows, panel and texts, and the rivals it ranks.
struct BoardScene {
    LeaderboardManager* board = nullptr;
    std::vector<RivalPlatform*> rivals;
    std::vector<LeaderboardIdentityHolder*> rows;
    engine::GameObject* panel = nullptr;
    engine::Text* countdown = nullptr;
    engine::Text* header = nullptr;
    engine::Text* descriptions[3] = {};

    // Builds rivals in the order of the specs, so rivals[i] belongs to specs[i] whatever rank it
    // reaches. The row count is independent of the number of rivals, which lets a test have more
    // rows than entries.
    BoardScene(const std::vector<RivalSpec>& specs, int rowCount, int lifetimeMoney = 0) {
        // Lives until the constructor returns, so the references assigned after each AddComponent
        // are all set within the scope.
        engine::Engine::BuildScope scope;
        // The player is ranked by lifetime money, not by the current balance of the wallet.
        Score::I()->lifetimeScore = lifetimeMoney;
        for (const RivalSpec& spec : specs) {
            // Inactive: the board ranks the scores given here, not a running rival's.
            engine::GameObject* object = engine::GameObject::Create(spec.name);
            object->SetActive(false);
            auto* rival = object->AddComponent<RivalPlatform>();
            rival->platformSettings.name = spec.name;
            rival->platformSettings.country = spec.country;
            rival->scoreFloat = spec.score;
            rivals.push_back(rival);
        }
        panel = engine::GameObject::Create("LeaderboardPanel");
        board = engine::GameObject::Create("Leaderboard")->AddComponent<LeaderboardManager>();
        board->leaderboardPanel = panel;
        board->flagSprites = profile_test::kFlags;
        for (RivalPlatform* rival : rivals) board->rivalPlatformList.push_back(rival);
        for (int i = 0; i < rowCount; ++i) {
            engine::GameObject* row = engine::GameObject::Create("Row", panel->transform);
            auto* holder = row->AddComponent<LeaderboardIdentityHolder>();
            holder->background = row->AddComponent<engine::Image>();
            holder->nameText = engine::GameObject::Create("Name", row->transform)
                                   ->AddComponent<engine::Text>();
            holder->scoreText = engine::GameObject::Create("Score", row->transform)
                                    ->AddComponent<engine::Text>();
            holder->flagImage = engine::GameObject::Create("Flag", row->transform)
                                    ->AddComponent<engine::Image>();
            board->identityHolders.push_back(holder);
            rows.push_back(holder);
        }
        auto label = [this](const char* name, const char* text) {
            auto* t = engine::GameObject::Create(name, panel->transform)->AddComponent<engine::Text>();
            t->text = text;
            return t;
        };
        countdown = label("Countdown", "");
        // Recognisable scene texts let a test tell whether a remote document replaced them or left
        // them alone.
        header = label("RewardHeader", "Scene header");
        for (auto*& description : descriptions) description = label("Reward", "Scene reward");
        board->seasonCountdownText = countdown;
        board->rewardHeader = header;
        board->rewardDescription1 = descriptions[0];
        board->rewardDescription2 = descriptions[1];
        board->rewardDescription3 = descriptions[2];
        // The panel starts closed. Ranking tests leave it so, while the countdown tests open it
        // before reading the text.
        panel->SetActive(false);
    }

    // Each shown row as "name score flag".
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const LeaderboardIdentityHolder* row : rows) {
            // Looks at the row's own flag, not at its parents, so rows can be read while the panel
            // around them is hidden.
            if (!row->gameObject->ActiveSelf()) continue;
            shown.push_back(row->nameText->text + " " + row->scoreText->text + " " +
                            row->flagImage->sprite);
        }
        return shown;
    }
};

class LeaderboardManagerTest : public profile_test::ProfileTest {
protected:
    // A fixed clock lets the countdown be compared as exact text, with the tests moving time on
    // through Advance. Name and flag are set directly because these scenes contain no profile
    // component to load them.
    void SetUp() override {
        ProfileTest::SetUp();
        engine::Clock::Set(engine::DateTime(2024, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        ProfileManager::playerName = "Chef";
        ProfileManager::flag = "France";
    }
};

// The player and Steak both have 100, and the player takes the upper row. Halves round to the even
// neighbour, so 3.5 shows as 4 and 2.5 as 2. "Atlantis" is not a known flag and becomes
// "United-States", both on the row and in the rival's own flag field.
TEST_F(LeaderboardManagerTest, RanksByMoneyWithThePlayerFirstOnTiesAndRoundsHalvesToEven) {
    BoardScene scene({{"Tacos", "Japan", 2.5f}, {"Grill", "Atlantis", 3.5f}, {"Steak", "Germany", 100.0f}},
                     4, 100);
    Step(0.05f);
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Chef 100 France", "Steak 100 Germany",
                                                       "Grill 4 United-States", "Tacos 2 Japan"}));
    // The player's row gets a background of its own, which has to follow the player's rank and not
    // a fixed row.
    EXPECT_EQ(scene.rows[0]->background->sprite, scene.board->playerHolderBackground);
    EXPECT_EQ(scene.rows[1]->background->sprite, scene.board->rivalHolderBackground);
    EXPECT_EQ(scene.rivals[0]->flag, "Japan");
    EXPECT_EQ(scene.rivals[1]->flag, "United-States");
    EXPECT_EQ(scene.board->AllPlatforms().front().name, "PLAYER_NAME_PLACEHOLDER");
}

// Halves go to the even neighbour on both sides of zero: 0.5 gives 0, 1.5 gives 2 and -2.5 gives
// -2. The value 1e12 does not fit an int, where a plain cast would be undefined, so the result
// stops at the largest int.
TEST_F(LeaderboardManagerTest, RoundingTable) {
    struct Case {
        float score;
        int shown;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {-2.5f, -2}, {1e12f, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(LeaderboardManager::RoundScore(c.score), c.shown) << c.score;
}

TEST_F(LeaderboardManagerTest, RowsFollowScoreChangesAndArePublishedWhenTheMapShows) {
    BoardScene scene({{"Tacos", "Japan", 50.0f}, {"Grill", "Germany", 20.0f}}, 3, 30);
    Step(0.05f);
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Tacos 50 Japan", "Chef 30 France",
                                                       "Grill 20 Germany"}));
    // Rows reach the map labels only when the map opens or is shown.
    EXPECT_EQ(ProfileManager::leaderboardRow, 0);
    // The rows are already ranked, but the numbers are handed out by this event: Tacos 0, the
    // player 1, Grill 2.
    MapTransition::onMapOpened.Invoke();
    EXPECT_EQ(ProfileManager::leaderboardRow, 1);
    EXPECT_EQ(scene.rivals[0]->leaderboardRow, 0);
    EXPECT_EQ(scene.rivals[1]->leaderboardRow, 2);

    scene.rivals[1]->scoreFloat = 80.0f;
    Score::I()->lifetimeScore = 60;
    // After a second the rows show the new order, with Tacos last, yet its published number stays
    // 0 because the map is closed. The player is in row 1 both before and after, so the Tacos
    // check is the one that proves it.
    Step(1.0f);
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Grill 80 Germany", "Chef 60 France",
                                                       "Tacos 50 Japan"}));
    EXPECT_EQ(ProfileManager::leaderboardRow, 1);
    EXPECT_EQ(scene.rivals[0]->leaderboardRow, 0);

    // With the map on, a refresh publishes by itself and no event is needed. Tacos at 90 passes
    // Grill at 80 and the player at 60, giving rows 0, 1 and 2.
    MapTransition::isMapOn = true;
    scene.rivals[0]->scoreFloat = 90.0f;
    Step(1.0f);
    EXPECT_EQ(scene.rivals[0]->leaderboardRow, 0);
    EXPECT_EQ(scene.rivals[1]->leaderboardRow, 1);
    EXPECT_EQ(ProfileManager::leaderboardRow, 2);
}

// Without rivals the player is the single entry, so two of the three rows have nothing to show and
// must be switched off instead of keeping old text.
TEST_F(LeaderboardManagerTest, RowsBeyondTheEntriesAreHidden) {
    BoardScene scene({}, 3, 42);
    Step(1.5f);
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Chef 42 France"}));
    EXPECT_FALSE(scene.rows[1]->gameObject->ActiveSelf());
    EXPECT_FALSE(scene.rows[2]->gameObject->ActiveSelf());
    MapTransition::onMapOpened.Invoke();
    EXPECT_EQ(ProfileManager::leaderboardRow, 0);
}

// Runs three starts on one save. The first stores an end time 20 days ahead, the second reads it
// back, and the third finds it cleared by the level change and begins a new season.
TEST_F(LeaderboardManagerTest, WithoutADocumentTheSeasonIsTwentyDaysAndSurvivesARestartButNotALevelChange) {
    {
        BoardScene scene({}, 1);
        Step(0.05f);
        scene.panel->SetActive(true);
        Step(0.05f);
        EXPECT_EQ(scene.countdown->text, "20D 0h 0m 0s");
        EXPECT_EQ(scene.header->text, "Scene header");
        EXPECT_EQ(scene.descriptions[2]->text, "Scene reward");
        EXPECT_TRUE(engine::SaveFile().KeyExists("seasonEndTime"));
    }
    Restart();
    // One day, one hour and 30 seconds pass between the starts: 20 days less that is 18 days, 22
    // hours, 59 minutes and 30 seconds.
    engine::Clock::Advance(engine::TimeSpan(1, 1, 0, 30));
    {
        BoardScene scene({}, 1);
        scene.panel->SetActive(true);
        Step(0.05f);
        EXPECT_EQ(scene.countdown->text, "18D 22h 59m 30s");
        // Clearing the data for the next level also drops the stored season end, which is why the
        // last start counts from a full 20 days again.
        engine::GameObject::Create("Saver")->AddComponent<SaveManager>()->ClearAllDataBeforeNextLevel();
    }
    Restart();
    BoardScene scene({}, 1);
    scene.panel->SetActive(true);
    Step(0.05f);
    EXPECT_EQ(scene.countdown->text, "20D 0h 0m 0s");
}

TEST_F(LeaderboardManagerTest, ADocumentSetsTheTextsAndAZeroDaySeasonCountsBelowZero) {
    // Set before the scene is built, so the texts and the day count are there when the board first
    // looks for them.
    RemoteConfig::GetInstance().SetValue(
        "Leaderboard",
        R"({"value": {"rewardHeader": "Top 3", "rewardDescription1": "Gold", "rewardDescription2": "Silver", "rewardDescription3": "Bronze", "seasonEndDayCount": 0}})");
    BoardScene scene({}, 1);
    scene.panel->SetActive(true);
    Step(0.05f);
    EXPECT_EQ(scene.header->text, "Top 3");
    EXPECT_EQ(scene.descriptions[0]->text, "Gold");
    EXPECT_EQ(scene.descriptions[2]->text, "Bronze");
    EXPECT_EQ(scene.countdown->text, "0D 0h 0m 0s");
    // A season of zero days ends at once, and the countdown is not held at zero. 3661 seconds are
    // one hour, one minute and one second, so each of these parts turns to -1 while the days stay
    // at 0.
    engine::Clock::Advance(3661.0);
    Step(0.05f);
    EXPECT_EQ(scene.countdown->text, "0D -1h -1m -1s");
}

TEST_F(LeaderboardManagerTest, DisablingStopsTheUpdatesAndEnablingStartsThemAgain) {
    BoardScene scene({{"Tacos", "Japan", 50.0f}}, 2, 10);
    Step(0.05f);
    scene.board->SetEnabled(false);
    scene.rivals[0]->scoreFloat = 5.0f;
    Step(2.0f);
    // A disabled board must ignore the map event as well as the timer. The player stands in row 1
    // here, so a published number still at 0 shows that nothing was handed out.
    MapTransition::onMapOpened.Invoke();
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Tacos 50 Japan", "Chef 10 France"}));
    EXPECT_EQ(ProfileManager::leaderboardRow, 0);

    scene.board->SetEnabled(true);
    // A short step is enough: enabling refreshes the rows soon after, without waiting a full
    // second.
    Step(0.05f);
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>{"Chef 10 France", "Tacos 5 Japan"}));
    MapTransition::onMapOpened.Invoke();
    EXPECT_EQ(ProfileManager::leaderboardRow, 0);
    // The player's number would be 0 even without publishing, so the rival's 1 is what shows that
    // the event is heard again.
    EXPECT_EQ(scene.rivals[0]->leaderboardRow, 1);
}

}  // namespace
