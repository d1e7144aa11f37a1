/*
 * Drives the SDK core through whole start-ups in a stepped engine against a scripted local
 * backend, then checks what reached memory, disk, reports and the wire. A test seeds raw files and
 * routes the open answer first, then loads the first scene and steps frames until the SDK is
 * ready, because those frames read the files and send the request. Some tests go on to move the
 * clock, the focus or the reachability of the running core. Tests that repeat the start-up for
 * several cases end each pass with Restart, so the core must be fetched again in each pass.
 */
#include "sdk/TarvelonCore.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonUI.h"
#include "sdk/Utils.h"
#include "sdk/requests/JsonFields.h"

namespace sdktest {
namespace {

using C = TarvelonConstants;
using nlohmann::json;

// Builds the body of an open answer. The configuration goes in as a string that itself holds JSON,
// so dump escapes it. Top-level keys in extra replace the ones set here: passing a hash of h-77
// drops hash-1.
std::string OpenAnswer(const std::string& userId, const std::string& config,
                       const json& extra = json::object()) {
    json answer = {{"user_id", userId}, {"remote_config_json", config}, {"hash", "hash-1"}};
    answer.update(extra);
    return answer.dump();
}

// Returns the first match. A missing key fails the test without stopping it and yields 0, which
// differs from both values the callers expect, 1 and -1. The report's parameters are dereferenced
// unchecked, so the report must carry some.
int IntParam(const Tarvelon::Report& report, const std::string& key) {
    for (const auto& [k, v] : report.parameters->intVals)
        if (k == key) return v;
    ADD_FAILURE() << "no int parameter " << key;
    return 0;
}

class TarvelonCoreTest : public SdkFixture {
protected:
    // Gives the user and health-check endpoints working answers, so that a test has to script just
    // the open answer. A test may route either endpoint again before it starts the SDK.
    void SetUp() override {
        SdkFixture::SetUp();
        backend.Route(C::USER, test::ScriptedResponse::Ok(R"({"user_id":"new-user"})"));
        backend.Route(C::HEALTH_CHECK, test::ScriptedResponse::Ok("{}"));
    }

    // Call this before the scene is loaded, since the open request goes out during start-up.
    // Calling it again with another answer serves the next case of a loop.
    void AnswerOpen(test::ScriptedResponse response) { backend.Route(C::OPEN, response); }

    // Loads the first scene and runs until the SDK is ready.
    void StartUntilReady() {
        // A failed ASSERT inside a helper returns from the helper alone; the calling test carries
        // on with its next line.
        LoadFirstScene();
        ASSERT_TRUE(StepUntil(SdkReady)) << "the SDK never became ready";
    }

    // A backend that is not there: its port is closed.
    void UseClosedBackend() {
        // The settings keep pointing at the address the server had, so requests fail at the
        // connection and not with an HTTP status.
        backend.server.Stop();
        TarvelonSettings::Set(SettingsFor(backend.server.BaseUrl()));
    }

    // The error lines that report a failed open.
    static std::vector<std::string> OpenFailureLines(const engine::LogCapture& log) {
        // Both the level and the text must match, so the same words logged at a lower level do not
        // count. The lines keep their order in the log.
        std::vector<std::string> found;
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Error &&
                line.text.find("Open request failed") != std::string::npos)
                found.push_back(line.text);
        return found;
    }

    // Also checks that the open was reported exactly once. The flag is 1 when the open succeeded,
    // from the network or through a 204 with a cached answer, and -1 when it failed. Without a
    // report it returns 0, because front on an empty vector is undefined.
    int OpenRequestFlag() {
        const auto reports = ReportsOf("open_request");
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? 0 : IntParam(reports.front(), "is_using_remote_config");
    }
};

TEST_F(TarvelonCoreTest, SuccessfulOpenCachesConfigurationAndUser) {
    // Keys and values are parallel lists, paired by position. The first value is JSON text itself
    // and has to come back as the same string, not as a parsed object.
    const std::string config =
        ConfigText("whales", {"levelOptions", "ad_free_days"}, {R"({"value":[1,2]})", "3"});
    AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u-42", config)));
    StartUntilReady();

    RemoteConfig& store = RemoteConfig::GetInstance();
    EXPECT_EQ(store.Get("levelOptions", ""), R"({"value":[1,2]})");
    // The value was sent as the text "3" and is read as a number. The default passed here is 1, so
    // a missing or unreadable entry would show.
    EXPECT_EQ(store.GetInt("ad_free_days", 1), 3);
    EXPECT_EQ(store.GetTag(), "whales");
    EXPECT_TRUE(store.IsFirstOpen());
    // A good open leaves three things on disk: the configuration text unchanged, the user id, and
    // the answer as a whole. The next start works from these when the backend cannot be reached.
    EXPECT_EQ(ReadRaw(C::REMOTE_CONFIG_FILE), config);
    EXPECT_EQ(ReadRaw(C::USER_DB_ID), "u-42");
    // A missing file becomes an empty text, which fails the ASSERT below before the result is
    // dereferenced.
    const auto cached = OpenResponse::Parse(ReadRaw(C::CACHED_OPEN_RESPONSE).value_or(""), "T");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->user_id, "u-42");
    EXPECT_EQ(cached->hash, "hash-1");

