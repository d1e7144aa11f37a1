/*
 * Covers the player's profile: the flag guessed from a web service, the picked flag and typed
 * name, the statistics, and the panels with the events they raise. A ProfileScene starts the guess
 * against a local HTTP server, and the result appears in ProfileManager's statics and on the flag
 * image. A country picked by the player replaces the guess and ends the requests on later starts.
 * Tests that cross a start call Restart between scenes, so what comes back must come from the
 * save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "core/Score.h"
#include "presentation/profile/FlagChoose.h"
#include "presentation/profile/LeaderboardManager.h"
#include "presentation/profile/ProfileTestSupport.h"
#include "presentation/tutorial/Tutorial.h"
#include "support/LoopbackHttpServer.h"

namespace {

using profile_test::ProfileScene;
using test::ScriptedResponse;

class ProfileManagerTest : public profile_test::ProfileTest {
protected:
    // The test framework makes a new fixture for each test, so request counts start at zero and
    // queued answers do not carry over.
    test::LoopbackHttpServer server;
};

// Pairs one scripted answer with the flag that has to be shown once the guess is over.
struct AnswerCase {
    const char* name;
    ScriptedResponse answer;
    const char* flag;
};

// A known country has its spaces turned into dashes to match a flag name. The other answers end in
// "United-States", including the status 500 whose body names a valid country, so the status counts
// before the body. A guess leaves playerCountry empty, since that field holds the player's own
// pick.
TEST_F(ProfileManagerTest, TheGuessedFlagFollowsTheServiceAnswer) {
    const std::vector<AnswerCase> cases = {
        {"two words become a dashed flag", ScriptedResponse::Ok(R"({"country": "United Kingdom"})"),
         "United-Kingdom"},
        {"an unknown country", ScriptedResponse::Ok(R"({"country": "Atlantis"})"), "United-States"},
        {"a server error", ScriptedResponse::Status(500, R"({"country": "Japan"})"),
         "United-States"},
        {"not JSON", ScriptedResponse::Ok("<html>busy</html>", "text/html"), "United-States"},
        {"no country", ScriptedResponse::Ok(R"({"city": "Paris", "lat": 48.85})"),
         "United-States"},
        {"a country that is no text", ScriptedResponse::Ok(R"({"country": 7})"),
         "United-States"},
        {"a dropped connection", ScriptedResponse::DropConnection(), "United-States"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the scene is built, because the scene's start sends the request.
        server.Enqueue(c.answer);
        // The address ends in a slash here and has none in other tests; the path must still come
        // out as "/json", without a double slash.
        ProfileScene scene(server.BaseUrl() + "/");
        ASSERT_TRUE(FinishCountryGuess());
        EXPECT_EQ(ProfileManager::flag, c.flag);
        EXPECT_EQ(scene.flagImage->sprite, c.flag);
        EXPECT_EQ(ProfileManager::playerCountry, "");
        // The guess is made once per start, so the next row needs a fresh one for its request to
        // go out.
        Restart();
    }
    // One GET a start (the transport may retry a request on a dropped connection).
    ASSERT_GE(server.RequestCount(), cases.size());
    for (const auto& request : server.Requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/json");
    }
}

TEST_F(ProfileManagerTest, AServiceThatNeverAnswersGivesUpAfterTenSecondsOfGameTime) {
    server.Enqueue(ScriptedResponse::NeverAnswer());
    ProfileScene scene(server.BaseUrl());
    // The limit lies between the two steps: at 9.9 seconds the guess is still running and no flag
    // is set, at 10.1 it has given up and the fallback is in place. The steps advance game time,
    // so the test does not wait ten real seconds.
    Step(9.9f);
    EXPECT_TRUE(ProfileManager::IsDetectingCountry());
    EXPECT_EQ(ProfileManager::flag, "");
    Step(0.2f);
    EXPECT_FALSE(ProfileManager::IsDetectingCountry());
    EXPECT_EQ(ProfileManager::flag, "United-States");
}

// An empty address skips the request, so the fallback flag shows after a single short step with no
// time limit to wait for.
TEST_F(ProfileManagerTest, WithoutAnAddressNothingIsSentAndTheFallbackShows) {
    ProfileScene scene("");
    Step(0.1f);
    EXPECT_EQ(ProfileManager::flag, "United-States");
    EXPECT_EQ(scene.flagImage->sprite, "United-States");
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ProfileManagerTest, EveryStartAsksAgainUntilAFlagIsPickedWhichSurvivesARestart) {
    server.SetDefault(ScriptedResponse::Ok(R"({"country": "Japan"})"));
    {
        ProfileScene scene(server.BaseUrl());
        ASSERT_TRUE(FinishCountryGuess());
        EXPECT_EQ(ProfileManager::flag, "Japan");
    }
    Restart();
    {
        // The saver has to be in the scene before the pause below for the picked country to reach
        // the save file.
        engine::GameObject::Create("Saver")->AddComponent<SaveManager>();
        ProfileScene scene(server.BaseUrl());
        ASSERT_TRUE(FinishCountryGuess());
        // The second start asked again, so a guessed flag is not kept between starts.
        EXPECT_EQ(server.RequestCount(), 2u);
        scene.flagPanel->SetActive(true);
        // One call does the whole pick: it stores the country, changes the flag image and closes
        // the chooser.
        scene.profile->SetPlayerCountry("Brazil");
        EXPECT_FALSE(scene.flagPanel->ActiveSelf());
        EXPECT_EQ(scene.flagImage->sprite, "Brazil");
        engine->SetApplicationPause(true);
    }
    Restart();
    // Emptied by hand so that "Brazil" can come back from the save alone and not from a value left
    // in memory.
    ProfileManager::playerCountry.clear();
    ProfileManager::flag.clear();
    ProfileScene scene(server.BaseUrl());
    Step(0.1f);
    EXPECT_EQ(ProfileManager::playerCountry, "Brazil");
    EXPECT_EQ(ProfileManager::flag, "Brazil");
    EXPECT_EQ(scene.flagImage->sprite, "Brazil");
    EXPECT_FALSE(ProfileManager::IsDetectingCountry());
    // Still the two requests of the earlier starts: with a saved pick, this start sends none.
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(ProfileManagerTest, TheSavedNameIsReadAndTypingChangesItBeforeTheConfirm) {
    {
        ProfileScene scene("");
        EXPECT_EQ(ProfileManager::playerName, "Chef");
    }
    Restart();
    // The type is spelled out because the literal alone would not be passed as a std::string.
    // Saved before the scene is built, so the name is there when the profile reads it.
    engine::SaveFile().Save<std::string>(SaveManager::PLAYER_NAME, "Ada");
    ProfileScene scene("");
    EXPECT_EQ(ProfileManager::playerName, "Ada");
    EXPECT_EQ(scene.field->Text(), "Ada");

    scene.profile->OpenProfilePanel();
    // The same button begins the edit and confirms it. While editing, the input field takes the
    // place of the name and the button shows the confirm sprite; the second click swaps both back.
    scene.profile->EditNameButtonClick();
    EXPECT_TRUE(scene.profile->isEditingName);
    EXPECT_TRUE(scene.field->gameObject->ActiveSelf());
    EXPECT_FALSE(scene.nameContainer->ActiveSelf());
    EXPECT_EQ(scene.editButton->GetComponent<engine::Image>()->sprite,
              scene.profile->editNameConfirmSprite);

    // Empties the field first, so the typed text is not joined to "Ada".
    scene.field->SetText("");
    scene.field->Type("<b>Bo</b>");
    // Typing changes the stored name at once, while the label keeps the old one until the confirm.
    EXPECT_EQ(ProfileManager::playerName, "<b>Bo</b>");
    EXPECT_EQ(scene.nameText->text, "Ada");

    scene.profile->EditNameButtonClick();
    EXPECT_FALSE(scene.profile->isEditingName);
    EXPECT_FALSE(scene.field->gameObject->ActiveSelf());
    EXPECT_TRUE(scene.nameContainer->ActiveSelf());
    EXPECT_EQ(scene.editButton->GetComponent<engine::Image>()->sprite,
              scene.profile->editNameEditSprite);
    // Compares the text as displayed: tags in a name must appear as plain characters and not be
    // taken as formatting.
    EXPECT_EQ(scene.nameText->ShownText(), "<b>Bo</b>");
    // Beginning and confirming an edit send the same event, hence the two equal entries.
    EXPECT_EQ(Tracked(), (std::vector<std::string>{"profile_panel_opened",
                                                   "profile_panel_name_edit_clicked",
                                                   "profile_panel_name_edit_clicked"}));
}

TEST_F(ProfileManagerTest, FlagsLieFourToARowAndAClickPicksOne) {
    ProfileScene scene("");
    engine::GameObject* grid = engine::GameObject::Create("FlagGrid", scene.flagPanel->transform);
    engine::EnsureRectTransform(grid);
    engine::GameObject* button = engine::GameObject::CreateTemplate("FlagButton");
    engine::EnsureRectTransform(button);
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    auto* chooser = scene.flagPanel->AddComponent<FlagChoose>();
    chooser->flagsSprites = profile_test::kFlags;
    chooser->profileManager = scene.profile;
    chooser->flagPrefab = button;
    chooser->flagsParent = grid->transform;
    // The position of flag 0, from which the others are laid out: columns are 200 apart and rows
    // 140. Flag 1 is at x = -300 + 200 = -100, and flag 4 starts the second row at x = -300 and y
    // = -80 - 140. The checks expect the same 4192.5 on top of both rows' y.
    chooser->firstFlagPos = {-300.0f, -80.0f};
    // Opened last, once the chooser has its sprites, prefab and parent, because the grid is filled
    // during the step that follows.
    scene.flagPanel->SetActive(true);
    Step(0.05f);

    // Stops the test if the grid is incomplete, since the checks below fetch children by index.
    ASSERT_EQ(grid->transform->ChildCount(), static_cast<int>(profile_test::kFlags.size()));
    auto at = [&](int i) { return grid->transform->GetChild(i)->gameObject; };
    auto position = [&](int i) {
        return at(i)->GetComponent<engine::RectTransform>()->AnchoredPosition();
    };
    EXPECT_FLOAT_EQ(position(1).x, -100.0f);
    EXPECT_FLOAT_EQ(position(1).y, -80.0f + 4192.5f);
    EXPECT_FLOAT_EQ(position(4).x, -300.0f);
    EXPECT_FLOAT_EQ(position(4).y, -80.0f - 140.0f + 4192.5f);
    EXPECT_EQ(at(4)->GetComponent<engine::Image>()->sprite, "Japan");

    // The click runs from the chooser into the profile manager, so a pick through the grid has the
    // same effects as a direct SetPlayerCountry call.
    EXPECT_TRUE(at(4)->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(ProfileManager::playerCountry, "Japan");
    EXPECT_EQ(scene.flagImage->sprite, "Japan");
    EXPECT_FALSE(scene.flagPanel->ActiveSelf());
}

TEST_F(ProfileManagerTest, StatisticsFollowTheCountersWhileOpenAndNotAfterClosing) {
    ProfileScene scene("");
    Score* wallet = Score::I();
    scene.profile->OpenProfilePanel();
    // Read with no step in between: opening the panel fills the values immediately.
    EXPECT_EQ(scene.values[1]->text, "1");  // a fresh save: one restaurant, two tables
    EXPECT_EQ(scene.values[2]->text, "2");
    EXPECT_EQ(scene.nameText->text, "Chef");

    wallet->lifetimeScore = 1234;
    scene.stats->platformCount = 3;
    scene.stats->tableCount = 7;
    scene.stats->waiterCount = 4;
    scene.stats->foodServeCount = 55;
    scene.stats->idleMachineCount = 2;
    // Slightly more than a second, enough for the open panel to refresh itself. The values follow
    // the order money, platforms, tables, waiters, served food, idle machines.
    Step(1.05f);
    std::vector<std::string> shown;
    for (engine::Text* value : scene.values) shown.push_back(value->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"1234", "3", "7", "4", "55", "2"}));

    scene.profile->CloseProfilePanel();
    // Changed after closing, so the table text must stay at 7 even though two more seconds pass.
    scene.stats->tableCount = 9;
    Step(2.0f);
    EXPECT_EQ(scene.values[2]->text, "7");
}

// Counts the open and close events that panels send to the boost hub. Moving from the profile to
// the leaderboard raises another open without a close, so the test ends with three opens and two
// closes, even though no panel is left open.
TEST_F(ProfileManagerTest, PanelsRaiseTheBoostHubEventsAndSendTheirNames) {
    int opened = 0, closed = 0;
    BoostManager::onOtherUIOpen.Subscribe([&] { ++opened; });
    BoostManager::onOtherUIClose.Subscribe([&] { ++closed; });
    engine::GameObject* rivals = engine::GameObject::Create("RivalPlatforms");
    rivals->SetActive(false);
    Tutorial::I()->rivalPlatforms = rivals;
    ProfileScene scene("");
    auto* board = engine::GameObject::Create("Leaderboard")->AddComponent<LeaderboardManager>();
    board->leaderboardPanel = scene.leaderboardPanel;

    scene.profile->OpenProfilePanel();
    EXPECT_TRUE(scene.profilePanel->ActiveSelf());
    EXPECT_EQ(opened, 1);
    scene.profile->OpenFlagChoosePanel();
    EXPECT_TRUE(scene.flagPanel->ActiveSelf());
    // A second call while the chooser is open closes it, so this method works as a toggle;
    // CloseFlagChoosePanel is the one-way form.
    scene.profile->OpenFlagChoosePanel();
    EXPECT_FALSE(scene.flagPanel->ActiveSelf());
    scene.profile->OpenFlagChoosePanel();
    scene.profile->CloseFlagChoosePanel();
    EXPECT_FALSE(scene.flagPanel->ActiveSelf());

    scene.profile->OpenFlagChoosePanel();
    // Opening the leaderboard clears away the profile and the flag chooser and also activates the
    // rival platforms, which were hidden until now.
    scene.profile->OpenLeaderboardPanel();
    EXPECT_TRUE(scene.leaderboardPanel->ActiveSelf());
    EXPECT_FALSE(scene.profilePanel->ActiveSelf());
    EXPECT_FALSE(scene.flagPanel->ActiveSelf());
    EXPECT_TRUE(rivals->ActiveSelf());
    EXPECT_EQ(opened, 2);
    board->CloseLeaderboardPanel();
    EXPECT_FALSE(scene.leaderboardPanel->ActiveSelf());
    EXPECT_EQ(closed, 1);

    scene.profile->OpenProfilePanel();
    scene.profile->CloseProfilePanel();
    EXPECT_FALSE(scene.profilePanel->ActiveSelf());
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(closed, 2);
    // The chooser's event is sent on every call of its toggle, including the one that closed it,
    // so four calls give four entries. Closing a panel through its close method adds nothing to
    // the list.
    EXPECT_EQ(Tracked(),
              (std::vector<std::string>{"profile_panel_opened", "profile_panel_flag_opened",
                                        "profile_panel_flag_opened", "profile_panel_flag_opened",
                                        "profile_panel_flag_opened", "leaderboard_opened",
                                        "profile_panel_opened"}));
}

}  // namespace
