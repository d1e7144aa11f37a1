#include "sdk/events/TarvelonRequestQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "sdk/TarvelonEventsFixture.h"

namespace sdktest {
namespace {

TEST(TarvelonRequestQueueBackoffTest, DelayDoublesFromOneSecondAndWrapsAfterSixTries) {
    struct Case {
        int tryCount;
        int delayMs;
    };
    const std::vector<Case> cases = {{0, 1000},   {1, 2000},  {2, 4000},  {3, 8000},
                                     {4, 16000},  {5, 32000}, {6, 1000},  {7, 2000},
                                     {11, 32000}, {12, 1000}, {600, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tryCount);
        EXPECT_EQ(TarvelonRequestQueue::BackoffDelayMs(c.tryCount), c.delayMs);
        TarvelonRequest request;
        request.tryCount = c.tryCount;
        request.lastTryTS = 1'000'000;
        EXPECT_FALSE(TarvelonRequestQueue::IsDue(request, 1'000'000 + c.delayMs))
            << "due only once more than the delay has passed";
        EXPECT_TRUE(TarvelonRequestQueue::IsDue(request, 1'000'000 + c.delayMs + 1));
    }
    // Any stored last try and try count, however damaged, is compared without overflow.
    TarvelonRequest damaged;
    damaged.lastTryTS = std::numeric_limits<std::int64_t>::min();
    damaged.tryCount = std::numeric_limits<std::int32_t>::min();
    EXPECT_TRUE(TarvelonRequestQueue::IsDue(damaged, 1'000'000));
    damaged.lastTryTS = std::numeric_limits<std::int64_t>::max();
    EXPECT_FALSE(TarvelonRequestQueue::IsDue(damaged, std::numeric_limits<std::int64_t>::min()));
}

class TarvelonRequestQueueTest : public TarvelonEventsFixture {
protected:
    // Events, sessions and monitoring records are answered 500 while `down`
    // holds, 200 otherwise.
    void RouteThroughSwitch() {
        for (const char* path : {C::EVENT, C::SESSION, C::MONITORING}) {
            backend.Route(path, [this] {
                return down ? test::ScriptedResponse::Status(500, "down")
                            : test::ScriptedResponse::Ok("{}");
            });
        }
    }

    // The event types among the requests to `path` from index `from` on.
    std::vector<std::string> TypesSince(const std::string& path, std::size_t from) const {
        std::vector<std::string> types;
        const auto requests = backend.RequestsTo(path);
        for (std::size_t i = from; i < requests.size(); ++i)
            types.push_back(RecordOf(requests[i]).value("type", ""));
        return types;
    }