    TarvelonCore* core = TarvelonCore::Instance();
    EXPECT_EQ(core->userId, "u-42");
    EXPECT_TRUE(core->openRequestSucceded);
    EXPECT_EQ(OpenRequestFlag(), 1);
    EXPECT_TRUE(backend.RequestsTo(C::USER).empty()) << "no new user after a good open";

    // The open request is the wrapped OpenData of this session.
    const auto opens = backend.RequestsTo(C::OPEN);
    ASSERT_EQ(opens.size(), 1u);
    // The body has two layers. The session id and the offline flag sit in the outer object, while
    // RecordOf returns the inner record with the device and session fields.
    const json wrapper = json::parse(opens[0].body);
    EXPECT_EQ(wrapper.at("current_session_id"), core->GetCurrentSession().start_time);
    EXPECT_EQ(wrapper.at("is_offline"), false);
    const json record = RecordOf(opens[0]);
    EXPECT_EQ(record.at("platform"), "android");
    EXPECT_EQ(record.at("session_id"), core->GetCurrentSession().start_time);
    EXPECT_EQ(record.at("idfv"), core->idfv);
    EXPECT_TRUE(record.at("hash").is_null()) << "no cache yet, so no hash";
    EXPECT_EQ(opens[0].method, "POST");
    EXPECT_EQ(backend.badSignatures, 0);
}

TEST_F(TarvelonCoreTest, NoContentAnswerUsesTheCachedResponse) {
    const std::string config = ConfigText("cached", {"levelOptions"}, {"cached-value"});
    WriteRaw(C::REMOTE_CONFIG_FILE, config);
    // The hash differs from OpenAnswer's usual hash-1, so finding h-77 in the request below proves
    // that it was taken from this cached file.
    WriteRaw(C::CACHED_OPEN_RESPONSE, OpenAnswer("cached-user", config, {{"hash", "h-77"}}));
    AnswerOpen(test::ScriptedResponse::Status(204));
    StartUntilReady();

    TarvelonCore* core = TarvelonCore::Instance();
    // A 204 has no body, so the user and the configuration must come from the cache, yet it counts
    // as a successful open: the hashed report appears, the fallback report does not, and the flag
    // is 1. Without a cache the same status is a failure.
    EXPECT_TRUE(core->openRequestSucceded);
    EXPECT_EQ(core->userId, "cached-user");
    EXPECT_EQ(ReportsOf("hashed_open_response").size(), 1u);
    EXPECT_TRUE(ReportsOf("fallback_open_response").empty());
    EXPECT_EQ(OpenRequestFlag(), 1);
    EXPECT_EQ(RemoteConfig::GetInstance().Get("levelOptions", ""), "cached-value");
    EXPECT_FALSE(RemoteConfig::GetInstance().IsFirstOpen());
    const auto opens = backend.RequestsTo(C::OPEN);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(RecordOf(opens[0]).at("hash"), "h-77");
    EXPECT_EQ(backend.badSignatures, 0);
}

