/*
 * Checks where a log line, an exception or a custom key ends up: in the engine log, which
 * LogCapture records, or in a crash reporter double. Engine lines depend on the log level, while
 * breadcrumbs depend on whether the source function returns an available reporter. Custom keys
 * wait in CrashContext until the ready notice arrives with an available reporter, are then flushed
 * in order, and are written through afterwards. The logger is static, so a test resets it before
 * choosing a new level or starting from a clean state. The remaining tests cover shortening long
 * texts and masking hidden ones.
 */
#include "sdk/TarvelonLog.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "sdk/CrashContext.h"
#include "sdk/RecordingCrashReporter.h"

namespace {

using KeyList = std::vector<std::pair<std::string, std::string>>;

// A fresh logger and crash context, with a recording reporter that the core's
// adapter slot would hand out once `slotFilled` is set.
class TarvelonLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The logger's state outlives a test object, so it is cleared before this test's source is
        // put in place.
        TarvelonLog::ResetForTests();
        // The lambda reads slotFilled at each call, so a test can fill the slot later without
        // setting a new source.
        TarvelonLog::SetCrashReporterSource(
            [this]() -> ICrashReporter* { return slotFilled ? &reporter : nullptr; });
    }
    // Resets while the fixture still exists, since the source lambda holds a pointer to it.
    void TearDown() override { TarvelonLog::ResetForTests(); }

    // The slot and the availability come first: a ready notice that finds no available reporter is
    // ignored and the keys would stay unflushed.
    void MakeReporterReady() {
        slotFilled = true;
        reporter.available = true;
        TarvelonLog::OnCrashReporterReady();
    }

    RecordingCrashReporter reporter;
    // Starts empty, so lines logged before MakeReporterReady find no reporter.
    bool slotFilled = false;
    engine::LogCapture log;
};