    std::atomic<bool> down{false};
};

// The game's event reaches the backend as a signed transport wrapper whose
// `data` is the record's own JSON text.
TEST_F(TarvelonRequestQueueTest, EventArrivesDoubleEncodedAndSigned) {
    StartUntilReady();
    Params params = Params::New();
    params.Set("dish", "soup").Set("tables", 4).Set("tip", 1.5);
    Tarvelon::Event("dish_served", 7, params, "L7");
    ASSERT_TRUE(StepUntil([&] { return !RecordsAt(C::EVENT, "dish_served").empty(); }));

    for (const auto& request : backend.RequestsTo(C::EVENT)) {
        if (RecordOf(request).value("type", "") != "dish_served") continue;
        EXPECT_TRUE(SignedBackend::Signed(request)) << "HMAC of the raw body with the secret";
        EXPECT_EQ(request.method, "POST");
        const json wrapper = json::parse(request.body);
        ASSERT_TRUE(wrapper.at("data").is_string()) << "the record travels as text";
        EXPECT_EQ(wrapper.at("current_session_id"), Core().GetCurrentSession().start_time);
        EXPECT_EQ(wrapper.at("is_offline"), false);
        EXPECT_EQ(wrapper.at("is_fail"), false);
        const json record = json::parse(wrapper.at("data").get<std::string>());
        EXPECT_EQ(record.at("level"), 7);
        EXPECT_EQ(record.at("level_id"), "L7");
        EXPECT_EQ(record.at("key_string1"), "dish");
        EXPECT_EQ(record.at("value_string1"), "soup");
        EXPECT_EQ(record.at("key_int1"), "tables");
        EXPECT_EQ(record.at("value_int1"), 4);
        EXPECT_EQ(record.at("key_double1"), "tip");
        EXPECT_EQ(record.at("value_double1"), 1.5);
        EXPECT_TRUE(record.at("key_string2").is_null());
    }
    EXPECT_EQ(backend.badSignatures, 0);
    EXPECT_TRUE(Queue().FailedQueue().empty());
}

// Per-entry mode: an entry the backend refuses waits 2, 4, 8, 16, 32 and then
// 1 s (its try count after each failure) before its next try, and is marked
// failed on the wire; once the backend is back it is delivered and forgotten.
TEST_F(TarvelonRequestQueueTest, RefusedEntryIsRetriedWithBackoff) {
    AnswerOpen({{"request_logic_enabled", false}});
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    down = true;
    RouteThroughSwitch();
    Tarvelon::Event("retry_me", 1);
    ASSERT_TRUE(StepUntil([&] { return !Queue().FailedQueue().empty(); }));
    ASSERT_EQ(Queue().FailedQueue().size(), 1u);
    EXPECT_EQ(Queue().FailedQueue()[0].statusCode, 500);
    EXPECT_EQ(Queue().FailedQueue()[0].tryCount, 1);

    const std::vector<int> waitsMs = {2000, 4000, 8000, 16000, 32000, 1000};
    for (std::size_t i = 0; i < waitsMs.size(); ++i) {
        SCOPED_TRACE("wait " + std::to_string(i + 1));
        const std::size_t triesSoFar = RecordsAt(C::EVENT, "retry_me").size();
        engine::Clock::Advance(waitsMs[i] / 1000.0);
        StepSeconds(0.1);
        EXPECT_EQ(RecordsAt(C::EVENT, "retry_me").size(), triesSoFar) << "not due at the delay";
        engine::Clock::Advance(0.01);
        ASSERT_TRUE(StepUntil([&] { return RecordsAt(C::EVENT, "retry_me").size() > triesSoFar; }));
        ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
        ASSERT_EQ(Queue().FailedQueue().size(), 1u);
        EXPECT_EQ(Queue().FailedQueue()[0].tryCount, static_cast<int>(i) + 2);
    }
    // Retries say so on the wire.
    const auto requests = backend.RequestsTo(C::EVENT);
    EXPECT_EQ(json::parse(requests.back().body).at("is_fail"), true);

    down = false;
    engine::Clock::Advance(2.01);
    ASSERT_TRUE(
        StepUntil([&] { return Queue().FailedQueue().empty() && Queue().InFlightCount() == 0; }));
    EXPECT_EQ(RecordsAt(C::EVENT, "retry_me").size(), 8u);
}

// The failed list holds at most 250 entries: the next failure is logged and dropped.
TEST_F(TarvelonRequestQueueTest, FailureBeyondTwoHundredFiftyIsLoggedAndDropped) {
    AnswerOpen({{"request_logic_enabled", false}});
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    // Tried just now, so none is due while the clock stands still.
    std::vector<json> entries;
    for (int i = 0; i < 250; ++i)
        entries.push_back(Entry(backend.server.Url("/v3/parked"),
                                "{\"n\":" + std::to_string(i) + "}",
                                engine::Clock::UnixMilliseconds()));
    WriteQueueFile(entries);
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    ASSERT_EQ(Queue().FailedQueue().size(), 250u);

    down = true;
    RouteThroughSwitch();
    engine::LogCapture log;
    Tarvelon::Event("overflow", 1);
    ASSERT_TRUE(StepUntil([&] { return !RecordsAt(C::EVENT, "overflow").empty(); }));
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    EXPECT_EQ(log.Count("Failed Queue size -> 250"), 1);
    ASSERT_EQ(Queue().FailedQueue().size(), 250u);
    for (const auto& entry : Queue().FailedQueue())
        EXPECT_EQ(entry.data.find("overflow"), std::string::npos);
    EXPECT_TRUE(backend.RequestsTo("/v3/parked").empty());
}

// A last try stored in the future (or before the epoch) counts as just now, so
// the entry goes out after its back-off instead of waiting for that date.
TEST_F(TarvelonRequestQueueTest, AStoredLastTryOutsideTimeCountsAsNow) {
    AnswerOpen({{"request_logic_enabled", false}});
    backend.Route("/v3/parked", [] { return test::ScriptedResponse::Ok("{}"); });
    WriteQueueFile({Entry(backend.server.Url("/v3/parked"), "{\"n\":1}",
                          std::numeric_limits<std::int64_t>::max()),
                    Entry(backend.server.Url("/v3/parked"), "{\"n\":2}",
                          std::numeric_limits<std::int64_t>::min())});
    const engine::DateTime start(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc);
    engine::Clock::Set(start);
    StartUntilReady();
    EXPECT_TRUE(backend.RequestsTo("/v3/parked").empty()) << "held back by its back-off";
    engine::Clock::Set(start.AddSeconds(5));
    ASSERT_TRUE(StepUntil([&] { return backend.RequestsTo("/v3/parked").size() == 2; }));
}

// A queue file that cannot be read is reported, emptied and read as empty;
// readable entries next to a bad one survive.
TEST_F(TarvelonRequestQueueTest, DamagedQueueFileIsReportedOnceAndTreatedAsEmpty) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t restored;
        const char* logged;
        bool emptied;
    };
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    // Tried just now: not due while the clock stands still.
    const std::string good =
        Entry("http://127.0.0.1:1/v3/parked", "{}", engine::Clock::UnixMilliseconds()).dump();
    const std::vector<Case> cases = {
        {"not JSON", "{\"queue\": [", 0, "Failed to deserialize queue data: ", true},
        {"binary noise", std::string("\x00\xff\x13garbage", 10), 0,
         "Failed to deserialize queue data: ", true},
        {"list of the wrong type", R"({"queue": 5})", 0, "Error rebuilding queue: ", false},
        {"one bad entry", "{\"queue\": [{\"url\": 3}, " + good + "]}", 1,
         "Error rebuilding queue: ", false},
        {"a try count beyond 32 bits", "{\"queue\": [{\"tryCount\": 1e10}, " + good + "]}", 1,
         "Error rebuilding queue: ", false},
        {"a fractional try count", "{\"queue\": [{\"tryCount\": 2.5}, " + good + "]}", 1,
         "Error rebuilding queue: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(TarvelonRequestQueue::QUEUE_DATA_FILE, c.text);
        engine::LogCapture log;
        LoadFirstScene();
        StepSeconds(0.05);
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_EQ(Queue().FailedQueue().size(), c.restored);
        if (c.emptied) {
            // Emptied, and since then holding only this run's requests.
            const std::string text = ReadRaw(TarvelonRequestQueue::QUEUE_DATA_FILE).value_or("");
            EXPECT_TRUE(text.empty() || json::accept(text)) << text;
            // Coming back reads the emptied file without a second report.
            Queue().RebuildQueue();
            EXPECT_EQ(log.Count(c.logged), 1);
        }
        RestartProcess();
    }
}

// Batch mode sends at most ten due entries every 3 s, newest first.
TEST_F(TarvelonRequestQueueTest, BatchModeSendsTenDueEntriesEveryThreeSeconds) {
    std::vector<json> entries;
    for (int i = 0; i < 25; ++i)
        entries.push_back(
            Entry(backend.server.Url("/v3/batch"), "{\"n\":" + std::to_string(i) + "}"));
    WriteQueueFile(entries);
    StartUntilReady();
    ASSERT_TRUE(StepUntilRequests("/v3/batch", 10, 1.0));
    StepSeconds(2.5);
    auto sent = backend.RequestsTo("/v3/batch");
    ASSERT_EQ(sent.size(), 10u) << "the next batch waits 3 s";
    std::vector<int> firstBatch;
    for (const auto& request : sent) firstBatch.push_back(RecordOf(request).at("n"));
    std::sort(firstBatch.begin(), firstBatch.end());
    EXPECT_EQ(firstBatch.front(), 15) << "walked from the newest entry";
    EXPECT_EQ(firstBatch.back(), 24);

    ASSERT_TRUE(StepUntilRequests("/v3/batch", 20, 1.0));
    StepSeconds(2.5);
    EXPECT_EQ(backend.RequestsTo("/v3/batch").size(), 20u);
    ASSERT_TRUE(StepUntilRequests("/v3/batch", 25, 1.0));
    ASSERT_TRUE(
        StepUntil([&] { return Queue().FailedQueue().empty() && Queue().InFlightCount() == 0; }));
    StepSeconds(3.5);
    EXPECT_EQ(backend.RequestsTo("/v3/batch").size(), 25u) << "each sent once";
    EXPECT_TRUE(Core().processFailedBatch) << "the batch routine ended";
}

// While the health check fails, batch mode drops due entries unsent, logging each.
TEST_F(TarvelonRequestQueueTest, CircuitBreakerDropsDueEntriesAndLogsThem) {
    backend.Route(C::HEALTH_CHECK, test::ScriptedResponse::Status(503, "unwell"));
    StartUntilReady();
    ASSERT_TRUE(StepUntil([] { return TarvelonCore::Instance()->circuitBreakerEnabled; }, 300));
    Engine().SetApplicationFocus(false);
    WriteQueueFile({Entry(backend.server.Url("/v3/batch"), "{\"n\":1}"),
                    Entry(backend.server.Url("/v3/batch"), "{\"n\":2}")});
    engine::LogCapture log;
    Engine().SetApplicationFocus(true);
    StepSeconds(0.5);
    EXPECT_TRUE(backend.RequestsTo("/v3/batch").empty());
    EXPECT_EQ(log.Count("circuit breaker on, dropped request: "), 2);
    EXPECT_TRUE(Queue().FailedQueue().empty());
}

// Focus loss with the backend down writes every unsent request, those on the
// wire included, to the queue file; a new process on the same data folder
// sends them all once the backend is back.
TEST_F(TarvelonRequestQueueTest, UnsentRequestsSurviveIntoTheNextProcess) {
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    down = true;
    RouteThroughSwitch();
    for (const char* type : {"order_taken", "dish_served", "tip_collected"})
        Tarvelon::Event(type, 2);
    ASSERT_TRUE(StepUntil([&] { return Queue().FailedQueue().size() >= 3; }));
    Tarvelon::Event("still_queued", 2);  // not yet tried when focus goes

    Engine().SetApplicationFocus(false);
    std::vector<std::string> saved;
    for (const json& entry : QueueFileEntries())
        saved.push_back(json::parse(entry.at("data").get<std::string>()).value("type", "session"));
    for (const char* type : {"order_taken", "dish_served", "tip_collected", "still_queued"})
        EXPECT_NE(std::find(saved.begin(), saved.end(), type), saved.end()) << type;
    EXPECT_TRUE(Queue().FailedQueue().empty());
    EXPECT_EQ(Queue().UnsentCount(), saved.size()) << "what the file holds counts as unsent";

    RestartProcess();
    down = false;
    engine::Clock::Advance(60.0);  // the next start, a minute later
    const std::size_t eventsBefore = backend.RequestsTo(C::EVENT).size();
    const std::size_t sessionsBefore = backend.RequestsTo(C::SESSION).size();
    StartUntilReady();
    auto delivered = [&](const std::string& type) {
        const auto types = TypesSince(C::EVENT, eventsBefore);
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    ASSERT_TRUE(StepUntil([&] {
        return delivered("still_queued") && Queue().FailedQueue().empty() &&
               Queue().InFlightCount() == 0;
    }));
    for (const char* type : {"order_taken", "dish_served", "tip_collected", "still_queued"})
        EXPECT_TRUE(delivered(type)) << type << " is delivered by the next process";
    EXPECT_GT(backend.RequestsTo(C::SESSION).size(), sessionsBefore)
        << "the session record of the focus loss too";
    EXPECT_EQ(backend.badSignatures, 0);
}

// Coming back rebuilds the failed list from the file and keeps, behind the
// file's entries, the posts that failed after the file was written.
TEST_F(TarvelonRequestQueueTest, RebuildKeepsFailuresThatCameAfterTheFile) {
    AnswerOpen({{"request_logic_enabled", false}});
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    down = true;
    RouteThroughSwitch();
    Tarvelon::Event("late_failure", 1);
    Engine().Step(1.0f / 60.0f);          // the pass puts it on the wire
    Engine().SetApplicationFocus(false);  // the file is written while it is in flight
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    ASSERT_FALSE(Queue().FailedQueue().empty()) << "failed after the file was written";
    const std::size_t inFile = QueueFileEntries().size();

    Engine().SetApplicationFocus(true);
    const auto& failed = Queue().FailedQueue();
    EXPECT_EQ(failed.size(), inFile) << "the in-flight entry is in the file once, not twice";
    std::size_t lateCount = 0;
    for (const auto& entry : failed) {
        if (entry.data.find("late_failure") != std::string::npos) ++lateCount;
        EXPECT_EQ(entry.tryCount, 0) << "restored entries are due 1 s after their last try";
    }
    EXPECT_EQ(lateCount, 1u);
}

// Focus that comes back before the posts of the focus loss have answered
// restores none of them a second time.
TEST_F(TarvelonRequestQueueTest, FocusBackWhilePostsAreOnTheWireSendsNothingTwice) {
    AnswerOpen({{"request_logic_enabled", false}});
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    down = true;
    RouteThroughSwitch();
    Tarvelon::Event("on_the_wire", 1);
    Engine().SetApplicationFocus(false);
    ASSERT_GT(Queue().InFlightCount(), 0u);
    Engine().SetApplicationFocus(true);
    EXPECT_TRUE(Queue().FailedQueue().empty()) << "all of the file is still on the wire";
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    std::size_t copies = 0;
    for (const auto& entry : Queue().FailedQueue())
        if (entry.data.find("on_the_wire") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 1u);
}

// A second focus loss before focus comes back keeps what the first one wrote.
TEST_F(TarvelonRequestQueueTest, SecondFocusLossKeepsTheFirstOnesFile) {
    AnswerOpen({{"request_logic_enabled", false}});
    engine::Clock::Set(engine::DateTime(2030, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    down = true;
    RouteThroughSwitch();
    Tarvelon::Event("first_loss", 1);
    ASSERT_TRUE(StepUntil([&] { return !Queue().FailedQueue().empty(); }));
    Engine().SetApplicationFocus(false);  // written to the file, gone from memory
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    Tarvelon::Event("second_loss", 1);
    Engine().SetApplicationFocus(false);
    std::vector<std::string> saved;
    for (const json& entry : QueueFileEntries())
        saved.push_back(json::parse(entry.at("data").get<std::string>()).value("type", ""));
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "first_loss"), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "second_loss"), 1);
}

// The record texts of what a start would read from the store, in order.
std::vector<std::string> StoredRecords() {
    std::vector<std::string> records;
    for (const TarvelonRequest& request : TarvelonRequestQueue::ReadStore())
        records.push_back(request.data);
    return records;
}

std::string Record(int n) {
    return "{\"n\":" + std::to_string(n) + "}";
}

// Queues `count` records numbered on from `next` and parks them, as a focus
// loss does.
void QueueAndPark(TarvelonRequestQueue& queue, const std::string& url, int& next, int count) {
    for (int i = 0; i < count; ++i) queue.AddToQueue(TarvelonRequest::Create(url, Record(next++)));
    queue.SaveQueues();
}

// A journal cut short at any byte of its last line (a kill in the middle of
// an append) loses that line only, and says so; a line damaged in the middle
// costs only itself.
TEST_F(TarvelonRequestQueueTest, AJournalCutAtAnyByteKeepsEveryEarlierChange) {
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);  // no core here to set it
    const std::string url = backend.server.Url("/v3/event");
    {
        TarvelonRequestQueue queue;
        queue.RebuildQueue();
        for (int n = 0; n < 4; ++n) {
            queue.AddToQueue(TarvelonRequest::Create(url, Record(n)));
            queue.PersistChanges();  // one frame each
        }
    }
    const std::string journalName =
        std::string(TarvelonRequestQueue::QUEUE_DATA_FILE) + TarvelonRequestQueue::JournalSuffix;
    const std::string journal = ReadRaw(journalName).value_or("");
    ASSERT_EQ(StoredRecords(),
              (std::vector<std::string>{Record(0), Record(1), Record(2), Record(3)}));
    const std::size_t lastLine = journal.rfind('\n', journal.size() - 2) + 1;
    const std::vector<std::string> earlier = {Record(0), Record(1), Record(2)};
    for (std::size_t cut = lastLine; cut < journal.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        WriteRaw(journalName, journal.substr(0, cut));
        engine::LogCapture log;
        EXPECT_EQ(StoredRecords(), earlier);
        EXPECT_EQ(log.Count("Dropped a damaged queue journal line"), cut == lastLine ? 0 : 1);
    }

