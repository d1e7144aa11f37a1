#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "platform/ads/SimulatedMediationSdk.h"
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
            return Checked(request,
                           test::ScriptedResponse::Ok(OpenAnswer(country, compliance, liveOpsTool,
                                                                 segmentConfig, remoteValues)));
        });
        server.SetDefault(test::ScriptedResponse::Ok("{}"));
    }

    // The backend's remote configuration picks the resource-based style (and
    // may switch the live-ops tool on).
    static std::string OpenAnswer(
        const std::string& userCountry, const nlohmann::json& complianceGates,
        bool liveOpsOn = false, const nlohmann::json& segments = nullptr,
        const std::vector<std::pair<std::string, std::string>>& extraValues = {}) {
        nlohmann::json config = {
            {"tag", "runner"},
            {"data",
             {{"keys", {"levelOptions"}},
              {"values", {R"({"value": {"activeLevelType": "resourceBased"}})"}}}}};
        if (liveOpsOn) {
            config["data"]["keys"].push_back("live_ops_tool_enabled");
            config["data"]["values"].push_back("true");
        }
        for (const auto& [key, value] : extraValues) {
            config["data"]["keys"].push_back(key);
            config["data"]["values"].push_back(value);
        }
        nlohmann::json answer = {{"user_id", "runner-user"}, {"remote_config_json", config.dump()}};
        if (!userCountry.empty()) answer["user_country"] = userCountry;
        if (!complianceGates.is_null()) answer["compliance"] = complianceGates;
        if (!segments.is_null()) answer["segment_config"] = segments;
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
    nlohmann::json Run(const std::string& backend, double seconds = 8.0, bool autoplay = false,
                       const std::string& seed = "") {
        TarvelonSettings settings;
        settings.ids.gameID = kGameId;
        settings.ids.gameSecret = kSecret;
        TarvelonSettings::Set(settings);
        const std::string duration = std::to_string(seconds);
        std::vector<std::string> args = {"restaurant", "--headless", "--summary",
                                         "--duration", duration,     "--data-dir",
                                         dir,          "--backend",  backend};
        if (autoplay) args.push_back("--autoplay");
        if (!seed.empty()) args.insert(args.end(), {"--seed", seed});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int code = app::RunGame(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        // The summary is the last line; it holds objects of its own.
        const std::size_t end = out.find_last_not_of('\n');
        const std::size_t start = end == std::string::npos ? 0 : out.rfind('\n', end);
        const auto line = out.substr(start == std::string::npos ? 0 : start + 1);
        return nlohmann::json::parse(line, nullptr, false);
    }

    // A player in the US: the open answer asks for the terms and the US privacy question.
    void AskForTermsAndUsPrivacy() {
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

    std::string country;           // the open answer's user_country, when set
    nlohmann::json compliance;     // the open answer's compliance gates, when set
    nlohmann::json segmentConfig;  // the open answer's audience segments, when set
    std::atomic<bool> liveOpsTool{false};
    // More remote values of the open answer, set before the server answers.
    std::vector<std::pair<std::string, std::string>> remoteValues;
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

// The backend holds a newer save copy and one collectible: the first start
// restores the copy, the second finds it in sync; this game binds no save
// model, so the collectible stays pending.
TEST_F(RunnerBackendTest, TheBackendsSaveCopyIsRestoredOnceAndItsCollectibleWaits) {
    server.Route("", "/v3/storage/download", [this](const test::RecordedRequest& request) {
        return Checked(request, test::ScriptedResponse::Ok(
                                    R"({"version":5,"storage_data":"{\"coins\":40}"})"));
    });
    server.Route("", "/api/v2/collectibles", [this](const test::RecordedRequest& request) {
        return Checked(request,
                       test::ScriptedResponse::Ok(
                           R"([{"id":7,"message":"A gift","button_name":"Claim",)"
                           R"("payload":[{"key":"coins","value":10,"operation":"add"}]}])"));
    });
    const auto restoredReports = [this] {
        std::size_t count = 0;
        for (const auto& r : server.Requests())
            count += r.body.find("storage_restored") != std::string::npos;
        return count;
    };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (run == 2) ResetStatics();
        const nlohmann::json summary = Run(server.BaseUrl());
        EXPECT_EQ(summary.value("sdkReady", false), true);
        EXPECT_EQ(summary.value("sdkStorageVersion", -1), 5);
        EXPECT_EQ(summary.value("sdkPendingCollectibles", -1), 1);
        EXPECT_EQ(restoredReports(), 1u);
    }
    EXPECT_EQ(badSignatures, 0);
}

// The backend switches the live-ops tool on and names one offer image whose
// plain Base64 name would hold "/": it is cached under a name without one.
TEST_F(RunnerBackendTest, TheOfferImageIsCachedWhenTheLiveOpsToolIsOn) {
    liveOpsTool = true;
    std::string image;
    for (int v = 0; image.empty(); ++v) {
        const std::string url = server.Url("/offers/sale.png?v=" + std::to_string(v));
        if (engine::Crypto::Base64(url).find('/') != std::string::npos) image = url;
    }
    server.Route("", "/api/v2/offers/assets", [this, image](const test::RecordedRequest& request) {
        return Checked(request,
                       test::ScriptedResponse::Ok(nlohmann::json{{"image_urls", {image}}}.dump()));
    });
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 29);
    server.Route("GET", "/offers/sale.png", test::ScriptedResponse::Ok(png, "image/png"));

    const nlohmann::json summary = Run(server.BaseUrl());
    EXPECT_EQ(summary.value("sdkOfferAssetsReady", false), true);
    EXPECT_GE(summary.value("sdkAdapters", 0), 7);
    std::vector<std::string> cached;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir + "/OfferAssets"))
        cached.push_back(std::filesystem::relative(entry.path(), dir + "/OfferAssets").string());
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].find('/'), std::string::npos) << cached[0];
    EXPECT_EQ(badSignatures, 0);
}

