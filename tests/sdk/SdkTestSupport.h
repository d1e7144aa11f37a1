#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HostTime.h"
#include "platform/MainThread.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/render/ColorSpace.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/Reachability.h"
#include "platform/net/WebRequest.h"
#include "sdk/IdfaConsentResult.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkScene.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/adapters/TarvelonConsentPlatformManager.h"
#include "sdk/adapters/TarvelonSupportDesk.h"
#include "sdk/adapters/vendors/VendorSdks.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/TarvelonRequestQueue.h"
#include "sdk/store/SdkStoreReset.h"
#include "sdk/store/TarvelonStorageManager.h"
#include "support/HangDeadline.h"
#include "support/LoopbackHttpServer.h"

namespace sdktest {

inline constexpr const char* kGameId =
    "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";
inline constexpr const char* kSecret =
    "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

inline TarvelonSettings SettingsFor(const std::string& apiRoot) {
    TarvelonSettings settings;
    settings.ids.gameID = kGameId;
    settings.ids.gameSecret = kSecret;
    settings.apiRoot = apiRoot;
    return settings;
}

// A backend on 127.0.0.1 that refuses (401) any request whose Authorization
// is not the HMAC of its raw body with the test secret or whose GameID is
// not the test id, and counts such requests.
class SignedBackend {
public:
    SignedBackend() { server.SetDefault(test::ScriptedResponse::Ok("{}")); }

    // `answer` runs on the server thread for requests that pass the check;
    // a later Route of the same path replaces it.
    void Route(const std::string& path, std::function<test::ScriptedResponse()> answer) {
        std::lock_guard lock(mutex);
        const bool known = answers.count(path) != 0;
        answers[path] = std::move(answer);
        if (known) return;
        server.Route("", path, [this, path](const test::RecordedRequest& request) {
            if (!Signed(request)) {
                ++badSignatures;
                return test::ScriptedResponse::Status(401, "bad signature");
            }
            std::function<test::ScriptedResponse()> current;
            {
                std::lock_guard lock(mutex);
                current = answers[path];
            }
            return current();
        });
    }
    void Route(const std::string& path, test::ScriptedResponse response) {
        Route(path, [response] { return response; });
    }

    static bool Signed(const test::RecordedRequest& request) {
        return request.Header("Authorization") ==
                   engine::Crypto::HmacSha256Hex(kSecret, request.body) &&
               request.Header("GameID") == kGameId;
    }

    std::vector<test::RecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<test::RecordedRequest> found;
        for (const auto& r : server.Requests())
            if (r.path == path) found.push_back(r);
        return found;
    }

    std::mutex mutex;
    std::map<std::string, std::function<test::ScriptedResponse()>> answers;
    test::LoopbackHttpServer server;
    std::atomic<int> badSignatures{0};
};

// The record inside a posted body (the transport wrapper's `data`).
inline nlohmann::json RecordOf(const test::RecordedRequest& request) {
    const nlohmann::json wrapper = nlohmann::json::parse(request.body);
    return nlohmann::json::parse(wrapper.at("data").get<std::string>());
}

