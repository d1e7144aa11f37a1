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
            return Checked(request, test::ScriptedResponse::Ok(OpenAnswer(country, compliance)));
        });
        server.SetDefault(test::ScriptedResponse::Ok("{}"));
    }

    // The backend's remote configuration picks the resource-based style.
    static std::string OpenAnswer(const std::string& userCountry,
                                  const nlohmann::json& complianceGates) {
        const nlohmann::json config = {
            {"tag", "runner"},
            {"data",
             {{"keys", {"levelOptions"}},
              {"values", {R"({"value": {"activeLevelType": "resourceBased"}})"}}}}};
        nlohmann::json answer = {{"user_id", "runner-user"}, {"remote_config_json", config.dump()}};
        if (!userCountry.empty()) answer["user_country"] = userCountry;
        if (!complianceGates.is_null()) answer["compliance"] = complianceGates;
        return answer.dump();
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
    nlohmann::json Run(const std::string& backend, double seconds = 8.0, bool autoplay = false) {
        TarvelonSettings settings;
        settings.ids.gameID = kGameId;
        settings.ids.gameSecret = kSecret;
        TarvelonSettings::Set(settings);
        const std::string duration = std::to_string(seconds);
        std::vector<std::string> args = {"restaurant", "--headless", "--summary",
                                         "--duration", duration,     "--data-dir",
                                         dir,          "--backend",  backend};
        if (autoplay) args.push_back("--autoplay");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int code = app::RunGame(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        const auto line = out.substr(out.rfind('{'));
        return nlohmann::json::parse(line, nullptr, false);
    }

    // The open requests' records, in order.
    std::vector<nlohmann::json> OpenRecords() const {
        std::vector<nlohmann::json> records;
        for (const auto& r : server.Requests()) {
            if (r.path != "/v3/open") continue;
            const nlohmann::json wrapper = nlohmann::json::parse(r.body);
            records.push_back(nlohmann::json::parse(wrapper.at("data").get<std::string>()));
        }
        return records;
    }

    std::string country;        // the open answer's user_country, when set
    nlohmann::json compliance;  // the open answer's compliance gates, when set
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

// A player in the EEA: the autopilot accepts the consent banner, the game
// loads, and the dismissal reaches the backend. The next start asks nothing
// and opens with the stored TC string.
TEST_F(RunnerBackendTest, ConsentBannerIsAcceptedAndRemembered) {
    country = "de";
    const nlohmann::json first = Run(server.BaseUrl(), 10.0, true);
    EXPECT_EQ(first.value("scene", -1), 3) << "the game loaded after the banner";
    EXPECT_GE(first.value("sdkAdapters", 0), 6);
    EXPECT_EQ(first.value("sdkCmpInitialized", false), true);
    EXPECT_EQ(first.value("sdkConsentDecisions", -1), 3);
    bool dismissalPosted = false;
    for (const auto& r : server.Requests())
        dismissalPosted |= r.body.find("cmp_popup_dismissed") != std::string::npos;
    EXPECT_TRUE(dismissalPosted);
    ASSERT_EQ(OpenRecords().size(), 1u);
    EXPECT_TRUE(OpenRecords()[0].value("tc_string", nlohmann::json()).is_null());

    ResetStatics();
    const nlohmann::json second = Run(server.BaseUrl(), 10.0, true);
    EXPECT_EQ(second.value("scene", -1), 3);
    EXPECT_EQ(second.value("sdkConsentDecisions", -1), 0) << "no banner this time";
    ASSERT_EQ(OpenRecords().size(), 2u);
    const nlohmann::json tc = OpenRecords()[1].value("tc_string", nlohmann::json());
    ASSERT_TRUE(tc.is_string());
    EXPECT_EQ(tc.get<std::string>().rfind("CQ", 0), 0u);
    EXPECT_EQ(badSignatures, 0);
}

// A US player who must accept the terms and answer the US-privacy question:
// nothing goes on until someone taps, and the autopilot's taps end in the
// game with both answers sent.
TEST_F(RunnerBackendTest, TermsAndUsPrivacyWaitForThePlayer) {
    country = "us";
    auto notice = [](const char* content) {
        return nlohmann::json{{"required", true},
                              {"content", content},
                              {"privacy_policy_text", "Privacy Policy"},
                              {"privacy_policy_url", "https://privacy.example"},
                              {"terms_of_service_text", "Terms"},
                              {"terms_of_service_url", "https://terms.example"},
                              {"consent_text_action_button", "Agree to Terms"}};
    };
    compliance = {{"tos", notice("Accept the {{terms}} and {{privacy}}.")},
                  {"ccpa", notice("Let us share your data? {{privacy}}")}};

    const nlohmann::json waiting = Run(server.BaseUrl(), 8.0, false);
    EXPECT_EQ(waiting.value("scene", -1), 0);
    EXPECT_EQ(waiting.value("sdkPopupOnScreen", ""), "Tos");
    EXPECT_FALSE(waiting.contains("sdkTermsAccepted"));
    EXPECT_FALSE(waiting.contains("sdkCcpaAnswer"));
    for (const auto& r : server.Requests()) EXPECT_NE(r.path, "/v3/tos/accept");

    ResetStatics();
    const nlohmann::json played = Run(server.BaseUrl(), 12.0, true);
    EXPECT_EQ(played.value("scene", -1), 3) << "the game loaded";
    EXPECT_EQ(played.value("sdkTermsAccepted", false), true);
    EXPECT_EQ(played.value("sdkCcpaAnswer", false), true);
    EXPECT_FALSE(played.contains("sdkGdprAnswer"));
    EXPECT_FALSE(played.contains("sdkPopupOnScreen"));
    int accepts = 0, statuses = 0;
    for (const auto& r : server.Requests()) {
        accepts += r.path == "/v3/tos/accept";
        statuses += r.path == "/v3/ccpa/status";
    }
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(statuses, 1);
    EXPECT_EQ(badSignatures, 0);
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
