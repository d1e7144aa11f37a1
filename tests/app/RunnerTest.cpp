/*
 * Runs the game's runner in process with real command lines and checks its exit code, its error
 * text, the files it leaves and the JSON summary it prints last. Each run resets the statics
 * first, so a second run on the same data folder acts as a later start by the same player, while a
 * run on another folder starts fresh. Fixed seeds, scripted ad networks and small remote documents
 * steer the runs. The tests go from saves, the clock and argument errors to ads and the player's
 * flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Runner.h"
#include "platform/Clock.h"
#include "scenes/GameRunFixture.h"
#include "support/LoopbackHttpServer.h"

namespace {

// The game's runner in process, as `restaurant --headless --summary` runs it,
// each run on the same data folder as a new start of the game would be.
class RunnerTest : public test::GameRunFixture {
protected:
    // The stream is a temporary, so the file is flushed and closed before its path is handed to a
    // run.
    std::string WriteFile(const std::string& name, const std::string& text) const {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    struct Result {
        int code;
        // Empty when the output doesn't end in a JSON line, as for a run refused over its
        // arguments.
        std::optional<nlohmann::json> summary;
        std::string err;
        std::string out;
    };

    Result Run(std::vector<std::string> args) {
        // Must come before the game starts, or the singletons and flags of the run before would
        // leak into this one.
        ResetStatics();
        args.insert(args.begin(), "restaurant");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not grow or change from here
        // until the run returns.
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = app::RunGame(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        Result result{code, std::nullopt, testing::internal::GetCapturedStderr(), out};
        // The summary is the last line; it holds objects of its own.
        if (const std::size_t end = out.find_last_not_of('\n'); end != std::string::npos) {
            // For the output "x\n{}\n" the last character that is no newline is at 3 and the
            // newline before it at 1, so the line parsed starts at 2. With a single line there is
            // no earlier newline and parsing starts at 0.
            const std::size_t start = out.rfind('\n', end);
            auto line = nlohmann::json::parse(
                out.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
            // Parsing is told not to throw, so text that isn't JSON comes back discarded and
            // leaves the summary empty.
            if (!line.is_discarded()) result.summary = line;
        }
        return result;
    }

    // The common short run. The folder and the seed are fixed, so a second call within a test
    // resumes what the first one saved.
    Result Play(const std::optional<std::string>& remoteConfig = std::nullopt) {
        std::vector<std::string> args = {"--headless",  "--duration", "10", "--data-dir",
                                         dir + "/data", "--seed",     "7",  "--summary"};
        if (remoteConfig) {
            args.push_back("--remote-config");
            args.push_back(*remoteConfig);
        }
        return Run(args);
    }

    // The option's value is itself a JSON document held in a string, and dump() escapes its
    // quotes. The style names the file, so documents for two styles can exist side by side.
    std::string LevelOptions(const std::string& style) const {
        const nlohmann::json file = {
            {"levelOptions", "{\"value\": {\"activeLevelType\": \"" + style + "\"}}"}};
        return WriteFile(style + ".json", file.dump());
    }
};

TEST_F(RunnerTest, AFreshDataFolderPlaysTheSingleLevelAndASecondRunResumesIt) {
    Result first = Play();
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_TRUE(first.summary);
    for (const char* field : {"gameSeconds", "frames", "wallSeconds", "scene", "levelIndex",
                              "score", "lifetimeScore", "currentLand", "receptionsUnlocked",
                              "waitersHired", "adRowHires", "upgradesBought",
                              "waiterUpgradesBought", "idleMachineLevels",
                              "decorationsBought", "decorationsShown"})
        EXPECT_TRUE(first.summary->contains(field)) << field;
    EXPECT_EQ(first.summary->at("scene"), 2);
    // 10 s at 60 frames a second.
    EXPECT_EQ(first.summary->at("frames"), 600);
    // Offline but connected: no SDK popup was needed, none is on screen.
    EXPECT_EQ(first.summary->at("sdkPopupsShown"), 0);
    EXPECT_FALSE(first.summary->contains("sdkPopupOnScreen"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/save.json"));

    // The second run starts from the saved file: the style and the saved money.
    {
        nlohmann::json save;
        std::ifstream(dir + "/data/save.json") >> save;
        // The second run has no autopilot to earn or spend, so this exact amount must still be
        // there at its end.
        save["score"] = 321;
        std::ofstream(dir + "/data/save.json") << save.dump();
    }
    Result second = Play();
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.summary->at("scene"), 2);
    EXPECT_EQ(second.summary->at("score"), 321);
}

TEST_F(RunnerTest, ARunWithTheClockAheadIsPaidForTheTimeAway) {
    const Result first = Play();
    ASSERT_TRUE(first.summary) << first.err;
    // A fresh folder has no earlier session to have been away from, so nothing is paid yet.
    EXPECT_EQ((*first.summary)["lifetimeOfflineBonus"], 0);
    EXPECT_EQ((*first.summary)["wheelPrizesCollected"], 0);
    EXPECT_EQ((*first.summary)["fridgeFills"], 0);
    // The clock runs 7200 s ahead, so the save written a moment ago looks two hours old.
    const Result later = Run({"--headless", "--autoplay", "--duration", "10", "--data-dir",
                              dir + "/data", "--seed", "7", "--clock-offset", "7200", "--summary"});
    ASSERT_TRUE(later.summary) << later.err;
    EXPECT_GT((*later.summary)["lifetimeOfflineBonus"].get<int>(), 0);
    // The offset belongs to the process and not to the run, so it is put back for the tests that
    // follow.
    engine::Clock::SetSystemOffset({});
}

// A headless frame is 1/60 s of the device's life however long the host
// takes over it: the date, the ad wrapper's waits and durations and its rule
// timers all move with the frames, so a seeded run is the same run on a
// slow or loaded host, all but the host's own time.
TEST_F(RunnerTest, ASeededRunIsTheSameRunWithItsFramesPacedSlower) {
    // Each run gets a folder of its own, so that both start fresh and neither resumes the other.
    const auto play = [&](const std::string& folder, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--autoplay", "--duration",
                                         "45",         "--seed",     "3",
                                         "--summary",  "--data-dir", dir + "/" + folder};
        args.insert(args.end(), extra.begin(), extra.end());
        Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        nlohmann::json summary = r.summary.value_or(nlohmann::json());
        EXPECT_GT(summary.value("wallSeconds", 0.0), 0.0);
        // The host's time is the one figure allowed to differ, so it is checked for being there
        // and then left out of the comparison.
        summary.erase("wallSeconds");
        return summary;
    };
    const nlohmann::json fast = play("fast", {});
    // 45 s is 2700 frames, so a pause of 4 ms on each adds about 10.8 s of host time. Anything
    // still timed by the host's clock would show up as a difference.
    const nlohmann::json slow = play("slow", {"--frame-pause", "0.004"});
    // Two runs without a summary would compare equal, so this makes sure there is something to
    // compare.
    ASSERT_TRUE(fast.is_object());
    EXPECT_GT(fast.at("adsLoaded").get<int>(), 0) << "the ads' waits are part of the run";
    EXPECT_EQ(fast, slow) << "fast: " << fast.dump() << "\nslow: " << slow.dump();
    EXPECT_FALSE(engine::Clock::FollowsFrames()) << "the process's clock is the host's again";
}

TEST_F(RunnerTest, AHeadlessRunWithoutADurationStillEnds) {
    Result r = Run({"--headless", "--data-dir", dir + "/data", "--summary"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The default length is 300 s, and the tolerance is three frames of 1/60 s.
    EXPECT_NEAR(r.summary->at("gameSeconds").get<double>(), 300.0, 0.05);
}

// Status lines carry the wall time so far, as the summary does.
TEST_F(RunnerTest, StatusLinesCarryTheWallTimeSoFar) {
    Result run = Run({"--headless", "--duration", "6", "--status", "2", "--data-dir",
                      dir + "/data", "--seed", "7", "--summary"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<nlohmann::json> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        // Other output may stand between the status lines. Text that doesn't parse is no object,
        // so it is passed over.
        if (parsed.is_object() && parsed.contains("wallSeconds")) lines.push_back(parsed);
    }
    ASSERT_GE(lines.size(), 3u) << "status lines and the summary";
    double previous = 0.0;
    for (const nlohmann::json& line : lines) {
        const double wall = line.at("wallSeconds").get<double>();
        EXPECT_GT(wall, 0.0) << line.dump();
        // Equal times are allowed, since the last status line and the summary can come very close
        // together.
        EXPECT_GE(wall, previous);
        previous = wall;
    }
}

// Offline, every SDK request fails at once (no backend, no live-ops server),
// so the storage and collectible requests hold nothing back: the boot scene
// comes at the loader's minimum time and the game right after it.
TEST_F(RunnerTest, AFreshOfflineRunReachesTheGameAtTheLoadersMinimumTime) {
    // A status line every 0.1 s makes the moment the scene changes visible to about that
    // precision.
    Result run = Run({"--headless", "--duration", "4", "--status", "0.1", "--data-dir",
                      dir + "/data", "--seed", "7", "--summary"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::optional<double> gameAt;
    std::istringstream out(run.out);
    // Stops at the first line that reports the game scene, so later lines can't move the time
    // found.
    for (std::string line; std::getline(out, line) && !gameAt;) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.value("scene", -1) == 2)
            gameAt = parsed.at("gameSeconds").get<double>();
    }
    ASSERT_TRUE(gameAt) << run.out;
    // The extra 0.5 s leaves room for the status interval and the scene loads. A request that held
    // the start back would overrun it.
    EXPECT_LE(*gameAt, 2.5 + 0.5) << "2.5 s is the loader's minimum time";
    EXPECT_EQ(run.summary->at("sdkStorageVersion"), 0);
    EXPECT_EQ(run.summary->at("sdkPendingCollectibles"), 0);
}

TEST_F(RunnerTest, TheRemoteStyleOfTheFirstStartStays) {
    Result first = Play(LevelOptions("resourceBased"));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.summary->at("scene"), 3);
    // The second document asks for another style, but the one chosen at the first start is kept
    // with the data folder and wins.
    Result second = Play(LevelOptions("landBasedLevels"));
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.summary->at("scene"), 3);
}

TEST_F(RunnerTest, SoundStartsAsTheFirstRunsDocumentSaysAndStaysChosen) {
    const nlohmann::json off = {{"Sound", R"({"value": {"enabledOnStart": false}})"}};
    Result first = Play(WriteFile("sound-off.json", off.dump()));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.summary->at("soundOn"), false);
    // Sounds are counted even while the sound is off, so the count can't tell whether it was on.
    EXPECT_GT(first.summary->at("soundsPlayed").get<int>(), 0);  // the music
    // No remote document this time, so the sound can be off only because the first run saved it.
    Result second = Play();
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.summary->at("soundOn"), false);
}

TEST_F(RunnerTest, BadArgumentsExitWithTwoAndSayWhy) {
    const std::string notAFolder = WriteFile("plain-file", "x");
    const std::string notJson = WriteFile("bad-config.json", "levelOptions = 1");
    // Each case has one argument at fault and a piece of the message it must produce. The values
    // "inf" and "2h" are there because common number conversions accept the first and read the 2
    // of the second, so the runner has to ask for a finite number and for nothing after it.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"unknown flag", {"--fast"}, "unknown flag '--fast'"},
        {"missing value", {"--duration"}, "--duration needs a value"},
        {"bad number", {"--duration", "ten"}, "--duration takes a number"},
        {"endless number", {"--duration", "inf"}, "--duration takes a number"},
        {"bad seed", {"--seed", "-3"}, "--seed takes a whole number"},
        {"bad clock offset", {"--clock-offset", "2h"}, "--clock-offset takes a number"},
        {"unreadable remote config", {"--remote-config", dir + "/none.json"}, "cannot read"},
        {"remote config not JSON", {"--remote-config", notJson}, "not a JSON object"},
        {"data folder is a file", {"--data-dir", notAFolder}, "data folder"},
        {"unreadable ad network", {"--ad-network", dir + "/none.json"}, "cannot read ad network"},
        {"ad network not settings", {"--ad-network", notJson}, "is not valid"},
        {"geolocation not a URL", {"--geolocation-url", "127.0.0.1/json"}, "http or https URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The refusal comes before any game is played, so there is nothing to sum up.
        EXPECT_FALSE(r.summary);
    }
}

TEST_F(RunnerTest, TheAdWrapperStartsAndAsksForTheFirstAds) {
    Result r = Run({"--headless", "--autoplay", "--duration", "60", "--data-dir", dir + "/data",
                    "--seed", "7", "--summary"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary->at("adsInitialized"), true);
    EXPECT_GE(r.summary->at("adLoadRequests").get<int>(), 2);
    std::ifstream queue(dir + "/data/TARVELON_DATA_QUEUE_");
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string saved((std::istreambuf_iterator<char>(queue)),
                            std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("ads_init"), std::string::npos);

    // A network that never fills still lets the game run; its settings come from the file.
    const std::string network = WriteFile("network.json", R"({"readySeconds": 50})");
    Result late = Run({"--headless", "--duration", "20", "--data-dir", dir + "/data2",
                       "--ad-network", network, "--summary"});
    ASSERT_EQ(late.code, 0) << late.err;
    EXPECT_EQ(late.summary->at("adsInitialized"), false) << "the network is not ready yet";
    EXPECT_EQ(late.summary->at("adLoadRequests"), 0);
}

TEST_F(RunnerTest, AdsLoadAndTheBannerShowsWhileFailedLoadsBackOff) {
    Result r = Run({"--headless", "--autoplay", "--duration", "120", "--data-dir", dir + "/data",
                    "--seed", "7", "--summary"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary->at("bannerShown"), true);
    EXPECT_GE(r.summary->at("adsLoaded").get<int>(), 3);

    // Nothing fills and every load answers in 1 s: the retries wait, neither stop nor spin.
    const std::string never = WriteFile(
        "never.json", R"({"interstitial": {"fillRate": 0, "loadSecondsMin": 1, "loadSecondsMax": 1},
                         "rewarded": {"fillRate": 0, "loadSecondsMin": 1, "loadSecondsMax": 1},
                         "banner": {"fillRate": 0, "loadSecondsMin": 1, "loadSecondsMax": 1}})");
    Result dry = Run({"--headless", "--autoplay", "--duration", "120", "--data-dir",
                      dir + "/data2", "--seed", "7", "--ad-network", never, "--summary"});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.summary->at("adsLoaded"), 0);
    // Three formats fail after 1 s each time. Retrying at once would give around 120 failures for
    // each format, some 360 in all, while giving up after four tries each would stay at 12. The
    // bounds of 15 and 80 shut out both.
    EXPECT_GE(dry.summary->at("adLoadFailures").get<int>(), 15);
    EXPECT_LE(dry.summary->at("adLoadFailures").get<int>(), 80);
    EXPECT_EQ(dry.summary->at("bannerShown"), false);
}

TEST_F(RunnerTest, InterstitialsFollowTheRemoteCountdownAndTheAdFiguresAreSummed) {
    // The countdown of 30 s fits several times into the 150 s run, so at least one interstitial is
    // due.
    const nlohmann::json file = {
        {"AdConfig",
         R"({"value": {"interstitial": {"showOnLastFoodServed": true, "autoInterstitialCountdown": 30,
                                        "showAutoInterstitialOnCountdownZero": true}}})"}};
    const std::string config = WriteFile("ads.json", file.dump());
    Result r = Run({"--headless", "--autoplay", "--duration", "150", "--data-dir", dir + "/data",
                    "--seed", "7", "--remote-config", config, "--summary"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_GE(r.summary->at("interstitialsShown").get<int>(), 1);
    // Nothing here makes the autopilot watch a rewarded ad, so this asks only that the figure is
    // in the summary.
    EXPECT_GE(r.summary->at("rewardedWatched").get<int>(), 0);
    EXPECT_TRUE(r.summary->at("rewardedGrants").is_object());
    // Every shown ad pays, and so does every banner load.
    EXPECT_GE(r.summary->at("adImpressionsPaid").get<int>(),
              r.summary->at("interstitialsShown").get<int>() +
                  r.summary->at("rewardedWatched").get<int>());
    EXPECT_GT(r.summary->at("adRevenue").get<double>(), 0.0);

    // A fresh folder without the remote document, so the countdown is back at its default, longer
    // than this whole run.
    Result none = Run({"--headless", "--duration", "20", "--data-dir", dir + "/data2",
                       "--seed", "7", "--summary"});
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(none.summary->at("interstitialsShown"), 0) << "the default countdown is 60 s";
    EXPECT_EQ(none.summary->at("rewardedGrants"), nlohmann::json::object());
}

TEST_F(RunnerTest, WithoutRewardedFillAnInterstitialServesTheRewardedRequestWhenAllowed) {
    // With no rewarded ad ever filling, a watched one can be counted only when an interstitial
    // took its place.
    const std::string dry = WriteFile("dry.json", R"({"rewarded": {"fillRate": 0}})");
    const std::string allowed =
        WriteFile("allowed.json", R"({"mendora_rewarded_replacement_no_fill_enabled": "true"})");
    Result on = Run({"--headless", "--autoplay", "--duration", "180", "--data-dir", dir + "/data",
                     "--seed", "7", "--ad-network", dry, "--remote-config", allowed, "--summary"});
    ASSERT_EQ(on.code, 0) << on.err;
    EXPECT_GE(on.summary->at("rewardedReplacements").get<int>(), 1);
    EXPECT_GE(on.summary->at("rewardedWatched").get<int>(), 1);

    // The same network without the remote permission. That nothing is watched here shows the ads
    // watched above were replacements.
    Result off = Run({"--headless", "--autoplay", "--duration", "120", "--data-dir", dir + "/data2",
                      "--seed", "7", "--ad-network", dry, "--summary"});
    ASSERT_EQ(off.code, 0) << off.err;
    EXPECT_EQ(off.summary->at("rewardedReplacements"), 0);
    EXPECT_EQ(off.summary->at("rewardedWatched"), 0);
}

TEST_F(RunnerTest, TheFlagIsGuessedFromTheGeolocationServiceOnlyWhenOneIsGiven) {
    test::LoopbackHttpServer geolocation;
    geolocation.Route("GET", "/json", test::ScriptedResponse::Ok(R"({"country": "United Kingdom"})"));
    std::vector<std::string> args = {"--headless", "--duration", "6",         "--data-dir",
                                     dir + "/data", "--summary", "--seed",    "7"};
    // The server is up but the run isn't told of it, so the flag must be the default and the
    // request count must stay at zero.
    Result fallback = Run(args);
    ASSERT_TRUE(fallback.summary);
    EXPECT_EQ(fallback.summary->at("playerFlag"), "United-States");
    EXPECT_EQ(fallback.summary->at("leaderboardRow"), 0);
    EXPECT_EQ(geolocation.RequestCount(), 0u);

    // The same arguments and data folder with only the service added, so the default flag of the
    // first run must not stop the guess.
    args.push_back("--geolocation-url");
    args.push_back(geolocation.BaseUrl());
    Result guessed = Run(args);
    ASSERT_TRUE(guessed.summary);
    // The service answers with a space in the name and the flag is named with a hyphen, so the
    // country has to be converted before it is matched.
    EXPECT_EQ(guessed.summary->at("playerFlag"), "United-Kingdom");
    EXPECT_EQ(geolocation.RequestCount(), 1u);
}

}  // namespace