// A fresh data folder, a fresh SDK (statics, settings, bridge, store,
// logger) and a running engine per test. Scene 0 is the SDK's first scene,
// scene 1 a marker for the boot scene.
class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sdk-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::MainThread::MarkCurrent();
        engine::MainThread::Drain();
        engine::Application::SetPersistentDataPath(dir);
        engine::Preferences::Reload();
        engine::Clock::UseSystem();
        engine::Reachability::Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        ResetSdk();
        TarvelonSettings::Set(SettingsFor(backend.server.BaseUrl()));
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register(0, "Sdk", [](const engine::Scene&) { AddSdkCoreToScene(); });
        engine::SceneManager::Register(
            1, "Boot", [](const engine::Scene&) { engine::GameObject::Create("BootMarker"); });
        StartEngine();
    }

    void TearDown() override {
        StopEngine();
        ResetSdk();
        engine::SceneManager::ClearRegistry();
        engine::Clock::UseSystem();
        engine::Preferences::Reload();
        engine::Application::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void ResetSdk() {
        TarvelonCore::ResetStaticsForTests();
        TarvelonLog::ResetForTests();
        RemoteConfig::GetInstance().Clear();
        TarvelonAndroid::Reset();
        TarvelonSettings::Reset();
        Tarvelon::ClearReports();
        IdfaConsentResult::GetInstance().Reset();
        engine::Resources::Clear();
        engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Gamma);
        VendorSdks::Reset();
        TarvelonConsentPlatformManager::ResetForTests();
        TarvelonSupportDesk::ResetForTests();
        ResetSdkStoreForTests();
    }

    void StartEngine() { engine_.emplace(); }

    // Ends the run as a killed app would: no focus change, objects freed.
    void StopEngine() {
        engine_.reset();
        TarvelonCore::ResetStaticsForTests();
        engine::MainThread::Drain();
    }

    // A second start of the app on the same data folder.
    void Restart() {
        StopEngine();
        TarvelonLog::ResetForTests();
        RemoteConfig::GetInstance().Clear();
        TarvelonAndroid::Reset();
        Tarvelon::ClearReports();
        TarvelonStorageManager::ResetForTests();
        engine::Preferences::Reload();
        StartEngine();
    }

    engine::Engine& Engine() { return *engine_; }

    void LoadFirstScene() { engine::SceneManager::LoadScene(0); }

    // Steps frames of 1/60 s until `done` holds (true). While requests are on
    // the wire it waits for their answers instead of spinning. A loaded host
    // answers late, so `minFrames` is no limit: false only once those have
    // passed and so has a deadline of the host's time that only a hang reaches.
    bool StepUntil(const std::function<bool()>& done, int minFrames = 2000) {
        const double hangAt = engine::HostTime::Seconds() + test::kHangSeconds;
        for (int i = 0; i < minFrames || engine::HostTime::Seconds() < hangAt; ++i) {
            if (done()) return true;
            SettleQueueFile();
            if (engine::WebRequest::InFlight() > 0 && engine::MainThread::Pending() == 0)
                engine::MainThread::WaitForWork(2.0);
            engine_->Step(1.0f / 60.0f);
        }
        return done();
    }

    // Steps until every loopback request has come back and been handled: an
    // answer crosses the loopback on its own time, and a loaded machine can
    // take longer than the frames a test steps next.
    bool SettleLoopback() {
        return StepUntil([] {
            return engine::WebRequest::InFlight() == 0 && engine::MainThread::Pending() == 0;
        });
    }

    void StepSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            SettleQueueFile();
            engine_->Step(1.0f / 60.0f);
        }
    }

    // Posts wait for the queue file's writer thread; frames stepped faster
    // than a disk writes would otherwise starve them.
    static void SettleQueueFile() {
        if (TarvelonCore* core = TarvelonCore::Instance())
            if (auto* queue = dynamic_cast<TarvelonRequestQueue*>(&core->RequestQueue()))
                queue->WaitUntilPersisted();
    }

    static bool SdkReady() {
        TarvelonCore* core = TarvelonCore::Instance();
        return core != nullptr && core->sdkIsReady;
    }

    static int ActiveBuildIndex() { return engine::SceneManager::GetActiveScene().buildIndex; }

    std::optional<std::string> ReadRaw(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteRaw(const std::string& name, const std::string& text) const {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The recorded reports of one event type.
    static std::vector<Tarvelon::Report> ReportsOf(const std::string& type) {
        std::vector<Tarvelon::Report> found;
        for (const auto& report : Tarvelon::Reports())
            if (report.type == type) found.push_back(report);
        return found;
    }

    SignedBackend backend;
    std::string dir;

private:
    std::optional<engine::Engine> engine_;
};

// A configuration document with the given keys and values.
inline std::string ConfigText(const std::string& tag, const std::vector<std::string>& keys,
                              const std::vector<std::string>& values) {
    return nlohmann::json{{"tag", tag}, {"data", {{"keys", keys}, {"values", values}}}}.dump();
}

}  // namespace sdktest
