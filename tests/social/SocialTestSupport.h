#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/PersonalNotificationManager.h"
#include "chat/TarvelonChat.h"
#include "chat/TeamChatManager.h"
#include "platform/MainThread.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonSettings.h"
#include "social/core/Social.h"
#include "social/core/SocialConst.h"
#include "support/FakeSocialBackend.h"

namespace socialtest {

// A live SDK core, the social settings on two fake social backends (production
// and development), remote keys set directly and preferences in a temporary
// folder. Every static of the social client starts fresh.
class SocialFixture : public sdktest::SdkFixture {
protected:
    void SetUp() override {
        sdktest::SdkFixture::SetUp();
        ResetSocial();
        TarvelonSettings settings = sdktest::SettingsFor(backend.server.BaseUrl());
        settings.socialRoot = social.Root();
        settings.devSocialRoot = devSocial.Root();
        settings.chatRoot = "ws://127.0.0.1:1";
        settings.devChatRoot = "ws://127.0.0.1:2";
        TarvelonSettings::Set(settings);
        LoadFirstScene();
        ASSERT_TRUE(StepUntil([] {
            TarvelonCore* core = TarvelonCore::Instance();
            return core != nullptr && !core->gameID.empty();
        })) << "the SDK core never took its credentials";
    }

    void TearDown() override {
        sdktest::SdkFixture::TearDown();
        ResetSocial();
    }

    // The chat socket connects on its own thread, on the host's clock, and its
    // answer ends an attempt: frames stepped meanwhile would read the host's
    // delay, long or short, as game time. So while it connects, the next frame
    // waits for its word (up to a second, in case none comes).
    void StepAfterTheChatSocketAnswers() {
        for (int i = 0; i < 20 && TarvelonChat::ConnectionState() == WebSocketState::Connecting; ++i)
            engine::MainThread::WaitForWork(0.05);
        SettleQueueFile();
        Engine().Step(1.0f / 60.0f);
    }
    void StepSecondsAfterTheChatSocketAnswers(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) StepAfterTheChatSocketAnswers();
    }

    static void ResetSocial() {
        Social::ResetForTests();
        SocialConst::ResetForTests();
        SocialConstDev::ResetForTests();
        TeamChatManager::ResetForTests();
        TarvelonChat::ResetForTests();
        PersonalNotificationManager::Dispose();
    }

    static void SetRemote(const std::string& key, const std::string& value) {
        RemoteConfig::GetInstance().SetValue(key, value);
    }

    // Steps frames until `done` or a bound of frames (false then).
    bool Await(const std::function<bool()>& done) { return StepUntil(done, 600); }

    static std::string PlayerJson(const std::string& socialId, const std::string& name) {
        return nlohmann::json{{"social_id", socialId}, {"player_name", name}, {"level", 7}}.dump();
    }

    test::FakeSocialBackend social{sdktest::kGameId, sdktest::kSecret};
    test::FakeSocialBackend devSocial{sdktest::kGameId, sdktest::kSecret};
};

}  // namespace socialtest
