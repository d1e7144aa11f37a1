#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/async/Task.h"
#include "sdk/TarvelonLog.h"
#include "social/SocialTestSupport.h"
#include "social/core/SocialExceptions.h"
#include "social/teams/TeamManager.h"

namespace socialtest {

// The social fixture with the team facade fresh and the SDK's log on.
class TeamFixture : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The core re-reads the switch when its open request ends.
        SetRemote("tarvelon_logs_enabled", "true");
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
        TeamManager::ResetForTests();
    }
    void TearDown() override {
        TeamManager::ResetForTests();
        SocialFixture::TearDown();
    }

    template <class T>
    bool AwaitTask(const engine::Task<T>& task) {
        return Await([&] { return task.IsCompleted(); });
    }

    // The failure of a finished task as E; fails the test when it is none or another kind.
    template <class E, class T>
    static const E* FailureAs(const engine::Task<T>& task, std::exception_ptr& keep) {
        keep = task.Exception();
        if (!keep) return nullptr;
        try {
            std::rethrow_exception(keep);
        } catch (const E& e) {
            return &e;
        } catch (...) {
        }
        return nullptr;
    }

    static std::string MemberJson(const std::string& socialId, int role) {
        return nlohmann::json{{"social_id", socialId},
                              {"role", role},
                              {"score", 10},
                              {"player_info", {{"player_name", "P-" + socialId}, {"level", 4}}}}
            .dump();
    }

    static std::string TeamJson(const std::string& teamId, int teamType) {
        return nlohmann::json{
            {"team_id", teamId},
            {"name", "Team " + teamId},
            {"capacity", 30},
            {"team_type", teamType},
            {"online_count", 3},
            {"country", "PT"},
            {"team_members", nlohmann::json::array({nlohmann::json::parse(MemberJson("m1", 3))})}}
            .dump();
    }

    engine::LogCapture log;
};

}  // namespace socialtest
