#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "platform/crypto/Crypto.h"
#include "scenes/GameRunFixture.h"
#include "sdk/TarvelonSettings.h"
#include "support/LoopbackHttpServer.h"

namespace {

constexpr const char* kGameId = "5e0f1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7";
constexpr const char* kSecret = "7d6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a39281706f5e4d3c2b1a09f8e";

// The game's runner, in process, against a backend on 127.0.0.1 that signs
// off every request it accepts.
class RunnerBackendTest : public test::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        server.Route("", "/v3/open", [this](const test::RecordedRequest& request) {
            return Checked(request, test::ScriptedResponse::Ok(OpenAnswer()));
        });
        server.SetDefault(test::ScriptedResponse::Ok("{}"));
    }

    // The backend's remote configuration picks the resource-based style.
    static std::string OpenAnswer() {
        const nlohmann::json config = {
            {"tag", "runner"},
            {"data",
             {{"keys", {"levelOptions"}},
              {"values", {R"({"value": {"activeLevelType": "resourceBased"}})"}}}}};
        return nlohmann::json{{"user_id", "runner-user"}, {"remote_config_json", config.dump()}}
            .dump();
    }

    test::ScriptedResponse Checked(const test::RecordedRequest& request,
                                   test::ScriptedResponse ok) {
        if (request.Header("Authorization") !=
                engine::Crypto::HmacSha256Hex(kSecret, request.body) ||
            request.Header("GameID") != kGameId) {
            ++badSignatures;
            return test::ScriptedResponse::Status(401);
        }
        return ok;
    }

    // Runs the game for `seconds` of game time with `backend`; the summary line.
    nlohmann::json Run(const std::string& backend, double seconds = 8.0) {
        TarvelonSettings settings;
        settings.ids.gameID = kGameId;
        settings.ids.gameSecret = kSecret;
        TarvelonSettings::Set(settings);
        const std::string duration = std::to_string(seconds);
        std::vector<std::string> args = {"restaurant", "--headless", "--summary",
                                         "--duration", duration,     "--data-dir",
                                         dir,          "--backend",  backend};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int code = app::RunGame(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        const auto line = out.substr(out.rfind('{'));
        return nlohmann::json::parse(line, nullptr, false);
    }

    test::LoopbackHttpServer server;
    std::atomic<int> badSignatures{0};
};

TEST_F(RunnerBackendTest, BackendConfigurationChoosesTheGame) {
    const nlohmann::json summary = Run(server.BaseUrl());
    EXPECT_EQ(summary.value("sdkReady", false), true);
    EXPECT_EQ(summary.value("sdkOpenSucceeded", false), true);
    EXPECT_EQ(summary.value("scene", -1), 3) << "resource-based, as the backend said";
    EXPECT_EQ(badSignatures, 0);
    std::size_t opens = 0;
    for (const auto& r : server.Requests()) {
        opens += r.path == "/v3/open";
        EXPECT_EQ(r.Header("Authorization"), engine::Crypto::HmacSha256Hex(kSecret, r.body))
            << r.path;
        EXPECT_EQ(r.Header("GameID"), kGameId) << r.path;
    }
    EXPECT_EQ(opens, 1u);
}

TEST_F(RunnerBackendTest, UnreachableBackendStillPlays) {
    const std::string closed = server.BaseUrl();
    server.Stop();
    const nlohmann::json summary = Run(closed);
    EXPECT_EQ(summary.value("sdkReady", false), true);
    EXPECT_EQ(summary.value("sdkOpenSucceeded", true), false);
    EXPECT_EQ(summary.value("scene", -1), 2) << "the default single level";
}

TEST_F(RunnerBackendTest, BackendFlagMustBeAWebUrl) {
    std::vector<std::string> args = {"restaurant", "--backend", "127.0.0.1:8080"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunGame(static_cast<int>(argv.size()), argv.data()), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--backend"), std::string::npos);
}

}  // namespace