// Without a backend the SDK still becomes ready, flags the open as not
// remote, and the boot scene loads once the minimum time has passed.
TEST_F(TarvelonCoreTest, WithoutBackendFallsBackAndStillLoadsTheBootScene) {
    // An empty expectedUser belongs to the first run, where no id is stored and the closed backend
    // cannot issue one.
    struct Case {
        const char* name;
        bool cached;
        const char* expectedUser;
    };
    for (const Case c : {Case{"first run", false, ""}, Case{"cached answer", true, "old-user"}}) {
        SCOPED_TRACE(c.name);
        // The files are written before the scene loads, as a finished earlier run would have left
        // them. The configuration file is what makes this start count as a later one.
        if (c.cached) {
            const std::string config = ConfigText("t", {"k"}, {"cached"});
            WriteRaw(C::REMOTE_CONFIG_FILE, config);
            WriteRaw(C::USER_DB_ID, "old-user");
            WriteRaw(C::CACHED_OPEN_RESPONSE, OpenAnswer("old-user", config));
        }
        UseClosedBackend();
        LoadFirstScene();
        ASSERT_TRUE(StepUntil(SdkReady));

        TarvelonCore* core = TarvelonCore::Instance();
        EXPECT_FALSE(core->openRequestSucceded);
        EXPECT_EQ(OpenRequestFlag(), -1);
        // The fallback report tells that a cached answer was used. A first run has none to fall
        // back on, so it sends no such report although its open failed too.
        EXPECT_EQ(ReportsOf("fallback_open_response").size(), c.cached ? 1u : 0u);
        // Neither case supplies an internal_config, so both end up with the default interval of
        // 300 s.
        EXPECT_EQ(core->openResponse.internal_config.focus_interval, 300.0f);
        EXPECT_EQ(core->userId, c.expectedUser);
        EXPECT_EQ(RemoteConfig::GetInstance().IsFirstOpen(), !c.cached);
        // The first-open times are recorded even though the backend never answered, and the file
        // holds the same number as the core.
        if (!c.cached) {
            for (const char* file : {C::FIRST_OPEN_TS, C::FIRST_OPEN_TIME, C::INSTALL_TIME_FOR_CV})
                EXPECT_TRUE(ReadRaw(file).has_value()) << file;
            EXPECT_EQ(ReadRaw(C::FIRST_OPEN_TIME), std::to_string(core->installTime));
        }

        // The loader started at engine time 0; the boot scene waits for 2.5 s.
        while (engine::Time::time < 2.4) Engine().Step(1.0f / 60.0f);
        // Frames are 1/60 s long, so the loop stops at about 2.4 s, still short of 2.5 s; the next
        // 0.2 s lead to about 2.6 s. This works only if the SDK became ready before the 2.5 s were
        // up.
        EXPECT_EQ(ActiveBuildIndex(), 0);
        StepSeconds(0.2);
        EXPECT_EQ(ActiveBuildIndex(), 1);
        EXPECT_NE(engine::GameObject::Find("BootMarker"), nullptr);
        // The scene change destroys the loader object but must leave the core alive, as the core
        // serves the scenes that follow.
        EXPECT_NE(TarvelonCore::Instance(), nullptr) << "the core survives the scene load";
        EXPECT_EQ(engine::GameObject::Find("loader"), nullptr);

        // The first run's files, such as its first-open times, must not reach the cached case. The
        // directory is emptied after the restart and the preferences are reloaded last, so that
        // values held in memory do not outlive their files. Removal errors go into the error code
        // and are not thrown.
        Restart();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(entry.path(), ignored);
        engine::Preferences::Reload();
    }
}

TEST_F(TarvelonCoreTest, SecondStartReadsTheCache) {
    const std::string config =
        ConfigText("t", {"levelOptions", "tarvelon_logs_enabled"}, {"from-first-run", "true"});
    AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u-1", config)));
    StartUntilReady();
    // Copied before the restart, because the core it is read from does not live on into the second
    // start.
    const std::int64_t installTime = TarvelonCore::Instance()->installTime;
    ASSERT_GT(installTime, 0);

    Restart();
    UseClosedBackend();
    LoadFirstScene();
    // The cached configuration is in force before any answer: first frame.
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(RemoteConfig::GetInstance().Get("levelOptions", ""), "from-first-run");
    EXPECT_FALSE(RemoteConfig::GetInstance().IsFirstOpen());
    EXPECT_TRUE(TarvelonLog::IsLoggingEnabled()) << "log level comes from the cached config";
    ASSERT_TRUE(StepUntil(SdkReady));
    TarvelonCore* core = TarvelonCore::Instance();
    // The install time is read back from its file and not taken anew, so it stays the same across
    // starts.
    EXPECT_EQ(core->installTime, installTime);
    EXPECT_EQ(ReportsOf("fallback_open_response").size(), 1u);
    EXPECT_EQ(RemoteConfig::GetInstance().Get("levelOptions", ""), "from-first-run");
    // A failed open leaves the stored configuration as it was.
    EXPECT_EQ(ReadRaw(C::REMOTE_CONFIG_FILE), config);
}