TEST_F(TarvelonLogTest, EngineLinesOnlyWhileDebug) {
    struct Case {
        TarvelonLogLevel level;
        bool printed;
    };
    for (const Case c :
         {Case{TarvelonLogLevel::Prod, false}, Case{TarvelonLogLevel::Debug, true}}) {
        SCOPED_TRACE(TarvelonLog::LevelName(c.level));
        // GetInstance applies its level just when it creates the logger, so without this reset the
        // Debug case would still run at Prod.
        TarvelonLog::ResetForTests();
        log.Clear();
        TarvelonLog::GetInstance(c.level);
        TarvelonLog::Log("EVENT", "queued 3");
        TarvelonLog::LogError("WEB_REQUEST", "timed out");
        if (!c.printed) {
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        // Asserted, not expected, because the lines are indexed below. The count also shows that
        // creating the logger at Debug prints nothing to the engine log.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].text, "<EVENT> queued 3");
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
        EXPECT_EQ(log.Lines()[1].text, "<WEB_REQUEST> timed out");
        EXPECT_EQ(log.Lines()[1].level, engine::LogLevel::Error);
    }
}

TEST_F(TarvelonLogTest, BreadcrumbsGoToAReadyReporterEvenWhenLoggingIsOff) {
    TarvelonLog::GetInstance(TarvelonLogLevel::Prod);
    TarvelonLog::Log("EVENT", "before ready");  // not kept for later
    MakeReporterReady();
    // Becoming ready leaves a breadcrumb of its own, which would otherwise precede the two
    // expected below.
    reporter.messages.clear();
    TarvelonLog::Log("APP STATE", "paused");
    TarvelonLog::LogError("EVENT", "lost");
    EXPECT_EQ(reporter.messages,
              (std::vector<std::string>{"INFO|APP STATE|paused", "ERROR|EVENT|lost"}));
    // The level is Prod, so the same two calls that left breadcrumbs print nothing in the engine
    // log.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TarvelonLogTest, NoReporterMeansNoBreadcrumbsAndNoFailure) {
    struct Case {
        const char* name;
        bool slot;
        bool available;
    };
    // Each case lacks exactly one of the two conditions, so passing shows that a filled slot and
    // an available reporter are both required.
    for (const Case c : {Case{"empty slot", false, true}, Case{"not available", true, false}}) {
        SCOPED_TRACE(c.name);
        slotFilled = c.slot;
        reporter.available = c.available;
        TarvelonLog::Log("EVENT", "x");
        // Critical, so it would become an exception if a reporter could take it.
        TarvelonLog::LogError("EVENT", "y", true);
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_TRUE(reporter.exceptions.empty());
        EXPECT_FALSE(TarvelonLog::IsCrashReporterReady());
    }
}

// Writes answers whether a line would reach anything, so that callers can
// skip building a costly message exactly when Log would drop it.
TEST_F(TarvelonLogTest, WritesWhenTheEngineLogOrAReporterTakesTheLine) {
    struct Case {
        const char* name;
        TarvelonLogLevel level;
        bool capturing;  // false: the default sink, printing warnings and above
        bool reporterReady;
        bool writes;
    };
    // In the third case the level permits logging, but the sink prints warnings and above and the
    // line is Info, so Writes must be false. A ready reporter turns the answer true in the last
    // two cases, whatever the engine log does.
    const std::vector<Case> cases = {
        {"prod, captured", TarvelonLogLevel::Prod, true, false, false},
        {"debug, captured", TarvelonLogLevel::Debug, true, false, true},
        {"debug, info dropped by the default sink", TarvelonLogLevel::Debug, false, false, false},
        {"prod, ready reporter", TarvelonLogLevel::Prod, false, true, true},
        {"debug, dropped but a ready reporter", TarvelonLogLevel::Debug, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarvelonLog::ResetForTests();
        TarvelonLog::SetCrashReporterSource(
            [this]() -> ICrashReporter* { return slotFilled ? &reporter : nullptr; });
        // Emptied before the logger is created, because the preceding case may have left the slot
        // filled.
        slotFilled = false;
        reporter.messages.clear();
        log.Clear();
        TarvelonLog::GetInstance(c.level);
        if (c.reporterReady) MakeReporterReady();
        // Drops the breadcrumbs of creation and readiness, so that what is found later comes from
        // the one Log call.
        reporter.messages.clear();
        engine::Log::Sink captured;
        if (!c.capturing) {
            // An empty sink selects the default one, and the call returns the capturing sink,
            // which is kept so that it can be put back.
            captured = engine::Log::SetSink({});
            engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        }
        EXPECT_EQ(TarvelonLog::Writes(), c.writes);
        TarvelonLog::Log("EVENT", "queued 3");
        if (!c.capturing) {
            // Restored straight after the Log call and before the checks, so the next case starts
            // with the capture and the Info level in place again.
            engine::Log::SetMinimumLevel(engine::LogLevel::Info);
            engine::Log::SetSink(std::move(captured));
        }
        const bool reached = !log.Lines().empty() || !reporter.messages.empty();
        // Without capturing, the line cannot appear in log, so just a ready reporter can show that
        // it arrived. For "prod, ready reporter" this is true && (false || true).
        EXPECT_EQ(reached, c.writes && (c.capturing || c.reporterReady));
    }
}

TEST_F(TarvelonLogTest, OnlyCriticalErrorsBecomeExceptions) {
    MakeReporterReady();
    TarvelonLog::LogError("STORE", "minor");
    TarvelonLog::LogError("STORE", "purchase lost", true);
    // The minor error leaves no exception. The exception text puts the tag in square brackets,
    // where engine lines use angle brackets.
    EXPECT_EQ(reporter.exceptions, (std::vector<std::string>{"[STORE] purchase lost"}));
}

TEST_F(TarvelonLogTest, CreationAndLevelChangesLeaveBreadcrumbs) {
    slotFilled = true;  // available, but the ready notice has not come
    TarvelonLog::GetInstance(TarvelonLogLevel::Prod);
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);  // already exists: unchanged
    EXPECT_EQ(TarvelonLog::CurrentLogLevel(), TarvelonLogLevel::Prod);

    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);  // same level: nothing
    EXPECT_TRUE(TarvelonLog::IsLoggingEnabled());
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Prod);
    EXPECT_FALSE(TarvelonLog::IsLoggingEnabled());

    // Three entries for five calls: the second GetInstance and the repeated update leave none.
    // They arrive without a ready notice, so an available reporter in the slot is enough for these
    // breadcrumbs.
    EXPECT_EQ(reporter.messages, (std::vector<std::string>{
                                     "INIT|TarvelonLog|Initialized with level: Prod",
                                     "CONFIG|TarvelonLog|Log level updated from Prod to: Debug",
                                     "CONFIG|TarvelonLog|Log level updated from Debug to: Prod"}));
    // The change back to Prod prints nothing here, though it does leave a breadcrumb.
    ASSERT_EQ(log.Lines().size(), 1u);  // only the change that switched logging on
    EXPECT_EQ(log.Lines()[0].text, "<TarvelonLog> Logging level changed to: Debug");
}

TEST_F(TarvelonLogTest, UpdateLogLevelCreatesAMissingLogger) {
    slotFilled = true;
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    EXPECT_EQ(TarvelonLog::CurrentLogLevel(), TarvelonLogLevel::Debug);
    // Creation through an update is reported as INIT with the requested level; there is no CONFIG
    // entry, since no earlier level existed to change from.
    EXPECT_EQ(reporter.messages,
              (std::vector<std::string>{"INIT|TarvelonLog|Initialized with level: Debug"}));
}

