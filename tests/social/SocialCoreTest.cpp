/*
 * Drives the Social singleton against scripted production and development servers: Init, lookups
 * of other players, and updates of the player's own record. Requests end through callbacks, so
 * tests start one and step the engine until an outcome arrives. The own record is kept under one
 * Preferences key, and having it decides whether Init can succeed without a server. For lookups
 * and updates, "failed" carries the message of an error status, while "error" means that no usable
 * answer came.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "sdk/TarvelonLog.h"
#include "social/core/Social.h"
#include "social/SocialTestSupport.h"

namespace socialtest {
namespace {

using TarvelonSocial::Model::Player;
using nlohmann::json;

// Lets the tests plant and read the stored record directly, without going through Social.
const std::string kOwnKey = "SocialDataStorePlayerDataStoreKey";

class SocialCoreTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The core re-reads the switch when its open request ends.
        SetRemote("tarvelon_logs_enabled", "true");
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
        Social& s = Social::Instance();
        // The callbacks belong to the instance, so a test that resets Social has to set them
        // again.
        s.OnInitializeCallback = [this] { ++successes; };
        s.OnInitializeFailedCallback = [this](const std::string& e) { failures.push_back(e); };
    }

    // Init and step until its outcome arrived.
    void InitAndWait(TarvelonEnvironment environment = TarvelonEnvironment::Production) {
        // Counted before Init is called, so an outcome reported from inside Init is noticed as
        // well.
        const int before = successes + static_cast<int>(failures.size());
        Social::Instance().Init(SocialConfig(environment));
        ASSERT_TRUE(Await([&] { return successes + static_cast<int>(failures.size()) > before; }));
    }

    // Stores nothing but the id. The other fields read back as defaults, which later checks use to
    // see that a name was not saved.
    static void StoreOwnRecord(const std::string& socialId) {
        engine::Preferences::SetString(kOwnKey, json{{"social_id", socialId}}.dump());
    }

    // Gives nullopt when nothing is stored. Damaged text would throw here, so this is for records
    // that are expected to be valid.
    static std::optional<Player> StoredOwnRecord() {
        const std::string text = engine::Preferences::GetString(kOwnKey);
        if (text.empty()) return std::nullopt;
        return json::parse(text).get<Player>();
    }

    int successes = 0;
    std::vector<std::string> failures;
    // As a member it captures from before SetUp, so lines logged at any point in the test can be
    // found.
    engine::LogCapture log;
};

// With no stored record to fall back on, each kind of bad answer must end in exactly one failure
// callback and leave Init open for another try.
TEST_F(SocialCoreTest, FirstStartWithoutARecordFails) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        std::string error;  // "" for any text
    };
    const std::vector<Case> cases = {
        {"offline", test::ScriptedResponse::DropConnection(), ""},
        {"created_without_body", test::ScriptedResponse::Status(201), "Player data is missing"},
        {"error_status", test::ScriptedResponse::Status(503, R"({"error_code":1,"msg":"Down"})"),
         "Down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Social is not reset between cases, so the list is emptied to make the count of 1 apply
        // to this round alone.
        failures.clear();
        social.Answer("/player", c.answer);
        InitAndWait();
        EXPECT_EQ(successes, 0);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_FALSE(failures[0].empty());
        if (!c.error.empty()) {
            EXPECT_EQ(failures[0], c.error);
        }
        EXPECT_FALSE(Social::Instance().Internal().IsInitialized());
        EXPECT_EQ(Social::Instance().GetPlayer().socialId, "") << "no record was made up";
        EXPECT_GE(log.Count("<Social> " + failures[0]), 2);
    }
    EXPECT_FALSE(TarvelonChat::IsInitialized()) << "no chat starts after a failed Init";
}

// A stored record turns an unreachable server into a successful start, though not into an
// initialized state. Either chat switch starts the chat, but only the team chat switch opens the
// personal channel.
TEST_F(SocialCoreTest, StoredRecordStartsOfflineAndAsksTheChatSwitches) {
    struct Case {
        const char* teamChat;
        const char* chat;
        bool chatStarted;
        bool teamChatStarted;  // only the team chat start makes the personal listener
    };
    const std::vector<Case> cases = {
        {"false", "false", false, false},
        {"true", "false", true, true},
        {"false", "true", true, false},
        {"true", "true", true, true},
    };
    StoreOwnRecord("s-stored");
    social.Answer("/player", test::ScriptedResponse::DropConnection());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.teamChat) + "/" + c.chat);
        // Each case needs a chat that has not been started yet, and resetting also drops the
        // success callback, so it is set again.
        ResetSocial();
        Social::Instance().OnInitializeCallback = [this] { ++successes; };
        SetRemote("tarvelon_team_chat_enabled", c.teamChat);
        SetRemote("tarvelon_chat_enabled", c.chat);
        const int before = successes;
        InitAndWait();
        EXPECT_EQ(successes, before + 1);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(TarvelonChat::IsInitialized(), c.chatStarted);
        // The chat server is unreachable: the connect gives up, at the latest
        // after its time-out.
        StepSecondsAfterTheChatSocketAnswers(TarvelonChat::ConnectTimeoutSeconds + 1.0);
        // The channel is "player_" followed by the stored id, here player_s-stored. With only the
        // general chat switched on it stays empty.
        EXPECT_EQ(PersonalNotificationManager::CurrentChannel(),
                  c.teamChatStarted ? "player_s-stored" : "");
        EXPECT_EQ(Social::Instance().GetPlayer().socialId, "s-stored");
        EXPECT_FALSE(Social::Instance().Internal().IsInitialized()) << "a later Init may retry";
    }
    // The last start succeeded from the stored record alone, so another Init must send a new
    // request instead of being refused.
    const std::size_t fetches = social.RequestsTo("/player").size();
    Social::Instance().Init(SocialConfig());
    ASSERT_TRUE(Await([&] { return social.RequestsTo("/player").size() > fetches; }));
}

TEST_F(SocialCoreTest, SuccessfulInitStoresTheRecordAndRefusesASecondInit) {
    social.Answer("/player", test::ScriptedResponse::Ok(PlayerJson("s-1", "Ann")));
    InitAndWait();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(Social::Instance().Internal().IsInitialized());
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ann");
    ASSERT_TRUE(StoredOwnRecord());
    EXPECT_EQ(StoredOwnRecord()->socialId, "s-1");

    // Refused through the failure callback, yet its configuration is still taken over, so the
    // environment now reads Development.
    Social::Instance().Init(SocialConfig(TarvelonEnvironment::Development));
    EXPECT_EQ(failures, std::vector<std::string>{"Multiple init requested"});
    EXPECT_TRUE(log.Contains("<Social> Multiple init requested"));
    EXPECT_EQ(Social::Instance().GetSocialConfig().tarvelonEnvironment,
              TarvelonEnvironment::Development);
    // Leaves time for a stray request to show up. The production server must stay at one fetch and
    // the development server at none.
    StepSeconds(0.2);
    EXPECT_EQ(social.RequestsTo("/player").size(), 1u);
    EXPECT_EQ(devSocial.RequestsTo("/player").size(), 0u);
}

TEST_F(SocialCoreTest, InitDuringAFetchKeepsTheOneFetch) {
    test::ScriptedResponse slow = test::ScriptedResponse::Ok(PlayerJson("s-1", "Ann"));
    // The delay keeps the first fetch open while the second Init is called.
    slow.delaySeconds = 0.3;
    devSocial.Answer("/player", slow);
    Social::Instance().Init(SocialConfig(TarvelonEnvironment::Development));
    Social::Instance().Init(SocialConfig(TarvelonEnvironment::Production));
    // During a fetch a second Init is only logged. Unlike an Init after success, it does not reach
    // the failure callback.
    EXPECT_TRUE(log.Contains("<Social> Init already in progress"));
    // The newer configuration is kept even though the running fetch still goes to the development
    // server chosen by the first call.
    EXPECT_EQ(Social::Instance().GetSocialConfig().tarvelonEnvironment,
              TarvelonEnvironment::Production);
    ASSERT_TRUE(Await([&] { return successes > 0; }));
    // Waits past the first success so that a second callback or fetch would be caught.
    StepSeconds(0.2);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(Social::Instance().Internal().IsInitialized());
    EXPECT_EQ(devSocial.RequestsTo("/player").size(), 1u);
    EXPECT_EQ(social.RequestsTo("/player").size(), 0u);
}

// With nothing stored, reading the own record gives default values and not an error.
TEST_F(SocialCoreTest, OwnRecordBeforeAnyFetchIsEmpty) {
    const Player player = Social::Instance().GetPlayer();
    EXPECT_EQ(player.socialId, "");
    EXPECT_EQ(player.playerName, "");
    EXPECT_EQ(player.level, 0);
    EXPECT_FALSE(player.team);
    EXPECT_TRUE(player.stats.empty());
}

TEST_F(SocialCoreTest, DamagedStoredRecordReadsAsEmpty) {
    // Text that cannot be parsed is logged and treated like a missing record, so the caller sees
    // no exception.
    engine::Preferences::SetString(kOwnKey, "{not json");
    EXPECT_EQ(Social::Instance().GetPlayer().socialId, "");
    EXPECT_TRUE(log.Contains("<TournamentDataStoreInternalJson>"));
}

// One slot for each callback, so a test can tell which of them ran and not just that the lookup
// ended.
struct Lookup {
    std::optional<Player> player;
    std::optional<std::string> failed;
    std::optional<std::string> error;
    bool Done() const { return player || failed || error; }
};

class SocialCorePlayersTest : public SocialCoreTest {
protected:
    // The callbacks write into out by reference, so it has to outlive the request. Calling this
    // without waiting shows whether the answer came from the cache.
    void Get(const std::string& id, Lookup& out, bool force = false) {
        Social::Instance().GetPlayer(
            id, [&out](const Player& p) { out.player = p; },
            [&out](const std::string& e) { out.failed = e; },
            [&out](const std::string& e) { out.error = e; }, force);
    }
    Lookup GetAndWait(const std::string& id, bool force = false) {
        Lookup out;
        Get(id, out, force);
        // EXPECT_TRUE is used because the ASSERT macros cannot return from a function that gives
        // back a value.
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }
};

TEST_F(SocialCorePlayersTest, CachedAndForcedFetches) {
    social.Answer("/player/s-2/detail", test::ScriptedResponse::Ok(PlayerJson("s-2", "Bo")));
    const Lookup first = GetAndWait("s-2");
    ASSERT_TRUE(first.player);
    EXPECT_EQ(first.player->playerName, "Bo");

    // The server now says "Bob" while the cache still holds "Bo", so the name tells which of the
    // two answered.
    social.Answer("/player/s-2/detail", test::ScriptedResponse::Ok(PlayerJson("s-2", "Bob")));
    Lookup cached;
    Get("s-2", cached);
    ASSERT_TRUE(cached.player) << "served before the call returned";
    EXPECT_EQ(cached.player->playerName, "Bo");
    EXPECT_EQ(social.RequestsTo("/player/s-2/detail").size(), 1u);

    // Forcing skips the cache and costs a second request.
    const Lookup forced = GetAndWait("s-2", true);
    ASSERT_TRUE(forced.player);
    EXPECT_EQ(forced.player->playerName, "Bob");
    EXPECT_EQ(social.RequestsTo("/player/s-2/detail").size(), 2u);
    Lookup again;
    Get("s-2", again);
    ASSERT_TRUE(again.player);
    EXPECT_EQ(again.player->playerName, "Bob") << "the forced answer replaced the entry";
}

TEST_F(SocialCorePlayersTest, IdsAreEscapedAsOnePathSegment) {
    // The slash becomes %2F and the space %20. Unescaped, "a/b c" would split into two path
    // segments and miss this route.
    social.Answer("/player/a%2Fb%20c/detail", test::ScriptedResponse::Ok(PlayerJson("x", "X")));
    const Lookup out = GetAndWait("a/b c");
    ASSERT_TRUE(out.player);
    EXPECT_EQ(social.RequestsTo("/player/a%2Fb%20c/detail").size(), 1u);
}

TEST_F(SocialCorePlayersTest, FailuresKeepTheirKinds) {
    // A 404 with a message ends in "failed". A 201 without a body and a dropped connection both
    // end in "error".
    social.Answer("/player/bad/detail",
                  test::ScriptedResponse::Status(404, R"({"error_code":44,"msg":"No player"})"));
    social.Answer("/player/empty/detail", test::ScriptedResponse::Status(201));
    social.Answer("/player/gone/detail", test::ScriptedResponse::DropConnection());
    EXPECT_EQ(GetAndWait("bad").failed, "No player");
    EXPECT_EQ(GetAndWait("empty").error, "Player data is missing");
    const Lookup gone = GetAndWait("gone");
    ASSERT_TRUE(gone.error);
    EXPECT_TRUE(log.Contains("<Social> " + *gone.error));
    // An answer without a record must not leave an entry, or later lookups would be served from
    // it.
    EXPECT_EQ(Social::Instance().Internal().PlayerCache().Find("empty"), nullptr);
}

// Success carries no data, so a flag is enough; the two kinds of failure keep their text.
struct Update {
    bool success = false;
    std::optional<std::string> failed;
    std::optional<std::string> error;
    bool Done() const { return success || failed || error; }
};

class SocialCoreUpdateTest : public SocialCoreTest {
protected:
    Update UpdateAndWait(const Player& player) {
        Update out;
        Social::Instance().UpdatePlayer(
            player, [&out] { out.success = true; },
            [&out](const std::string& e) { out.failed = e; },
            [&out](const std::string& e) { out.error = e; });
        EXPECT_TRUE(Await([&] { return out.Done(); }));
        return out;
    }

    // Edits a copy of the own record, so the name changes in Social only if the update stores it.
    // The id is set by hand because some tests start with no stored record.
    static Player Edited(const std::string& name) {
        Player player = Social::Instance().GetPlayer();
        player.socialId = "s-1";
        player.playerName = name;
        return player;
    }
};

TEST_F(SocialCoreUpdateTest, AnsweredRecordIsStoredAndSurvivesAReload) {
    // The server answers with a different name from the one sent, which shows that its record is
    // the one stored.
    social.Answer("/player/save", test::ScriptedResponse::Ok(PlayerJson("s-1", "Ann Saved")));
    const Update out = UpdateAndWait(Edited("Ann"));
    EXPECT_TRUE(out.success);
    const json sent = json::parse(social.RequestsTo("/player/save").at(0).body);
    EXPECT_EQ(sent.at("player_name"), "Ann");
    // Edited set an id on the record, but the request body leaves it out.
    EXPECT_FALSE(sent.contains("social_id"));

    // With Preferences reloaded and the singleton reset, the name has to come from the stored
    // record and not from the old instance.
    engine::Preferences::Reload();
    Social::ResetForTests();
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ann Saved");
}

TEST_F(SocialCoreUpdateTest, ErrorStatusLeavesTheRecord) {
    StoreOwnRecord("s-1");
    social.Answer("/player/save",
                  test::ScriptedResponse::Status(400, R"({"error_code":7,"msg":"Bad name"})"));
    const Update out = UpdateAndWait(Edited("Rude"));
    EXPECT_EQ(out.failed, "Bad name");
    EXPECT_FALSE(out.error);
    // The stored record held only an id, so an empty name shows that "Rude" was kept neither in
    // memory nor in Preferences.
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "");
    EXPECT_EQ(StoredOwnRecord()->playerName, "");
}

TEST_F(SocialCoreUpdateTest, CreatedAnswerKeepsTheRecordSent) {
    // For a lookup a 201 without a body is an error, but for an update it confirms the save, and
    // the record that was sent becomes the own record.
    social.Answer("/player/save", test::ScriptedResponse::Status(201));
    const Update out = UpdateAndWait(Edited("Ann"));
    EXPECT_TRUE(out.success);
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "Ann");
    EXPECT_EQ(StoredOwnRecord()->socialId, "s-1");
}

// A dropped connection leaves it unknown what the server did, so the local record stays unchanged.
TEST_F(SocialCoreUpdateTest, NoAnswerIsAnError) {
    social.Answer("/player/save", test::ScriptedResponse::DropConnection());
    const Update out = UpdateAndWait(Edited("Ann"));
    EXPECT_TRUE(out.error);
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(Social::Instance().GetPlayer().playerName, "");
}

}  // namespace
}  // namespace socialtest
