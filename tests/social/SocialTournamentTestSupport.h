#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Preferences.h"
#include "platform/Time.h"
#include "platform/net/WebRequest.h"
#include "sdk/TarvelonLog.h"
#include "social/SocialTestSupport.h"
#include "social/tournaments/TournamentManager.h"
#include "social/tournaments/TournamentRecords.h"

namespace socialtest {

// Paths of the tournament API below the social API root.
namespace tournamentpath {
inline constexpr const char* All = "/tournament/all";
inline constexpr const char* Mine = "/tournament/mine";
inline constexpr const char* Results = "/tournament/result";
inline constexpr const char* Board = "/tournament/get_board";
inline constexpr const char* Join = "/tournament/join";
inline constexpr const char* Claim = "/tournament/result/claim";
inline constexpr const char* Score = "/tournament/score";
inline constexpr const char* Scores = "/tournament/scores";
inline constexpr const char* AddMatch = "/tournament/add_match";
inline constexpr const char* ListMatches = "/tournament/list_matches";
}  // namespace tournamentpath

// The social fixture with the tournament manager fresh in every test and the
// SDK's log lines reaching the engine log.
class TournamentFixture : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        TournamentManager::ResetForTests();
        SetRemote("tarvelon_logs_enabled", "true");
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    }

    void TearDown() override {
        TournamentManager::ResetForTests();
        SocialFixture::TearDown();
    }

    using State = TarvelonSocial::Model::TournamentState;

    static nlohmann::json Run(std::int32_t id, std::int32_t scheduleId, std::int64_t start,
                              std::int64_t end, State state) {
        return {{"id", id},
                {"schedule_id", scheduleId},
                {"start_date", start},
                {"end_date", end},
                {"state", static_cast<int>(state)}};
    }

    static TarvelonSocial::Model::TournamentData RunData(std::int32_t id, std::int32_t scheduleId,
                                                         std::int64_t start, std::int64_t end,
                                                         State state) {
        return {id, scheduleId, start, end, state};
    }

    static std::string ListJson(std::int64_t serverTime, const nlohmann::json& runs) {
        return nlohmann::json{{"server_time", serverTime}, {"tournaments", runs}}.dump();
    }

    static std::string RunsJson(const nlohmann::json& runs) {
        return nlohmann::json{{"tournaments", runs}}.dump();
    }

    static nlohmann::json Row(const std::string& socialId, int score) {
        return {{"social_id", socialId}, {"score", score}, {"player_name", "P-" + socialId}};
    }

    static std::string BoardJson(const nlohmann::json& rows) {
        return nlohmann::json{{"board_players", rows}}.dump();
    }

    // The own record as a stored copy, as an earlier start would have left it.
    static void StoreOwnSocialId(const std::string& socialId) {
        engine::Preferences::SetString("SocialDataStorePlayerDataStoreKey",
                                       nlohmann::json{{"social_id", socialId}}.dump());
    }

    // Every request on the wire answered and its completion run.
    void Settle() {
        ASSERT_TRUE(StepUntil(
            [] {
                return engine::WebRequest::InFlight() == 0 && engine::MainThread::Pending() == 0;
            },
            600));
    }

    // Real time in frames of 50 ms, each answer taken in before the next frame.
    void StepRealSeconds(double seconds) {
        const double end = engine::Time::realtimeSinceStartup + seconds;
        while (engine::Time::realtimeSinceStartup + 1e-6 < end) {
            Settle();
            Engine().Step(0.05f);
        }
        Settle();
    }

    // Init and step until its completion ran.
    void InitManager() {
        bool done = false;
        TournamentManager::Init([&done] { done = true; });
        ASSERT_TRUE(Await([&] { return done; })) << "the manager never initialised";
    }

    std::size_t RequestsTo(const char* path) const { return social.RequestsTo(path).size(); }

    engine::LogCapture log;
};

}  // namespace socialtest