    std::string damaged = journal;
    const std::size_t secondLine = damaged.find('\n', damaged.find('\n') + 1) + 1;
    damaged[secondLine + 20] ^= 0x20;
    WriteRaw(journalName, damaged);
    engine::LogCapture log;
    const std::vector<std::string> stored = StoredRecords();
    EXPECT_EQ(log.Count("Dropped a damaged queue journal line"), 1);
    EXPECT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.back(), Record(3)) << "the lines after a damaged one stand";

    // A start over a damaged journal writes a whole store again.
    {
        TarvelonRequestQueue queue;
        queue.RebuildQueue();
        EXPECT_EQ(queue.FailedQueue().size(), 3u);
    }
    engine::LogCapture after;
    EXPECT_EQ(StoredRecords(), stored);
    EXPECT_EQ(after.Count("Dropped a damaged queue journal line"), 0);
}

// The focus loss logs the start of the whole queue as its snapshot would
// hold it, with its full size, though only that start is made.
TEST_F(TarvelonRequestQueueTest, TheFocusLossLineShowsTheStartOfTheWholeQueue) {
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);  // no core here to set it
    const std::string url = backend.server.Url("/v3/event");
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    std::vector<TarvelonRequest> queued;
    // Two-byte characters put some cut inside one; a quote needs escaping.
    for (const std::string& record :
         {std::string("{\"n\":1}"), std::string(300, 'x'),
          std::string("\"\xC3\xA9\"") + std::string(401, 'y'), std::string(600, 'z')}) {
        queued.push_back(TarvelonRequest::Create(url, record));
        queue.AddToQueue(queued.back());
        engine::LogCapture log;
        queue.SaveQueues();
        const std::string whole = json{{"queue", queued}}.dump();
        SCOPED_TRACE(whole.size());
        EXPECT_EQ(log.Count("<APP STATE> QUEUE -> " + TarvelonLog::Shorten(whole, 1024)), 1);
    }
}

