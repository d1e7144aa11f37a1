#include "app/Runner.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/AdNetwork.h"
#include "app/Autopilot.h"
#include "app/BoostSummary.h"
#include "app/GameSummary.h"
#include "app/Options.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HostTime.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/net/WebRequest.h"
#include "presentation/profile/ProfileManager.h"
#include "scenes/Scenes.h"
#include "sdk/RemoteConfig.h"

namespace app {
namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) {
    stopRequested = true;
}

constexpr float kFrameSeconds = 1.0f / 60.0f;

bool PreloadRemoteConfig(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read remote configuration file '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!RemoteConfig::GetInstance().LoadFlatObject(text.str())) {
        error = "remote configuration file '" + path + "' is not a JSON object of key to text";
        return false;
    }
    return true;
}

// The data folder must exist (made now when missing) and take files, or the
// run would lose every save.
bool PrepareDataDir(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!std::filesystem::is_directory(path, ec)) {
        error = "data folder '" + path + "' is not a folder that can be created";
        return false;
    }
    const std::filesystem::path probe = std::filesystem::path(path) / ".restaurant-write-check";
    {
        std::ofstream out(probe);
        if (!out) {
            error = "data folder '" + path + "' is not writable";
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

nlohmann::ordered_json Summary(long long frames, double wallSeconds,
                               const SpeedBoostWatch& boosts) {
    nlohmann::ordered_json s;
    s["gameSeconds"] = engine::Time::time;
    s["frames"] = frames;
    s["wallSeconds"] = wallSeconds;
    s["scene"] = engine::SceneManager::GetActiveScene().buildIndex;
    AddGameSummaryFields(s);
    boosts.AddTo(s);
    return s;
}

}  // namespace

int RunGame(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "restaurant: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    if (options->dataDir) {
        if (!PrepareDataDir(*options->dataDir, error)) {
            std::fprintf(stderr, "restaurant: %s\n", error.c_str());
            return 2;
        }
        engine::Application::SetPersistentDataPath(*options->dataDir);
    }
    // Set on every run, so a run without the flag in the same process has none.
    engine::Clock::SetSystemOffset(
        engine::TimeSpan::FromSeconds(options->clockOffset.value_or(0.0)));
    // A headless frame stands for 1/60 s of the device's life however long
    // the host takes over it, so the device's date moves with the frames.
    if (options->headless) engine::Clock::FollowFrames();
    if (options->remoteConfigFile && !PreloadRemoteConfig(*options->remoteConfigFile, error)) {
        std::fprintf(stderr, "restaurant: %s\n", error.c_str());
        return 2;
    }
    const unsigned seed = options->seed.value_or(std::random_device{}());
    engine::Random::InitState(seed);
    if (!InstallAdNetwork(options->adNetworkFile, seed, error)) {
        std::fprintf(stderr, "restaurant: %s\n", error.c_str());
        return 2;
    }
    if (options->headless) engine::Log::SetMinimumLevel(engine::LogLevel::Warning);

    stopRequested = false;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    scenes::SceneOptions sceneOptions;
    sceneOptions.autoplay = options->autoplay;
    sceneOptions.backend = options->backend;
    sceneOptions.geolocationUrl = options->geolocationUrl;
    scenes::RegisterScenes(sceneOptions);

    const double wallStart = engine::HostTime::Seconds();
    long long frames = 0;
    {
        engine::Engine engine;
        std::optional<Autopilot> autopilot;
        if (options->autoplay) autopilot.emplace();
        SpeedBoostWatch boosts;
        engine::SceneManager::LoadScene(0);
        double nextStatus = options->statusEvery;
        double nextFrame = wallStart;
        const auto wallSoFar = [wallStart] { return engine::HostTime::Seconds() - wallStart; };
        while (!stopRequested) {
            if (options->duration && engine::Time::time >= *options->duration) break;
            // Headless frames outrun the network: while the first scene waits
            // on the backend, or the profile on its country guess, each frame
            // waits for the answer for up to its own 1/60 s, so the device
            // meets the answer when it comes and the bounds on its clock
            // (10 s) span as much of the host's time, on any host.
            const bool sdkWaits = engine::SceneManager::GetActiveScene().buildIndex == 0 &&
                                  engine::WebRequest::InFlight() > 0;
            if (options->headless && (sdkWaits || ProfileManager::IsDetectingCountry()) &&
                engine::MainThread::Pending() == 0)
                engine::MainThread::WaitForWork(kFrameSeconds);
            if (autopilot) autopilot->Tick();
            engine.Step(kFrameSeconds);
            boosts.Observe();
            ++frames;
            if (options->statusEvery > 0 && engine::Time::time >= nextStatus) {
                nextStatus += options->statusEvery;
                std::printf("%s\n", Summary(frames, wallSoFar(), boosts).dump().c_str());
                std::fflush(stdout);
            }
            if (!options->headless || options->framePause > 0) {
                // The interactive runner paces frames to the display; a
                // headless one only as a test of its own repeatability.
                nextFrame += options->headless ? options->framePause : kFrameSeconds;
                engine::HostTime::SleepUntil(nextFrame);
            }
        }
        // Leaving the app: everything saves as on a phone sent to the background.
        engine.SetApplicationFocus(false);
        engine.SetApplicationPause(true);
        engine.Quit();
        if (options->summary)
            std::printf("%s\n", Summary(frames, wallSoFar(), boosts).dump().c_str());
    }
    if (options->headless) engine::Clock::UseSystem();
    return 0;
}

}  // namespace app