TEST_F(TarvelonCoreTest, ExistingFirstOpenTimeIsNeverOverwritten) {
    // A first run cut short left its first-open times but no configuration.
    WriteRaw(C::FIRST_OPEN_TIME, "1000");
    WriteRaw(C::FIRST_OPEN_TS, "2000");
    WriteRaw(C::INSTALL_TIME_FOR_CV, "2020-01-02T03:04:05.0000000Z");
    AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", ConfigText("t", {}, {}))));
    StartUntilReady();

    TarvelonCore* core = TarvelonCore::Instance();
    // The first-open state follows from the missing configuration file and not from the missing
    // times, so this start takes the first-run path with the time files already present. Those
    // values must then be read, not replaced by the current time.
    EXPECT_TRUE(RemoteConfig::GetInstance().IsFirstOpen());
    EXPECT_EQ(core->installTime, 1000);
    EXPECT_EQ(core->firstOpenTimeStamp, 2000);
    EXPECT_EQ(core->installTimeForCv.Year(), 2020);
    EXPECT_EQ(ReadRaw(C::FIRST_OPEN_TIME), "1000");
    EXPECT_EQ(ReadRaw(C::FIRST_OPEN_TS), "2000");
    EXPECT_EQ(ReadRaw(C::INSTALL_TIME_FOR_CV), "2020-01-02T03:04:05.0000000Z");
}

// The bounds are in milliseconds: 253402300800000 is the first instant of the year 10000, and
// -62135596800001 lies one millisecond before the year 1. The other two are the ends of the signed
// 64-bit range, where any further arithmetic could overflow.
TEST_F(TarvelonCoreTest, StoredFirstOpenTimesOutsideAnyRealDateReadAsAbsent) {
    const struct {
        const char* stored;
        bool firstRun;
    } cases[] = {
        {"-9223372036854775808", false}, {"9223372036854775807", false},
        {"253402300800000", false},      {"-62135596800001", false},
        {"-9223372036854775808", true},  {"9223372036854775807", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.firstRun ? " first run" : " later run"));
        // The configuration file alone decides between the two paths; the damaged times are
        // written either way.
        if (!c.firstRun) WriteRaw(C::REMOTE_CONFIG_FILE, ConfigText("t", {}, {}));
        WriteRaw(C::FIRST_OPEN_TIME, c.stored);
        WriteRaw(C::FIRST_OPEN_TS, c.stored);
        AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", ConfigText("t", {}, {}))));
        // The level is raised before the start, since the lines checked below are logged while the
        // stored times are being read.
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        engine::LogCapture log;
        StartUntilReady();
        TarvelonCore* core = TarvelonCore::Instance();
        EXPECT_TRUE(log.Contains("File 'FIRST_OPEN_TS' holds " + std::string(c.stored) +
                                 ", outside any real date; treated as absent"));
        EXPECT_TRUE(log.Contains("File '" + std::string(C::FIRST_OPEN_TIME) + "' holds " +
                                 std::string(c.stored)));
        if (c.firstRun) {
            // Absent on a first run: written afresh.
            EXPECT_GT(core->firstOpenTimeStamp, 0);
            EXPECT_LE(core->firstOpenTimeStamp, Utils::Timestamp());
            EXPECT_EQ(ReadRaw(C::FIRST_OPEN_TS), std::to_string(core->firstOpenTimeStamp));
            EXPECT_EQ(ReadRaw(C::FIRST_OPEN_TIME), std::to_string(core->installTime));
        } else {
            // On a later run the real first-open time is unknown, so both times read as 0 and the
            // current time is not put in their place.
            EXPECT_EQ(core->firstOpenTimeStamp, 0);
            EXPECT_EQ(core->installTime, 0);
        }
        Restart();
        // The successful open of this pass stored a configuration. Left in place, it would turn a
        // following first-run case into a later run.
        std::filesystem::remove(dir + "/" + C::REMOTE_CONFIG_FILE);
    }
}

TEST_F(TarvelonCoreTest, TheTimeSpentStopsAtTheLimitAtFocusLoss) {
    // The stored total is already the 64-bit maximum, so adding the 30 s played, 30000 ms, would
    // overflow. The total must stay at the maximum in the file and in memory after the focus
    // returns.
    const std::string max = std::to_string(std::numeric_limits<std::int64_t>::max());
    WriteRaw(C::TimeSpend, max);
    AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", ConfigText("t", {}, {}))));
    StartUntilReady();
    engine::Clock::Advance(30.0);
    Engine().SetApplicationFocus(false);
    EXPECT_EQ(ReadRaw(C::TimeSpend), max);
    Engine().SetApplicationFocus(true);
    EXPECT_EQ(TarvelonCore::Instance()->timeSpend, std::numeric_limits<std::int64_t>::max());
}