// Every focus gain reads the store back. Whatever changed on the disk since
// the last read, by this process or from outside, the rebuilt list starts
// with what a fresh read of the store gives, and damage is reported again.
TEST_F(TarvelonRequestQueueTest, EachRebuildReadsWhatTheStoreHoldsNow) {
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);  // no core here to set it
    const std::string url = backend.server.Url("/v3/event");
    const std::string journalName =
        std::string(TarvelonRequestQueue::QUEUE_DATA_FILE) + TarvelonRequestQueue::JournalSuffix;
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    int next = 0;
    const auto queueAndPark = [&](int count) { QueueAndPark(queue, url, next, count); };
    queueAndPark(3);
    queue.RebuildQueue();

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* reported;  // a line each rebuild of this store logs, if any
    };
    const std::vector<Step> steps = {
        {"nothing changed", [] {}, nullptr},
        {"this process appended", [&] { queueAndPark(2); }, nullptr},
        {"another process appended",
         [&] {
             TarvelonRequestQueue other;
             other.RebuildQueue();
             other.AddToQueue(TarvelonRequest::Create(url, Record(200)));
         },
         nullptr},
        {"a line in the middle was damaged from outside",
         [&] {
             std::string journal = ReadRaw(journalName).value_or("");
             const std::size_t second = journal.find('\n') + 1;
             journal[second + 30] ^= 0x01;
             WriteRaw(journalName, journal);
         },
         "Dropped a damaged queue journal line"},
        {"the journal's last line was cut",
         [&] {
             queueAndPark(1);
             const std::string journal = ReadRaw(journalName).value_or("");
             WriteRaw(journalName, journal.substr(0, journal.size() - 3));
         },
         "Dropped a damaged queue journal line"},
        {"the journal's first line was damaged from outside",
         [&] {
             queueAndPark(1);
             std::string journal = ReadRaw(journalName).value_or("");
             journal[3] = journal[3] == '0' ? '1' : '0';
             WriteRaw(journalName, journal);
         },
         "QUEUE journal does not follow the snapshot"},
        {"the journal alone was removed",
         [&] {
             queueAndPark(1);
             std::filesystem::remove(engine::Files::PathFor(journalName));
         },
         nullptr},
        {"the snapshot was replaced and the journal removed",
         [&] {
             WriteQueueFile({Entry(url, Record(100)), Entry(url, Record(101))});
             std::filesystem::remove(engine::Files::PathFor(journalName));
         },
         nullptr},
        {"the snapshot was rewritten in place at the same size",
         [&] {
             std::string snapshot = ReadRaw(TarvelonRequestQueue::QUEUE_DATA_FILE).value_or("");
             const std::size_t at = snapshot.find(":100}");
             ASSERT_NE(at, std::string::npos);
             snapshot.replace(at, 5, ":102}");
             WriteRaw(TarvelonRequestQueue::QUEUE_DATA_FILE, snapshot);
             std::filesystem::remove(engine::Files::PathFor(journalName));
         },
         nullptr},
        {"nothing changed after all that", [] {}, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<std::string> stored = StoredRecords();
        engine::LogCapture log;
        queue.RebuildQueue();
        std::vector<std::string> rebuilt;
        for (const TarvelonRequest& request : queue.FailedQueue()) {
            rebuilt.push_back(request.data);
            EXPECT_EQ(request.tryCount, 0);
        }
        ASSERT_GE(rebuilt.size(), stored.size());
        rebuilt.resize(stored.size());
        EXPECT_EQ(rebuilt, stored);
        if (step.reported != nullptr) {
            EXPECT_EQ(log.Count(step.reported), 1);
        }
        queue.SaveQueues();
    }
    EXPECT_EQ(StoredRecords().front(), Record(102)) << "the outside store leads";
}

