#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "chat/PersonalNotificationManager.h"
#include "chat/TarvelonChat.h"
#include "chat/TeamChatManager.h"
#include "platform/HostTime.h"
#include "platform/MainThread.h"
#include "platform/Time.h"
#include "platform/net/WebRequest.h"
#include "social/SocialTeamTestSupport.h"
#include "social/core/Social.h"
#include "social/core/SocialConst.h"
#include "social/teams/TeamService.h"
#include "support/FakeChatServer.h"
#include "support/HangDeadline.h"

namespace chattest {

// The social client on its fakes with a live chat server on loopback, the
// own player "s-1" in team "t1" as `ownRole`.
class ChatSessionFixture : public socialtest::TeamFixture {
protected:
    void SetUp() override {
        socialtest::TeamFixture::SetUp();
        TarvelonSettings settings = TarvelonSettings::Get();
        settings.chatRoot = "ws://127.0.0.1:" + std::to_string(chat.server.Port());
        settings.devChatRoot = settings.chatRoot;
        TarvelonSettings::Set(settings);
        SocialConst::ResetForTests();
        SocialConstDev::ResetForTests();
        AnswerPlayer("s-1", "t1");
        AnswerTeam("t1", {{"s-1", 3}});
        AnswerJoinRequests({});
    }

    void TearDown() override {
        TeamChatManager::ResetForTests();
        PersonalNotificationManager::Dispose();
        TarvelonChat::ResetForTests();
        socialtest::TeamFixture::TearDown();
    }

    void AnswerPlayer(const std::string& socialId, const std::string& teamId) {
        nlohmann::json player{{"social_id", socialId}, {"player_name", "Ann"}, {"level", 7}};
        if (!teamId.empty()) player["team"] = {{"team_id", teamId}};
        social.Answer("/player", test::ScriptedResponse::Ok(player.dump()));
    }
    void AnswerTeam(const std::string& teamId,
                    const std::vector<std::pair<std::string, int>>& members) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [id, role] : members) list.push_back(nlohmann::json::parse(MemberJson(id, role)));
        nlohmann::json team = nlohmann::json::parse(TeamJson(teamId, 0));
        team["team_members"] = list;
        social.Answer("/team/detail", test::ScriptedResponse::Ok(team.dump()));
    }
    void AnswerJoinRequests(const std::vector<std::string>& ids) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& id : ids) list.push_back(nlohmann::json::parse(MemberJson(id, 0)));
        social.Answer("/team/join_requests", test::ScriptedResponse::Ok(list.dump()));
    }

    // Steps frames, waiting for posted network work between them, until
    // `done`. A loaded host delivers loopback work late, so `minFrames` is no
    // limit: it gives up only once those have passed and so has a deadline
    // of the host's time that only a hang reaches.
    bool Until(const std::function<bool()>& done, int minFrames = 900) {
        const double hangAt = engine::HostTime::Seconds() + test::kHangSeconds;
        for (int i = 0; i < minFrames || engine::HostTime::Seconds() < hangAt; ++i) {
            if (done()) return true;
            if (engine::MainThread::Pending() == 0 && engine::WebRequest::InFlight() == 0)
                engine::MainThread::WaitForWork(0.02);
            else if (engine::WebRequest::InFlight() > 0 && engine::MainThread::Pending() == 0)
                engine::MainThread::WaitForWork(2.0);
            Engine().Step(1.0f / 60.0f);
        }
        return done();
    }
    // Until every request on the wire has come back and been handled, so a
    // check that nothing more arrives does not race the answers.
    bool SettleLoopback() {
        return Until([] {
            return engine::WebRequest::InFlight() == 0 && engine::MainThread::Pending() == 0;
        }, 1);
    }
    template <class T>
    bool Done(const engine::Task<T>& task, int minFrames = 900) {
        return Until([&] { return task.IsCompleted(); }, minFrames);
    }

    void InitSocial() {
        Social::Instance().Init(SocialConfig());
        ASSERT_TRUE(Until([] { return Social::Instance().Internal().IsInitialized(); }));
    }
    void Connect() {
        auto connect = TarvelonChat::ConnectAsync();
        ASSERT_TRUE(Done(connect));
        ASSERT_TRUE(connect.Result());
    }
    std::shared_ptr<TeamChatManager> StartTeamChat() {
        auto task = TeamChatManager::GetCurrentTeamChatAsync();
        EXPECT_TRUE(Done(task));
        return task.IsCompletedSuccessfully() ? task.Result() : nullptr;
    }

    // Client envelopes of `type` on `channel`.
    int Sent(const std::string& type, const std::string& channel) const {
        int n = 0;
        for (const auto& e : chat.ClientEnvelopes())
            if (e.is_object() && e.value("type", "") == type && e.value("channel", "") == channel) ++n;
        return n;
    }
    nlohmann::json LastSent(const std::string& type) const {
        nlohmann::json last;
        for (const auto& e : chat.ClientEnvelopes())
            if (e.is_object() && e.value("type", "") == type) last = e;
        return last;
    }
    bool SentSettled(const std::string& type, const std::string& channel, int count) {
        return Until([&] { return Sent(type, channel) >= count; }, 300) &&
               Sent(type, channel) == count;
    }

    test::FakeChatServer chat;
};

}  // namespace chattest
