#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/AdapterDoubles.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MetaDataUtils.h"
#include "sdk/events/MonitoringUtils.h"
#include "sdk/events/PlayRecords.h"
#include "sdk/events/QuilloEventUtils.h"
#include "sdk/events/TarvelonRequestQueue.h"
#include "sdk/events/UserStateManager.h"

namespace sdktest {

// An attribution service that only remembers what it was told.
class RecordingAttribution : public NullAttribution {
public:
    std::string AdapterName() const override { return "RecordingAttribution"; }
    void TrackAttributionEvent(const std::string& token) override { tokens.push_back(token); }

    std::vector<std::string> tokens;
};

// The SDK with its send queue and play counters against the signed loopback
// backend; logging on from the first frame (the cached configuration says
// so), so queue log lines can be checked.
class TarvelonEventsFixture : public SdkFixture {
protected:
    using C = TarvelonConstants;
    using json = nlohmann::json;

    void SetUp() override {
        ResetEvents();
        SdkFixture::SetUp();
        backend.Route(C::USER, test::ScriptedResponse::Ok(R"({"user_id":"u-1"})"));
        backend.Route(C::HEALTH_CHECK, test::ScriptedResponse::Ok("{}"));
        backend.Route(C::EVENT_RETRIEVE, test::ScriptedResponse::Ok(R"({"events":[]})"));
        AnswerOpen();
        WriteRaw(C::REMOTE_CONFIG_FILE, LoggingConfig());
    }

    void TearDown() override {
        SdkFixture::TearDown();
        ResetEvents();
    }

    static std::string LoggingConfig() {
        return ConfigText("t", {"tarvelon_logs_enabled"}, {"true"});
    }

    // The open answer, with these members of its internal configuration.
    void AnswerOpen(const json& internalConfig = json::object()) {
        const json answer = {{"user_id", "u-1"},
                             {"remote_config_json", LoggingConfig()},
                             {"internal_config", internalConfig}};
        backend.Route(C::OPEN, test::ScriptedResponse::Ok(answer.dump()));
    }

public:
    static void ResetEvents() {
        MetaDataUtils::ResetForTests();
        MonitoringUtils::ResetForTests();
        QuilloEventUtils::ResetForTests();
        LtvManager::ResetForTests();
        Tarvelon::ResetForTests();
        AttributionTokens::Reset();
    }

protected:
    // A new process on the same data folder.
    void RestartProcess() {
        Restart();
        ResetEvents();
    }

    void StartUntilReady() {
        LoadFirstScene();
        ASSERT_TRUE(StepUntil(SdkReady)) << "the SDK never became ready";
    }

    static TarvelonCore& Core() { return *TarvelonCore::Instance(); }
    static TarvelonRequestQueue& Queue() {
        return dynamic_cast<TarvelonRequestQueue&>(Core().RequestQueue());
    }

    // The records (the transport wrapper's `data`) that reached `path` with
    // this event type ("" for any), in arrival order.
    std::vector<json> RecordsAt(const std::string& path, const std::string& type = "") const {
        std::vector<json> found;
        for (const auto& request : backend.RequestsTo(path)) {
            json record = RecordOf(request);
            if (type.empty() || record.value("type", "") == type) found.push_back(record);
        }
        return found;
    }

    // Steps until `count` requests reached `path` or about `seconds` of frames ran.
    bool StepUntilRequests(const std::string& path, std::size_t count, double seconds = 10.0) {
        return StepUntil([&] { return backend.RequestsTo(path).size() >= count; },
                         static_cast<int>(seconds * 60));
    }

    // A queue entry as the file keeps it.
    static json Entry(const std::string& url, const std::string& data, std::int64_t lastTryTS = 0,
                      int tryCount = 0) {
        return {{"url", url},           {"data", data},
                {"tryCount", tryCount}, {"lastTryTS", lastTryTS},
                {"isOffline", false},   {"statusCode", 0}};
    }

    void WriteQueueFile(const std::vector<json>& entries) const {
        WriteRaw(TarvelonRequestQueue::QUEUE_DATA_FILE, json{{"queue", entries}}.dump());
    }

    std::vector<json> QueueFileEntries() const {
        // This frame's changes are stored at its end; read once they are in.
        if (TarvelonCore::Instance()) Queue().WaitUntilPersisted();
        std::vector<json> entries;
        for (const TarvelonRequest& request : TarvelonRequestQueue::ReadStore())
            entries.push_back(request);
        return entries;
    }
};

// A fresh data folder with empty preferences and a frozen clock, for the
// stores that need no engine.
class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        engine::Preferences::Reload();
        engine::Clock::Set(engine::DateTime(2030, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        TarvelonEventsFixture::ResetEvents();
    }

    void TearDown() override {
        TarvelonEventsFixture::ResetEvents();
        engine::Clock::UseSystem();
        engine::Preferences::Reload();
        engine::Application::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A new process: the stores forget everything but the preferences file.
    static void NewProcess() {
        TarvelonEventsFixture::ResetEvents();
        engine::Preferences::Reload();
    }

    std::string dir;
};

}  // namespace sdktest