// A rebuild holds each identity (URL and record) once, whichever list holds
// it: the store's own repeats, the failed list's and the queue's copies of
// stored entries. Records short enough to live inside their strings show
// that an entry moved into the rebuilt list is still recognised after.
TEST_F(TarvelonRequestQueueTest, ARebuildHoldsEachRequestOnce) {
    const std::string url = backend.server.Url("/v3/event");
    const std::string journalName =
        std::string(TarvelonRequestQueue::QUEUE_DATA_FILE) + TarvelonRequestQueue::JournalSuffix;
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    for (const char* record : {"a", "b"}) queue.AddToQueue(TarvelonRequest::Create(url, record));
    queue.SaveQueues();
    queue.RebuildQueue();

    WriteQueueFile({Entry(url, "b"), Entry(url, "c"), Entry(url, "c"), Entry(url + "/x", "c")});
    std::filesystem::remove(engine::Files::PathFor(journalName));
    queue.AddToQueue(TarvelonRequest::Create(url, "b"));  // waits in the queue, not yet parked
    queue.RebuildQueue();
    std::vector<std::string> rebuilt;
    for (const TarvelonRequest& request : queue.FailedQueue())
        rebuilt.push_back(request.url.substr(url.size()) + ":" + request.data);
    EXPECT_EQ(rebuilt, (std::vector<std::string>{":c", "/x:c", ":a"}));
    ASSERT_EQ(queue.Queue().size(), 1u);
    EXPECT_EQ(queue.Queue().front().data, "b");
}