// A US player who must accept the terms and answer the US-privacy question:
// nothing goes on until someone taps, and the autopilot's taps end in the
// game with both answers sent.
TEST_F(RunnerBackendTest, TermsAndUsPrivacyWaitForThePlayer) {
    AskForTermsAndUsPrivacy();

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

// The autopilot taps the terms between frames once the loader's short minimum
// has passed: the accept ends in the game scene's load, which must not free the
// popup under its own click.
TEST_F(RunnerBackendTest, AcceptingTheTermsAfterTheLoadersMinimumLoadsTheGame) {
    AskForTermsAndUsPrivacy();
    remoteValues = {{"tarvelon_minimum_time_to_load_gamescene", "0.5"}};
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ResetStatics();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const nlohmann::json played = Run(server.BaseUrl(), 10.0, true, std::to_string(seed));
        EXPECT_EQ(played.value("scene", -1), 3) << "the game loaded";
        EXPECT_EQ(played.value("sdkTermsAccepted", false), true);
        EXPECT_EQ(played.value("sdkCcpaAnswer", false), true);
    }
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

// The open answer names audience segments: the mediation network is given
// the ones the new player matches before it starts.
TEST_F(RunnerBackendTest, TheOpenAnswersAudienceSegmentsReachTheMediationNetwork) {
    segmentConfig = {
        {"segments",
         {{{"name", "Newcomers"},
           {"segment_id", 3},
           {"categories",
            {{{"name", "fresh"}, {"category_id", 1}, {"condition", "isBuyer == false && ltv < 1"}},
             {{"name", "veteran"}, {"category_id", 2}, {"condition", "level >= 500"}}}}},
          {{"name", "Spenders"},
           {"segment_id", 4},
           {"categories", {{{"name", "buyer"}, {"category_id", 5}, {"condition", "isBuyer"}}}}}}}};
    const nlohmann::json summary = Run(server.BaseUrl());
    EXPECT_EQ(summary.value("sdkOpenSucceeded", false), true);
    const auto network = std::dynamic_pointer_cast<engine::SimulatedMediationSdk>(
        engine::MediationSdk::CurrentShared());
    ASSERT_TRUE(network);
    ASSERT_EQ(network->SegmentCollection().size(), 1u);
    EXPECT_EQ(network->SegmentCollection()[0].key, 3);
    EXPECT_EQ(network->SegmentCollection()[0].values, std::vector<int>{1});
    EXPECT_TRUE(network->SegmentsSetBeforeInitialize());
    EXPECT_EQ(badSignatures, 0);
}

}  // namespace