TEST(TarvelonLogShortenTest, CutsLongTextsAtCharacterBoundaries) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // The limit counts the bytes kept, not the suffix, so a result can be longer than max: 16
    // bytes cut at 4 become "0123" plus "... [16 bytes]". A text of exactly max bytes stays whole.
    // The literals are split after \xA9 because a hex escape would also swallow the c and d that
    // follow.
    const Case cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"0123456789abcdef", 4, "0123... [16 bytes]"},
        {"", 0, ""},
        {"abc", 0, "... [3 bytes]"},
        // "é" is two bytes; a cut inside it moves back before it.
        {"ab\xC3\xA9"
         "cd",
         3, "ab... [6 bytes]"},
        {"ab\xC3\xA9"
         "cd",
         4, "ab\xC3\xA9... [6 bytes]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarvelonLog::Shorten(c.text, c.max), c.expected) << c.text << " / " << c.max;
        // Built from a head of only the bytes asked for, it reads the same.
        const auto head = [&](std::size_t bytes) { return c.text.substr(0, bytes); };
        // ShortenBuilt gets the full size and a function for the leading bytes, so a caller need
        // not build a long text just to have it cut; the suffix still reports the full size.
        EXPECT_EQ(TarvelonLog::ShortenBuilt(c.text.size(), head, c.max), c.expected)
            << c.text << " / " << c.max;
    }
}

// --- Crash-report custom keys ---------------------------------------------

class TarvelonLogCrashHooksTest : public TarvelonLogTest {};

TEST_F(TarvelonLogCrashHooksTest, KeysSetBeforeReadinessAreFlushedOnceInInsertionOrder) {
    // The writer runs when the reporter becomes ready, after the keys set below, so its user_id
    // u-1 replaces u-0.
    TarvelonLog::SetBaselineKeysWriter([] {
        TarvelonLog::LogCustomKey("sdk_version", "2026.09.2");
        TarvelonLog::LogCustomKey("user_id", "u-1");
    });
    TarvelonLog::LogCustomKey("started_level", "3");
    // Set directly on CrashContext, yet it takes its place among the logger's keys, as both use
    // one store.
    CrashContext::SetKey("last_offline_session", "1700");
    TarvelonLog::LogCustomKey("started_level", "4");  // keeps its first place
    TarvelonLog::LogCustomKey("user_id", "u-0");
    EXPECT_TRUE(reporter.customKeys.empty());

    MakeReporterReady();
    TarvelonLog::OnCrashReporterReady();  // a second notice changes nothing
    CrashContext::FlushIfReady();
    // A key keeps the position of its first write and the value of its last: started_level stays
    // first with 4, user_id stays third with the baseline's u-1, and sdk_version, new at
    // readiness, comes last. One copy of each shows that the repeated notice and flush wrote
    // nothing.
    EXPECT_EQ(reporter.customKeys, (KeyList{{"started_level", "4"},
                                            {"last_offline_session", "1700"},
                                            {"user_id", "u-1"},
                                            {"sdk_version", "2026.09.2"}}));
    EXPECT_TRUE(CrashContext::IsFlushed());
    ASSERT_FALSE(reporter.messages.empty());
    // rfind with position 0 can match just at the start, so this is a prefix test: the latest
    // breadcrumb is the logger's INIT entry.
    EXPECT_EQ(reporter.messages.back().rfind("INIT|TarvelonLog|", 0), 0u);
}

TEST_F(TarvelonLogCrashHooksTest, AfterReadinessKeysAreWrittenThroughUnlessUnchanged) {
    TarvelonLog::LogCustomKey("user_tag", "whales");
    MakeReporterReady();
    // Removes the flushed user_tag, so the steps below see write-through alone.
    reporter.customKeys.clear();
    struct Step {
        const char* key;
        std::optional<std::string> value;
        KeyList written;
    };
    // The steps build on each other and their order matters: after nullopt has stored the empty
    // text for user_id, an explicit empty text counts as unchanged.
    const Step steps[] = {
        {"user_tag", "whales", {}},  // same value: nothing
        {"user_tag", "dolphins", {{"user_tag", "dolphins"}}},
        {"user_id", std::nullopt, {{"user_id", ""}}},  // none is the empty text
        {"user_id", "", {}},
        {"", "ignored", {}},  // empty key
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        reporter.customKeys.clear();
        TarvelonLog::LogCustomKey(s.key, s.value);
        EXPECT_EQ(reporter.customKeys, s.written);
    }
    // The store holds the latest values and has no entry for the ignored empty key.
    EXPECT_EQ(CrashContext::Keys(), (KeyList{{"user_tag", "dolphins"}, {"user_id", ""}}));
}