TEST_F(TarvelonCoreTest, NewUserIdIsKeptInMemoryAndOnDisk) {
    // The failed open brings no user id, which is what makes the core ask for a new user.
    AnswerOpen(test::ScriptedResponse::Status(500, "down"));
    StartUntilReady();
    TarvelonCore* core = TarvelonCore::Instance();
    // Being ready does not wait for the user id, so more frames may be needed before it arrives.
    ASSERT_TRUE(StepUntil([core] { return core->userId == "new-user"; }));
    EXPECT_EQ(ReadRaw(C::USER_DB_ID), "new-user");
    EXPECT_EQ(OpenRequestFlag(), -1);
    const auto users = backend.RequestsTo(C::USER);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(RecordOf(users[0]).contains("tc_string"));
    EXPECT_EQ(backend.badSignatures, 0);

    bool ensured = false;
    // The callback has to run inside this call: the flag is checked with no frame in between. The
    // request count stays at 1, so a known id costs no second request.
    core->EnsureUser([&] { ensured = true; }, nullptr);
    EXPECT_TRUE(ensured) << "a known user is answered at once";
    EXPECT_EQ(backend.RequestsTo(C::USER).size(), 1u);
}

TEST_F(TarvelonCoreTest, ConfigurationPayloadsAreAppliedAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::string answerConfig;
        std::vector<std::pair<std::string, std::optional<std::string>>> expected;
        bool fileKeepsCache;
    };
    const std::string cachedConfig = ConfigText("t", {"a", "z"}, {"cached-a", "cached-z"});
    // Keys and values pair up by index: a gets 1 and b gets 2, while c has no value and stays
    // absent. The key z is not in the answer and keeps its cached value, so an answer is merged
    // into the cache and does not replace it. A text that does not parse changes nothing.
    const std::vector<Case> cases = {
        {"values shorter than keys",
         ConfigText("t", {"a", "b", "c"}, {"1", "2"}),
         {{"a", "1"}, {"b", "2"}, {"c", std::nullopt}, {"z", "cached-z"}},
         false},
        {"unparsable configuration", "{not json", {{"a", "cached-a"}, {"z", "cached-z"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, because an applied answer overwrites this file with its own
        // text.
        WriteRaw(C::REMOTE_CONFIG_FILE, cachedConfig);
        AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", c.answerConfig)));
        StartUntilReady();
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(RemoteConfig::GetInstance().Get(key), value) << key;
        // The short configuration is stored exactly as it was sent, so a later start reads the
        // same text. The unparsable one must not displace a good cached file.
        EXPECT_EQ(ReadRaw(C::REMOTE_CONFIG_FILE), c.fileKeepsCache ? cachedConfig : c.answerConfig);
        Restart();
    }
}

TEST_F(TarvelonCoreTest, OpenAnswerSlowerThanTheBoundIsNotAwaited) {
    AnswerOpen(test::ScriptedResponse::NeverAnswer());
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    engine::LogCapture log;
    LoadFirstScene();
    // 10 s of engine time pass without the answer. The failed side downloads
    // come back through the main thread on their own time, later than any
    // frame count on a loaded machine: past the bound, a frame waits for
    // them, and only a hang ends the wait.
    const double hangAt = engine::HostTime::Seconds() + test::kHangSeconds;
    // The limit is host time, not engine time: each step adds 1/60 s of engine time however long
    // it really takes, so about 600 quick steps reach the 10 s bound.
    while (!SdkReady() && engine::HostTime::Seconds() < hangAt) {
        if (engine::Time::time > TarvelonCore::OPEN_REQUEST_TIMEOUT &&
            engine::MainThread::Pending() == 0)
            engine::MainThread::WaitForWork(0.05);
        Engine().Step(1.0f / 60.0f);
    }
    ASSERT_TRUE(SdkReady());
    // Becoming ready earlier would mean that the open was given up before its bound.
    EXPECT_GE(engine::Time::time, TarvelonCore::OPEN_REQUEST_TIMEOUT);
    EXPECT_EQ(OpenRequestFlag(), -1);
    EXPECT_EQ(OpenFailureLines(log), std::vector<std::string>{
                                         "<OPEN REQUEST> Open request failed: timed out after 10 s"});
}

// Whatever makes an open fail, one error line says why, and start-up goes on
// with the default response as for any failed open.
TEST_F(TarvelonCoreTest, FailedOpenIsLoggedAsAnErrorWithItsReason) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        const char* reason;
    };
    using R = test::ScriptedResponse;
    // The brackets balance, so the text is valid JSON. With the object around it the nesting is
    // 101 levels, and the refusal comes from the depth limit of 64 and not from the syntax.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // Each reason is a part of the expected line that tells this failure from the others, whether
    // it comes from the transport, the status, the parser or the checks on the parsed answer.
    const std::vector<Case> cases = {
        {"not JSON", R::Ok("<html>oops"), "parse_error"},
        {"truncated", R::TruncatedBody(OpenAnswer("u", "")), "Request Error ("},
        {"empty", R::Ok(""), "answered 200 without a body"},
        {"an array", R::Ok("[1, 2]"), "open response is not an object"},
        {"wrong types", R::Ok(R"({"user_id": 5})"), "type_error"},
        {"too deeply nested", R::Ok("{\"x\": " + deep + "}"), "nests deeper than 64 levels"},
        {"server error", R::Status(500, "down"), "Request Error (Protocol): HTTP/1.1 500"},
        {"no content and no cache", R::Status(204), "answered 204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerOpen(c.answer);
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        engine::LogCapture log;
        StartUntilReady();
        const std::vector<std::string> lines = OpenFailureLines(log);
        // Stops here when the count is wrong, since the next line reads the first element.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_FALSE(TarvelonCore::Instance()->openRequestSucceded);
        EXPECT_EQ(OpenRequestFlag(), -1);

        // The next case starts without the cache this one wrote.
        Restart();
        std::error_code ignored;
        // The 204 case depends on the empty directory: with a cached answer left over, that status
        // would count as a good open.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(entry.path(), ignored);
        engine::Preferences::Reload();
        // OpenRequestFlag expects exactly one open report, so none may carry over from the pass
        // before.
        Tarvelon::ClearReports();
    }
}

// A failed open's body is in its line, shortened.
TEST_F(TarvelonCoreTest, UnreadableOpenAnswerIsLoggedWithTheStartOfItsBody) {
    AnswerOpen(test::ScriptedResponse::Ok("<html>" + std::string(4000, 'x')));
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    engine::LogCapture log;
    StartUntilReady();
    const std::vector<std::string> lines = OpenFailureLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("body: <html>xxx"), std::string::npos) << lines[0];
    // The body has 4006 characters, so a line below 1000 proves that it was cut, while the check
    // above proves that its start was kept.
    EXPECT_LT(lines[0].size(), 1000u);
}