// A rebuild gives, entry for entry and field for field, what a fresh read of
// the store gives (the try counts started again), nothing more, whether the
// store is just as this process left it, grew by this process's lines or by
// another's; memory's parked copies of the stored entries stand in for none
// of them twice.
TEST_F(TarvelonRequestQueueTest, ARebuildGivesExactlyWhatAFreshReadGives) {
    const std::string url = backend.server.Url("/v3/event");
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    int next = 0;
    const auto queueAndPark = [&](int count) { QueueAndPark(queue, url, next, count); };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"the first entries parked", [&] { queueAndPark(4); }},
        {"parked again, nothing changed", [&] { queue.SaveQueues(); }},
        {"this process appended", [&] { queueAndPark(2); }},
        {"another process appended",
         [&] {
             queue.SaveQueues();
             TarvelonRequestQueue other;
             other.RebuildQueue();
             other.AddToQueue(TarvelonRequest::Create(url, Record(200)));
         }},
        {"parked again after all that", [&] { queue.SaveQueues(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<TarvelonRequest> stored = TarvelonRequestQueue::ReadStore();
        queue.RebuildQueue();
        const std::vector<TarvelonRequest>& rebuilt = queue.FailedQueue();
        ASSERT_EQ(rebuilt.size(), stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rebuilt[i].url, stored[i].url);
            EXPECT_EQ(rebuilt[i].data, stored[i].data);
            EXPECT_EQ(rebuilt[i].tryCount, 0);
            EXPECT_EQ(rebuilt[i].lastTryTS, stored[i].lastTryTS);
            EXPECT_EQ(rebuilt[i].isOffline, stored[i].isOffline);
            EXPECT_EQ(rebuilt[i].statusCode, stored[i].statusCode);
            EXPECT_EQ(rebuilt[i].journalId, stored[i].journalId);
        }
    }
}

