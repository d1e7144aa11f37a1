/*
 * Runs the tournament manager against scripted lists and checks which requests it sends, when it
 * raises its update event and which objects it keeps. A case scripts the routes, starts the
 * manager with InitManager, lets the first requests finish with Settle, then steps time past a
 * refresh interval and compares request counts. SetUp gives the tournament routes empty answers,
 * so a case scripts only the lists it is about, and does so before the manager asks for them. Run
 * times are offsets from kServer, the time the scripted list reports as the server's.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "social/SocialTournamentTestSupport.h"
#include "social/tournaments/TournamentDataStore.h"
#include "social/tournaments/TournamentManager.h"

namespace socialtest {
namespace {

using namespace TarvelonSocial::Model;
using nlohmann::json;
namespace path = tournamentpath;

// Fixed, so that the distance from the server's time to a run's end is exact and does not depend
// on when the tests run.
constexpr std::int64_t kServer = 1'800'000'000;

class SocialTournamentManagerTest : public TournamentFixture {
protected:
    // The base goes first because it resets the social client and points the settings at the fake
    // backend. The empty answers that follow are defaults which a case replaces.
    void SetUp() override {
        TournamentFixture::SetUp();
        AnswerList(json::array());
        social.Answer(path::Mine, test::ScriptedResponse::Ok(RunsJson(json::array())));
        social.Answer(path::Results, test::ScriptedResponse::Ok(RunsJson(json::array())));
        social.Answer(path::Board, test::ScriptedResponse::Ok(BoardJson(json::array())));
        social.Answer(path::Scores, test::ScriptedResponse::Ok(R"({"added_score":0})"));
    }

    void TearDown() override {
        // The handle is set only in cases that called CountUpdates. The handler captures the
        // fixture, so it must be gone before the fixture is destroyed.
        if (updatesHandle) TournamentManager::OnTournamentsUpdated().Unsubscribe(updatesHandle);
        TournamentFixture::TearDown();
    }

    // A later serverTime stands for a backend whose clock has moved on between two fetches.
    void AnswerList(const json& runs, std::int64_t serverTime = kServer) {
        social.Answer(path::All, test::ScriptedResponse::Ok(ListJson(serverTime, runs)));
    }

    // Call it at most once per case: a second call would overwrite the handle, and TearDown could
    // then no longer remove the first handler.
    void CountUpdates() {
        updatesHandle = TournamentManager::OnTournamentsUpdated().Subscribe([this] { ++updates; });
    }

    // The run began 100 seconds before kServer. Its state is given as Running whatever the end is,
    // so an offset of 0 still yields a run marked Running.
    static json Running(std::int32_t id, std::int32_t scheduleId, std::int64_t endAfterServer) {
        return Run(id, scheduleId, kServer - 100, kServer + endAfterServer, State::Running);
    }

    int updates = 0;
    engine::EventHandle updatesHandle;
};

TEST_F(SocialTournamentManagerTest, AnUnchangedInitialListInitialisesQuietlyAndRefreshesAtOnce) {
    // Before Init each of the three getters returns an empty pointer and logs once, which makes
    // the count of 3.
    EXPECT_FALSE(TournamentManager::GetTournaments());
    EXPECT_EQ(TournamentManager::GetTournamentById(1), nullptr);
    EXPECT_EQ(TournamentManager::GetTournamentResultById(1), nullptr);
    EXPECT_EQ(log.Count("TournamentManager is not initialized."), 3);

    CountUpdates();
    InitManager();
    EXPECT_TRUE(TournamentManager::Service().IsInitialized());
    ASSERT_TRUE(TournamentManager::GetTournaments());
    // An empty list is different from no list: the pointer is set once the manager is initialised.
    EXPECT_TRUE(TournamentManager::GetTournaments()->empty());
    EXPECT_EQ(TournamentManager::GetServerTime(), kServer);
    Settle();
    // The second request is the refresh that follows initialisation at once, without waiting for
    // an interval. Both lists are empty, so nothing changed and the joined and results lists are
    // not asked for.
    EXPECT_EQ(RequestsTo(path::All), 2u);
    EXPECT_EQ(RequestsTo(path::Mine), 0u);
    EXPECT_EQ(RequestsTo(path::Results), 0u);
    EXPECT_EQ(updates, 0);
}

TEST_F(SocialTournamentManagerTest, RefreshesComeFasterWhileARunEndsWithinTheCheckInterval) {
    struct Case {
        const char* name;
        json run;
        double interval;
    };
    // The short interval applies when the end lies more than 0 and at most 30 seconds after the
    // server's time. So 30 gives 5 seconds, while 31, 0 and an end in the past give 30.
    const std::vector<Case> cases = {
        {"ends_in_20", Running(1, 1, 20), 5.0},
        {"ends_in_40", Running(1, 1, 40), 30.0},
        {"ends_in_1", Running(1, 1, 1), 5.0},
        {"ends_in_30", Running(1, 1, 30), 5.0},
        {"ends_in_31", Running(1, 1, 31), 30.0},
        {"ends_now", Running(1, 1, 0), 30.0},
        // Whatever its state.
        {"completed_ending_in_10", Run(1, 1, kServer - 100, kServer + 10, State::Completed), 5.0},
        {"ended", Run(1, 1, kServer - 100, kServer - 50, State::Completed), 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's service, so that this run is judged by a new initialisation.
        TournamentManager::ResetForTests();
        AnswerList(json::array({c.run}));
        InitManager();
        Settle();
        // Taken after Settle, so the initial fetch and the immediate refresh are already counted
        // and only timed refreshes add to it.
        const std::size_t fetched = RequestsTo(path::All);
        // For an interval of 5 this stops at 4.7 seconds with no new request, and the next step
        // reaches 5.3 with exactly one. The margin of 0.3 on both sides absorbs frame rounding.
        StepRealSeconds(c.interval - 0.3);
        EXPECT_EQ(RequestsTo(path::All), fetched);
        StepRealSeconds(0.6);
        EXPECT_EQ(RequestsTo(path::All), fetched + 1);
    }
}

TEST_F(SocialTournamentManagerTest, IntervalsAreReadOnceWhenTheServiceIsCreated) {
    // Both keys must be set before the first call to Service(), which creates the service and
    // reads them.
    SetRemote("tournament_update_interval", "12");
    SetRemote("tournament_ending_soon_update_interval", "0");
    const TournamentManagerService::UpdateConfig& config = TournamentManager::Service().Config();
    EXPECT_EQ(config.CheckInterval, 12.0f);
    // Never a refresh every frame.
    EXPECT_EQ(config.EndingSoonInterval, 1.0f);
    SetRemote("tournament_update_interval", "60");
    EXPECT_EQ(TournamentManager::Service().Config().CheckInterval, 12.0f);

    InitManager();
    Settle();
    const std::size_t fetched = RequestsTo(path::All);
    // The refresh after 12 seconds shows that the timer uses the stored value and not the 60 set
    // since.
    StepRealSeconds(12.3);
    EXPECT_EQ(RequestsTo(path::All), fetched + 1);
}

TEST_F(SocialTournamentManagerTest, AChangedScheduleKeepsTheObjectWithItsJoinCleared) {
    AnswerList(json::array({Running(1, 10, 1000), Running(2, 20, 1000)}));
    social.Answer(path::Mine, test::ScriptedResponse::Ok(
                                  RunsJson(json::array({{{"id", 1}, {"schedule_id", 10}}}))));
    CountUpdates();
    InitManager();
    // Kept to compare identity later: the refresh has to update this very object, since a host may
    // be holding it.
    const std::shared_ptr<Tournament> first = TournamentManager::GetTournamentById(1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->HasJoined);
    EXPECT_FALSE(TournamentManager::GetTournamentById(2)->HasJoined);
    // The initial change raises nothing; the joined run's board was fetched.
    EXPECT_EQ(updates, 0);
    Settle();
    ASSERT_EQ(RequestsTo(path::Board), 1u);
    // Run 2 is in the list too but not joined, so the single board request is for run 1.
    EXPECT_EQ(json::parse(social.RequestsTo(path::Board)[0].body).at("tournament_id"), 1);

    // Run 1 moves from schedule 10 to 11, while run 2 stays the same. The join belonged to
    // schedule 10, so it must not carry over to the new one.
    AnswerList(json::array({Running(1, 11, 1000), Running(2, 20, 1000)}));
    social.Answer(path::Mine, test::ScriptedResponse::Ok(RunsJson(json::array())));
    StepRealSeconds(30.3);
    EXPECT_EQ(updates, 1);
    ASSERT_EQ(TournamentManager::GetTournamentById(1), first);
    EXPECT_EQ(first->TournamentData.scheduleID, 11);
    EXPECT_FALSE(first->HasJoined);

    // A join elsewhere: the joined list marks it again.
    social.Answer(path::Mine, test::ScriptedResponse::Ok(
                                  RunsJson(json::array({{{"id", 1}, {"schedule_id", 11}}}))));
    // The event makes the manager fetch the joined list again without waiting for the next timed
    // refresh, and updates goes from 1 to 2.
    Tournament::OnTournamentJoined.Invoke();
    Settle();
    EXPECT_TRUE(first->HasJoined);
    EXPECT_EQ(updates, 2);
}

TEST_F(SocialTournamentManagerTest, ADroppedRunIsLeftCompletedInTheHostsHands) {
    AnswerList(json::array({Running(1, 10, 1000), Running(2, 20, 1000)}));
    CountUpdates();
    InitManager();
    const std::shared_ptr<Tournament> held = TournamentManager::GetTournamentById(2);
    ASSERT_TRUE(held);

    // Run 2 is missing from this list. It would end at kServer + 1000 and the clock reads only
    // kServer + 30, so its Completed state comes from being dropped, not from running out of time.
    AnswerList(json::array({Running(1, 10, 1000)}), kServer + 30);
    StepRealSeconds(30.3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(held->TournamentData.tournamentState, State::Completed);
    EXPECT_EQ(TournamentManager::GetTournamentById(2), nullptr);
    ASSERT_EQ(TournamentManager::GetTournaments()->size(), 1u);
    EXPECT_EQ(TournamentManager::GetServerTime(), kServer + 30);
}

TEST_F(SocialTournamentManagerTest, OfflineScoresGoUpForRunningRunsAndAreDroppedForOthers) {
    TournamentDataStore& store = TournamentDataStore::Instance();
    // Of the three saved scores only the pair 2 and 20 matches a running run. The pair 2 and 19
    // has the right tournament but the wrong schedule, so both ids have to match.
    store.SaveOfflineScore(1, 10, 5);  // stored as Completed
    store.SaveOfflineScore(2, 20, 7);  // running
    store.SaveOfflineScore(2, 19, 3);  // an older run of a running tournament
    AnswerList(json::array(
        {Run(1, 10, kServer - 100, kServer - 10, State::Completed), Running(2, 20, 1000)}));
    InitManager();
    Settle();
    const auto uploads = social.RequestsTo(path::Scores);
    ASSERT_EQ(uploads.size(), 1u);
    const json body = json::parse(uploads[0].body);
    EXPECT_EQ(body.at("tournament_id"), 2);
    EXPECT_EQ(body.at("schedule_id"), 20);
    EXPECT_EQ(body.at("player_scores").size(), 1u);
    // The store ends up empty whether a score was sent or dropped, so a later refresh has nothing
    // left to upload.
    EXPECT_TRUE(store.GetAllOfflineScoreTournaments().empty());
}

TEST_F(SocialTournamentManagerTest, ResultsKeepTheirObjectsAndTheHighestScheduleIsFound) {
    AnswerList(json::array({Running(1, 10, 1000)}));
    // Tournament 5 has schedules 3, 7 and 7, the last two starting at 20 and 40. The lookup must
    // pass over 3 and settle the tie by list order.
    const json results =
        json::array({Run(5, 3, 0, 10, State::Completed), Run(5, 7, 20, 30, State::Completed),
                     Run(5, 7, 40, 50, State::Completed), Run(6, 1, 0, 10, State::Completed)});
    social.Answer(path::Results, test::ScriptedResponse::Ok(RunsJson(results)));
    CountUpdates();
    InitManager();
    const std::shared_ptr<TournamentResult> best = TournamentManager::GetTournamentResultById(5);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->TournamentData.scheduleID, 7);
    // The first of equals.
    EXPECT_EQ(best->TournamentData.startDateUnix, 20);
    EXPECT_EQ(TournamentManager::GetTournamentResultById(9), nullptr);

    // A claim rebuilds the results from the backend's list.
    social.Answer(path::Results, test::ScriptedResponse::Ok(
                                     RunsJson(json::array({Run(5, 7, 20, 35, State::Completed)}))));
    // No time is stepped past an interval here; the event itself triggers the fetch.
    TournamentResult::OnTournamentClaimed.Invoke(5, 3);
    Settle();
    EXPECT_EQ(updates, 1);
    // The same object now ends at 35 instead of 30, so it was updated in place. Tournament 6 is
    // missing from the new list and can no longer be found.
    EXPECT_EQ(TournamentManager::GetTournamentResultById(5), best);
    EXPECT_EQ(best->TournamentData.endDateUnix, 35);
    EXPECT_EQ(TournamentManager::GetTournamentResultById(6), nullptr);
}

TEST_F(SocialTournamentManagerTest, ASecondInitStartsNothing) {
    int completions = 0;
    TournamentManager::Init([&] { ++completions; });
    // Called while the first Init is still under way: it must not start a second fetch, yet its
    // callback has to run as well.
    TournamentManager::Init([&] { ++completions; });
    ASSERT_TRUE(Await([&] { return completions == 2; }));
    Settle();
    // The initial fetch and the routine's first.
    EXPECT_EQ(RequestsTo(path::All), 2u);

    TournamentManager::Init([&] { ++completions; });
    // Once the manager is initialised, Init calls back before it returns; no frame is stepped
    // between the call and this check.
    EXPECT_EQ(completions, 3);
    Settle();
    EXPECT_EQ(RequestsTo(path::All), 2u);
    // One routine.
    StepRealSeconds(30.3);
    // A second routine would have sent its own request by now and made the count 4.
    EXPECT_EQ(RequestsTo(path::All), 3u);
}

TEST_F(SocialTournamentManagerTest, OfflineTheListsAreKeptOrEmptiedAndTheClockIsTheDevices) {
    AnswerList(json::array({Running(1, 10, 1000)}));
    InitManager();
    ASSERT_EQ(TournamentManager::GetTournaments()->size(), 1u);

    // Set 500 seconds away from the last server time, so the check below can tell the device's
    // clock from a remembered server time.
    engine::Clock::Set(engine::DateTime::FromUnixSeconds(kServer + 500));
    social.Answer(path::All, test::ScriptedResponse::DropConnection());
    StepRealSeconds(30.3);
    // The failed fetch leaves the last list in place instead of clearing it.
    EXPECT_EQ(TournamentManager::GetTournaments()->size(), 1u);
    EXPECT_EQ(TournamentManager::GetServerTime(), kServer + 500);

    // Starts as true, so the final check also proves that the callback ran.
    bool online = true;
    TournamentManager::IsOnline([&](bool healthy) { online = healthy; });
    Settle();
    EXPECT_FALSE(online);  // the proxy root answers 404
}

}  // namespace
}  // namespace socialtest