TEST_F(TarvelonLogCrashHooksTest, ReadyNoticeBeforeTheReporterIsAvailableIsIgnored) {
    TarvelonLog::LogCustomKey("session_id", "42");
    slotFilled = true;
    reporter.available = false;
    // A notice that comes too early must not use up the flush: session_id stays held and is
    // delivered by the later notice.
    TarvelonLog::OnCrashReporterReady();
    EXPECT_FALSE(CrashContext::IsReady());
    EXPECT_TRUE(reporter.customKeys.empty());
    MakeReporterReady();
    EXPECT_EQ(reporter.customKeys, (KeyList{{"session_id", "42"}}));
}

// A reporter whose key writes fail for one key.
class FailingReporter : public RecordingCrashReporter {
public:
    void SetCustomKey(const std::string& key, const std::string& value) override {
        // Throws before the base class records the key, so a failed write leaves no trace in
        // customKeys.
        if (key == "bad") throw std::runtime_error("quota exceeded");
        RecordingCrashReporter::SetCustomKey(key, value);
    }
};

TEST_F(TarvelonLogCrashHooksTest, AFailedKeyWriteIsReportedAndTheRestGoOn) {
    FailingReporter failing;
    TarvelonLog::SetCrashReporterSource([&failing]() -> ICrashReporter* { return &failing; });
    TarvelonLog::LogCustomKey("a", "1");
    TarvelonLog::LogCustomKey("bad", "2");
    TarvelonLog::LogCustomKey("c", "3");
    TarvelonLog::OnCrashReporterReady();
    // The failing key sits between two good ones, so c arriving shows that the flush went on past
    // the exception.
    EXPECT_EQ(failing.customKeys, (KeyList{{"a", "1"}, {"c", "3"}}));
    // A failed key does not hold the flush open; the context counts as flushed all the same.
    EXPECT_TRUE(CrashContext::IsFlushed());
    EXPECT_TRUE(log.Contains("'bad': quota exceeded"));
    // Without this, the check below would be met by the message left from the flush.
    log.Clear();
    TarvelonLog::LogCustomKey("bad", "4");  // written through, fails again, still reported
    EXPECT_TRUE(log.Contains("'bad': quota exceeded"));
}

TEST_F(TarvelonLogCrashHooksTest, UnavailableWarningAtMostOnceAndNeverAfterReadiness) {
    TarvelonLog::OnCrashReporterUnavailable("dependencies missing");
    TarvelonLog::OnCrashReporterUnavailable("again");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.Contains("unavailable: dependencies missing"));

    // Starts over with the single warning unspent, so the silence at the end is due to readiness
    // and not to an earlier warning.
    TarvelonLog::ResetForTests();
    TarvelonLog::SetCrashReporterSource([this]() -> ICrashReporter* { return &reporter; });
    log.Clear();
    TarvelonLog::OnCrashReporterReady();
    TarvelonLog::OnCrashReporterUnavailable("late");
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace

namespace {

// A hidden text never reaches a line, whole or cut by Shorten.
TEST_F(TarvelonLogTest, HiddenTextsStayOutOfLinesAndBreadcrumbs) {
    // Debug together with a ready reporter opens both outputs, so the masking is tested on engine
    // lines and breadcrumbs alike.
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    MakeReporterReady();
    TarvelonLog::HideInLogs("tok-5f1c9e");
    // An empty text occurs at every position of a line, so registering it must not change the
    // output; the exact line expected below would show it.
    TarvelonLog::HideInLogs("");
    TarvelonLog::Log("PUSH", "token tok-5f1c9e and tok-5f1c9e again");
    TarvelonLog::LogError("PUSH", "failed for tok-5f1c9e");
    // The body has 30 bytes with the hidden text starting at byte 20, so a plain cut at 24 would
    // keep "tok-". Masking after such a cut would miss it, as the full text is no longer there.
    const std::string body = std::string(20, 'a') + "tok-5f1c9e";
    const std::string cut = TarvelonLog::Shorten(body, 24);
    EXPECT_EQ(cut.find("tok-"), std::string::npos) << cut;
    // A text built only as far as the cut could show half a hidden one.
    const std::string built = TarvelonLog::ShortenBuilt(
        body.size(), [&](std::size_t bytes) { return body.substr(0, bytes); }, 24);
    EXPECT_EQ(built, cut);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("tok-5f1c9e"), std::string::npos) << line.text;
    // Pins the form of the replacement: both occurrences are masked and the words around them
    // stay.
    EXPECT_TRUE(log.Contains("<PUSH> token <hidden> and <hidden> again"));
    for (const auto& message : reporter.messages)
        EXPECT_EQ(message.find("tok-5f1c9e"), std::string::npos) << message;
}

}  // namespace