// The store's texts are exactly nlohmann's compact dumps of the entries,
// whatever their texts and numbers hold (quotes, controls, non-ASCII,
// bytes that are not UTF-8, extreme numbers), in the journal and in a
// snapshot, including after the entries were renumbered by a compaction.
TEST_F(TarvelonRequestQueueTest, StoredEntriesAreTheirJsonDumps) {
    const auto dump = [](const json& value) {
        return value.dump(-1, ' ', false, json::error_handler_t::replace);
    };
    const auto entryJson = [](const TarvelonRequest& request) {
        return json{{"url", request.url},
                    {"data", request.data},
                    {"tryCount", request.tryCount},
                    {"lastTryTS", request.lastTryTS},
                    {"isOffline", request.isOffline},
                    {"statusCode", request.statusCode}};
    };
    const std::string url = backend.server.Url("/v3/event");
    const std::vector<TarvelonRequest> requests = {
        {url, "{\"n\":1}", 0, 0, false, 0},
        {url, "", 7, -1, true, 500},
        {url + "?q=\"x\"&r=\\", "quote \" backslash \\ slash / tab \t nl \n cr \r", 1,
         std::numeric_limits<std::int64_t>::max(), false, -1},
        {url, std::string("nul ") + '\0' + " bell \x07 del \x7f",
         std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int64_t>::min(), true,
         std::numeric_limits<std::int32_t>::min()},
        {url, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x94", 2, 1798300000000, false, 404},
        {url, "cut \xc3 lone \x80 overlong \xc0\xaf surrogate \xed\xa0\x80", 3, 5, true, 0},
    };
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    // The first makes the store (a snapshot); the others go to its journal.
    for (const TarvelonRequest& request : requests) {
        queue.AddToQueue(request);
        queue.PersistChanges();
    }

    const std::string journalName =
        std::string(TarvelonRequestQueue::QUEUE_DATA_FILE) + TarvelonRequestQueue::JournalSuffix;
    const std::string journal = ReadRaw(journalName).value_or("");
    std::vector<std::string> payloads;
    for (std::size_t at = journal.find('\n') + 1; at < journal.size();) {
        const std::size_t end = journal.find('\n', at);
        payloads.push_back(journal.substr(at + 17, end - at - 17));  // after "<checksum> "
        at = end + 1;
    }
    ASSERT_EQ(payloads.size(), requests.size() - 1);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string id = std::to_string(i + 1);
        EXPECT_EQ(payloads[i - 1], "+ " + id + " " + dump(entryJson(requests[i])));
    }

    // Parked, then the store removed from outside: the next rebuild writes
    // a snapshot of memory, try counts reset.
    queue.SaveQueues();
    std::filesystem::remove(engine::Files::PathFor(journalName));
    std::filesystem::remove(engine::Files::PathFor(TarvelonRequestQueue::QUEUE_DATA_FILE));
    queue.RebuildQueue();
    json expected = json::array();
    for (TarvelonRequest request : requests) {
        request.tryCount = 0;
        expected.push_back(entryJson(request));
    }
    EXPECT_EQ(ReadRaw(TarvelonRequestQueue::QUEUE_DATA_FILE), dump(json{{"queue", expected}}));
}

// A snapshot written before there were journals is read as it is and not
// rewritten; the changes after it go to the journal beside it.
TEST_F(TarvelonRequestQueueTest, AStartReadsASnapshotWithoutJournalAsItIs) {
    const std::string url = backend.server.Url("/v3/event");
    WriteQueueFile({Entry(url, Record(1)), Entry(url, Record(2))});
    const auto snapshot = ReadRaw(TarvelonRequestQueue::QUEUE_DATA_FILE);
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    EXPECT_EQ(queue.FailedQueue().size(), 2u);
    queue.AddToQueue(TarvelonRequest::Create(url, Record(3)));
    queue.PersistChanges();
    EXPECT_EQ(ReadRaw(TarvelonRequestQueue::QUEUE_DATA_FILE), snapshot);
    EXPECT_EQ(StoredRecords(), (std::vector<std::string>{Record(1), Record(2), Record(3)}));
}

}  // namespace
}  // namespace sdktest