// Focus loss ends the session record; coming back after more than
// focus_interval (wall-clock time away) starts a new counted session.
TEST_F(TarvelonCoreTest, FocusLossLongerThanTheIntervalCountsANewSession) {
    struct Case {
        const char* name;
        json internalConfig;
        double awaySeconds;
        bool newSession;
    };
    const std::vector<Case> cases = {
        {"short break", json::object(), 10, false},
        {"past the default 300 s", json::object(), 301, true},
        {"past a remote interval", {{"focus_interval", 5}}, 6, true},
        {"within a remote interval", {{"focus_interval", 5}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed clock gives each case the same start and makes the times below exact, since they
        // move by the amounts the test advances.
        engine::Clock::Set(engine::DateTime(2030, 5, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        // The time played adds up across runs through this file. Without the removal the second
        // case would find 60000 and not 30000.
        std::filesystem::remove(dir + "/" + C::TimeSpend);
        AnswerOpen(test::ScriptedResponse::Ok(
            OpenAnswer("u", ConfigText("t", {}, {}), {{"internal_config", c.internalConfig}})));
        StartUntilReady();
        TarvelonCore* core = TarvelonCore::Instance();
        // A queue that keeps what it is given, to read what focus loss queues.
        auto held = std::make_unique<HeldRequestQueue>();
        // The reference is taken before the move, because held is null afterwards. The core owns
        // the queue from then on, so the reference must not be used once the core is gone.
        HeldRequestQueue& queue = *held;
        core->SetRequestQueue(std::move(held));
        const int sessionsBefore = core->PlayCounters().TotalSessionCount();
        const std::int64_t realSessionBefore = core->realSessionId;
        const std::int64_t sessionStart = core->GetCurrentSession().start_time;
        // Makes sure that the 0 expected after a long break is a real reset and not a value that
        // was 0 all along.
        EXPECT_GT(core->eventOrder, 0);

        engine::Clock::Advance(30.0);  // played for 30 s
        Engine().SetApplicationFocus(false);
        EXPECT_FALSE(core->processQueues);
        EXPECT_EQ(ReadRaw(C::TimeSpend), "30000");
        // Focus loss queues the session record and then the monitoring record, so the session is
        // the last but one. The size is unsigned, and subtracting 2 from a shorter queue would
        // wrap to a huge index.
        ASSERT_GE(queue.held.size(), 2u);
        const json session = json::parse(queue.held[queue.held.size() - 2].data);
        EXPECT_EQ(queue.held[queue.held.size() - 2].url, backend.server.Url(C::SESSION));
        EXPECT_EQ(session.at("start_time"), sessionStart);
        EXPECT_EQ(session.at("end_time"), sessionStart + 30000);
        EXPECT_EQ(queue.held.back().url, backend.server.Url(C::MONITORING));

        engine::Clock::Advance(c.awaySeconds);  // no frames run while away
        Engine().SetApplicationFocus(true);
        EXPECT_TRUE(core->processQueues);
        // Only the 30 s played are counted; the time away adds nothing.
        EXPECT_EQ(core->timeSpend, 30000);
        EXPECT_NE(core->GetCurrentSession().start_time, sessionStart) << "a new session record";
        // Each return opens a new session record, but the counter moves only past the interval:
        // 301 s against 300 and 6 s against 5 count, while 10 s against 300 and 4 s against 5 do
        // not.
        EXPECT_EQ(core->PlayCounters().TotalSessionCount(),
                  sessionsBefore + (c.newSession ? 1 : 0));
        if (c.newSession) {
            EXPECT_EQ(core->eventOrder, 0);
            // A counted session takes the new record's start time as its id. After a short break
            // the old id stays, which ties the two records to one session.
            EXPECT_EQ(core->realSessionId, core->GetCurrentSession().start_time);
        } else {
            EXPECT_EQ(core->realSessionId, realSessionBefore);
        }
        Restart();
    }
}

TEST_F(TarvelonCoreTest, SecondCoreDestroysItself) {
    AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", ConfigText("t", {}, {}))));
    StartUntilReady();
    TarvelonCore* first = TarvelonCore::Instance();
    engine::GameObject* second = engine::GameObject::Create("SecondCore");
    second->AddComponent<TarvelonCore>();
    // The engine reference turns false once its object is destroyed, whereas the raw pointer would
    // dangle. It is taken before the step in which the copy removes itself.
    engine::Ref<engine::GameObject> secondRef(second);
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(TarvelonCore::Instance(), first);
    EXPECT_FALSE(secondRef) << "the copy is gone";
    EXPECT_TRUE(first->sdkIsReady);
}

TEST_F(TarvelonCoreTest, HealthCheckSwitchesTheCircuitBreaker) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        bool breaker;
        // An answer that brings no period leaves 300; the healthy one sets its own 60.
        int period;
    };
    const std::vector<Case> cases = {
        {"healthy", test::ScriptedResponse::Ok(R"({"retry_period":60,"retry_count":2})"), false,
         60},
        {"error status", test::ScriptedResponse::Status(503, "busy"), true, 300},
        {"no content", test::ScriptedResponse::Status(204), true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", ConfigText("t", {}, {}))));
        backend.Route(C::HEALTH_CHECK, c.answer);
        StartUntilReady();
        TarvelonCore* core = TarvelonCore::Instance();
        // The breaker starts on the opposite value, so the wait below can end only after a health
        // check has really switched it.
        core->circuitBreakerEnabled = !c.breaker;
        const std::size_t before = backend.RequestsTo(C::HEALTH_CHECK).size();
        // A new request alone is not enough, as it reaches the backend before the core has handled
        // the answer. The breaker alone would not show that a check was sent.
        ASSERT_TRUE(StepUntil(
            [&] {
                return backend.RequestsTo(C::HEALTH_CHECK).size() > before &&
                       core->circuitBreakerEnabled == c.breaker;
            },
            400));
        EXPECT_EQ(core->healthCheckRetryPeriod, c.period);
        Restart();
    }
    EXPECT_EQ(backend.badSignatures, 0);
}

// With logging on, a whole start-up's log lines carry neither the secret nor
// any signature that went over the wire.
TEST_F(TarvelonCoreTest, LogsNeverCarryTheSecretOrASignature) {
    // The cached configuration turns logging on from the first frame, and the answer repeats the
    // setting so that applying it does not turn logging off.
    WriteRaw(C::REMOTE_CONFIG_FILE, ConfigText("t", {"tarvelon_logs_enabled"}, {"true"}));
    const std::string longValue(5000, 'x');
    AnswerOpen(test::ScriptedResponse::Ok(
        OpenAnswer("u", ConfigText("t", {"tarvelon_logs_enabled", "big"}, {"true", longValue}))));
    engine::LogCapture log;
    StartUntilReady();
    StepSeconds(1.5);  // the health check too
    // Without these two checks the test could pass on a log that holds nothing at all.
    ASSERT_TRUE(TarvelonLog::IsLoggingEnabled());
    ASSERT_TRUE(log.Contains("<WEB_REQUEST> URL: "));
    for (const auto& request : backend.server.Requests()) {
        const std::string signature = request.Header("Authorization");
        // An empty text is contained in every line, so a request without a signature has to stop
        // the test here.
        ASSERT_FALSE(signature.empty());
        EXPECT_FALSE(log.Contains(signature)) << request.path;
    }
    // The long value alone has 5000 characters, so the limit of 3000 below shows that bodies are
    // cut in the log, while the store keeps the value whole.
    EXPECT_FALSE(log.Contains(kSecret));
    for (const auto& line : log.Lines())
        EXPECT_LT(line.text.size(), 3000u) << "a long body was logged whole";
    EXPECT_EQ(RemoteConfig::GetInstance().Get("big", ""), longValue) << "but stored whole";
}

TEST_F(TarvelonCoreTest, AdFreePeriodCountsWholeDaysSinceInstall) {
    struct Case {
        double daysAgo;
        std::string adFreeDays;
        std::int64_t days;
        bool adFree;
    };
    AnswerOpen(test::ScriptedResponse::Ok(OpenAnswer("u", ConfigText("t", {}, {}))));
    StartUntilReady();
    TarvelonCore* core = TarvelonCore::Instance();
    // The order matters: an empty adFreeDays leaves the store untouched, so the first two cases
    // must run before 3 is set. They show a default of one day: half a day is still free, a full
    // day is not.
    for (const Case& c : {Case{0.5, "", 0, true}, Case{1.0, "", 1, false}, Case{2.9, "3", 2, true},
                          Case{3.0, "3", 3, false}}) {
        SCOPED_TRACE(c.daysAgo);
        if (!c.adFreeDays.empty())
            RemoteConfig::GetInstance().SetValue("ad_free_days", c.adFreeDays);
        // A day has 86400000 ms, so 2.9 days give 250560000 ms, which is 2 whole days and below 3.
        // At 3.0 days the count reaches 3 and the period is over. Time passing between these lines
        // only adds to the age and cannot pull a full day below its mark.
        core->firstInstallTime =
            Utils::Timestamp() - static_cast<std::int64_t>(c.daysAgo * 86'400'000);
        EXPECT_EQ(core->DaysSinceFirstInstall(), c.days);
        EXPECT_EQ(core->CheckAdFreePeriod(), c.adFree);
    }
}

TEST_F(TarvelonCoreTest, OfflineStartWaitsForAConnectionAndIsReported) {
    struct Case {
        const char* name;
        bool reachable;
    };
    for (const Case c : {Case{"online", true}, Case{"offline", false}}) {
        SCOPED_TRACE(c.name);
        AnswerOpen(test::ScriptedResponse::Ok(
            OpenAnswer("u", ConfigText("t", {}, {}),
                       {{"internal_config", {{"reachability_check_enabled", true}}}})));
        engine::Reachability::Set(c.reachable
                                      ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                      : engine::NetworkReachability::NotReachable);
        LoadFirstScene();
        // Being ready cannot be the goal here, as the offline case does not get there. The wait is
        // for the open to be finished and reported. The core is tested for null because the first
        // frames may run before it exists.
        ASSERT_TRUE(StepUntil([] {
            TarvelonCore* core = TarvelonCore::Instance();
            return core && !core->openRequestWaiting && ReportsOf("open_request").size() == 1;
        }));
        ASSERT_TRUE(SettleLoopback());
        StepSeconds(3.0);
        // The backend answers in both cases; only the reported reachability differs, so it alone
        // holds the offline start back.
        EXPECT_EQ(SdkReady(), c.reachable) << "the reachability gate waits for a connection";
        const std::string sessionId =
            std::to_string(TarvelonCore::Instance()->GetCurrentSession().start_time);
        // An offline start leaves its session id in the flag file, which is the start time written
        // as decimal text. An online start leaves nothing there.
        EXPECT_EQ(ReadRaw(C::OFFLINE_FLAG).value_or(""), c.reachable ? "" : sessionId);

        // The connection comes back while the SDK is still waiting, and the same run must go on to
        // ready without a restart.
        engine::Reachability::Set(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        ASSERT_TRUE(StepUntil(SdkReady, 400));
        if (!c.reachable) {
            const auto reported = ReportsOf("previous_offline_session");
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0].parameters->stringVals.at(0).second, sessionId);
            // Once the session is reported the file is still there but empty, so its id is no
            // longer on disk.
            EXPECT_EQ(ReadRaw(C::OFFLINE_FLAG), "");
        }
        Restart();
    }
}

}  // namespace
}  // namespace sdktest
