#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "sdk/TarvelonEventsFixture.h"
#include "support/ChildProcess.h"

extern char** environ;

namespace sdktest {
namespace {

constexpr const char* kChildDirVariable = "TARVELON_QUEUE_CHILD_DIR";
constexpr const char* kChildBackendVariable = "TARVELON_QUEUE_CHILD_BACKEND";
constexpr const char* kProbe = "kill_probe";
// Below the failed list's cap, so nothing is dropped for lack of room.
constexpr int kProbeCount = 150;

// The game's half of a killed run: started by the test below as a process of
// its own on the test's data folder and backend, it queues numbered events
// (several in some frames) until the test kills it. Never run on its own.
int QueueEventsUntilKilled() {
    const char* dir = std::getenv(kChildDirVariable);
    const char* backend = std::getenv(kChildBackendVariable);
    if (dir == nullptr || backend == nullptr) return 2;
    engine::MainThread::MarkCurrent();
    engine::Application::SetPersistentDataPath(dir);
    engine::Preferences::Reload();
    TarvelonSettings::Set(SettingsFor(backend));
    engine::SceneManager::ClearRegistry();
    engine::SceneManager::Register(0, "Sdk", [](const engine::Scene&) { AddSdkCoreToScene(); });
    engine::SceneManager::Register(1, "Boot", [](const engine::Scene&) {});
    engine::Engine engine;
    engine::SceneManager::LoadScene(0);
    int queued = 0;
    // Bounded by the wall clock, not by frames: on a loaded machine the queue
    // file's writes and the posts lag far behind the frames, and a frame count
    // could run out before the test has seen what it waits for. A child the
    // test failed to kill still ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int frame = 0; std::chrono::steady_clock::now() < deadline; ++frame) {
        const TarvelonCore* core = TarvelonCore::Instance();
        if (core != nullptr && core->sdkIsReady && queued < kProbeCount) {
            const int inThisFrame = frame % 4 == 0 ? 3 : 1;
            for (int i = 0; i < inThisFrame && queued < kProbeCount; ++i)
                Tarvelon::Event(kProbe, queued++);
        }
        // Frames are paced, so waiting on the file writer is no busy loop.
        if (engine::MainThread::Pending() == 0)
            engine::MainThread::WaitForWork(engine::WebRequest::InFlight() > 0 ? 0.01 : 0.002);
        engine.Step(1.0f / 60.0f);
    }
    return 1;  // the child was never killed
}

const test::ChildRole kQueueChild("queue-events-until-killed", QueueEventsUntilKilled);

constexpr const char* kKillAtVariable = "TARVELON_QUEUE_CHILD_KILL_AT";
constexpr int kArmedAfter = 20;

// Records heavy with characters JSON escapes: their journal lines outweigh
// their live size, so the journal is compacted every few entries.
std::string HeavyRecord(int n) {
    return "{\"n\":" + std::to_string(n) + ",\"pad\":\"" + std::string(3000, '"') + "\"}";
}

// Adds one entry a frame to a queue of its own and kills itself with SIGKILL
// in the middle of the first compaction after kArmedAfter entries are
// stored: just before the snapshot's rename, or between the snapshot's and
// the journal's. Prints how many entries were stored before it.
int QueueEntriesUntilKilledInCompaction() {
    const char* dir = std::getenv(kChildDirVariable);
    const char* killAt = std::getenv(kKillAtVariable);
    if (dir == nullptr || killAt == nullptr) return 2;
    engine::Application::SetPersistentDataPath(dir);
    const std::string snapshot = engine::Files::PathFor(TarvelonRequestQueue::QUEUE_DATA_FILE);
    const std::string target = std::string(killAt) == "journal"
                                   ? snapshot + TarvelonRequestQueue::JournalSuffix
                                   : snapshot;
    int stored = 0;
    engine::Files::SetBeforeRenameHook([&](const std::string&, const std::string& path) {
        if (stored < kArmedAfter || path != target) return;
        const std::string line = "stored " + std::to_string(stored) + "\n";
        if (::write(1, line.data(), line.size()) < 0) _exit(3);
        ::raise(SIGKILL);
    });
    TarvelonRequestQueue queue;
    queue.RebuildQueue();
    for (int n = 0; n < 1000; ++n) {
        queue.AddToQueue(TarvelonRequest::Create("http://127.0.0.1:1/v3/event", HeavyRecord(n)));
        queue.PersistChanges();  // the end of the frame
        stored = n + 1;
    }
    return 1;  // no compaction came
}

const test::ChildRole kCompactionChild("queue-entries-killed-in-compaction",
                                       QueueEntriesUntilKilledInCompaction);

class TarvelonRequestQueueKillTest : public TarvelonEventsFixture {
protected:
    void SetUp() override {
        TarvelonEventsFixture::SetUp();
        for (const char* path : {C::EVENT, C::SESSION, C::MONITORING}) {
            backend.Route(path, [this] {
                return down ? test::ScriptedResponse::Status(500, "down")
                            : test::ScriptedResponse::Ok("{}");
            });
        }
    }

    // Starts this test program again as the child above.
    pid_t SpawnChild(const std::string& role = "queue-events-until-killed",
                     const std::vector<std::string>& extraEnv = {}) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> args = {self};
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.push_back("RESTAURANT_TEST_CHILD=" + role);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        env.push_back(std::string(kChildDirVariable) + "=" + dir);
        env.push_back(std::string(kChildBackendVariable) + "=" + backend.server.BaseUrl());
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = dir + "/child.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        return spawned == 0 ? pid : 0;
    }

    // The probe numbers among the requests the backend got so far, and their
    // record texts.
    std::set<int> ProbesSeen(std::set<std::string>* records = nullptr, std::size_t from = 0) const {
        std::set<int> seen;
        const auto requests = backend.RequestsTo(C::EVENT);
        for (std::size_t i = from; i < requests.size(); ++i) {
            const json wrapper = json::parse(requests[i].body);
            const json record = json::parse(wrapper.at("data").get<std::string>());
            if (record.value("type", "") != kProbe) continue;
            seen.insert(record.at("level").get<int>());
            if (records) records->insert(wrapper.at("data").get<std::string>());
        }
        return seen;
    }

    std::atomic<bool> down{true};
};

// A process killed with SIGKILL while its backend fails every post loses no
// request: a new process on the same data folder delivers every request the
// backend saw, and every one queued before it.
TEST_F(TarvelonRequestQueueKillTest, AKilledProcessLosesNothingItQueued) {
    struct Case {
        const char* name;
        std::size_t probesSeenBeforeKill;
    };
    const std::vector<Case> cases = {{"after the first failed post", 1},
                                     {"in the middle of the retries", 40},
                                     {"with most probes tried", 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        down = true;
        engine::Clock::UseSystem();
        std::filesystem::remove(dir + "/" + TarvelonRequestQueue::QUEUE_DATA_FILE);
        const std::size_t firstRequest = backend.RequestsTo(C::EVENT).size();
        const pid_t child = SpawnChild();
        ASSERT_GT(child, 0);
        // Blocks on the server (no polling) until enough probes have arrived.
        while (ProbesSeen(nullptr, firstRequest).size() < c.probesSeenBeforeKill) {
            if (!backend.server.WaitForRequests(backend.server.RequestCount() + 1, 60.0)) break;
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

        std::set<std::string> seenRecords;
        const std::set<int> seen = ProbesSeen(&seenRecords, firstRequest);
        ASSERT_GE(seen.size(), c.probesSeenBeforeKill);
        const int highest = *seen.rbegin();

        down = false;
        engine::Clock::Advance(60.0);  // the next start, a minute later
        const std::size_t healthyFrom = backend.RequestsTo(C::EVENT).size();
        StartUntilReady();
        ASSERT_TRUE(StepUntil([&] { return Queue().UnsentCount() == 0; }, 6000));
        std::set<std::string> deliveredRecords;
        const std::set<int> delivered = ProbesSeen(&deliveredRecords, healthyFrom);
        for (const std::string& record : seenRecords)
            EXPECT_EQ(deliveredRecords.count(record), 1u) << "seen but not delivered: " << record;
        for (int n = 0; n <= highest; ++n)
            EXPECT_EQ(delivered.count(n), 1u)
                << "probe " << n << " was queued before probe " << highest << " went out";
        RestartProcess();
    }
}

// However many entries change in a frame, the frame appends its lines to the
// journal once, only frames with changes append, and the snapshot is not
// rewritten for them. The store holds a post's try before the post leaves,
// and loses the entry once it is delivered.
TEST_F(TarvelonRequestQueueKillTest, AFrameAppendsItsChangesToTheJournalOnce) {
    down = false;
    StartUntilReady();
    ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    Queue().WaitUntilPersisted();
    const std::string queuePath = engine::Files::PathFor(TarvelonRequestQueue::QUEUE_DATA_FILE);
    const std::string journalName =
        std::string(TarvelonRequestQueue::QUEUE_DATA_FILE) + TarvelonRequestQueue::JournalSuffix;
    std::atomic<int> rewrites{0};
    engine::Files::SetBeforeRenameHook([&](const std::string&, const std::string& target) {
        if (target.rfind(queuePath, 0) == 0) ++rewrites;
    });
    const auto journalLines = [&] {
        const std::string text = ReadRaw(journalName).value_or("");
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };

    const int linesBefore = journalLines();
    StepSeconds(0.5);
    EXPECT_EQ(journalLines(), linesBefore) << "nothing changed";

    const std::size_t eventsBefore = backend.RequestsTo(C::EVENT).size();
    for (int i = 0; i < 5; ++i) Tarvelon::Event("one_frame", i);
    Engine().Step(1.0f / 60.0f);  // queued, tried and stored in this frame
    EXPECT_GE(journalLines(), linesBefore + 10) << "five entries added and tried";
    EXPECT_EQ(rewrites, 0) << "no snapshot rewritten for them";
    EXPECT_EQ(backend.RequestsTo(C::EVENT).size(), eventsBefore) << "no post before its store";
    int stored = 0;
    for (const json& entry : QueueFileEntries()) {
        if (entry.at("data").get<std::string>().find("one_frame") == std::string::npos) continue;
        ++stored;
        EXPECT_EQ(entry.at("tryCount"), 1);
    }
    EXPECT_EQ(stored, 5);

    ASSERT_TRUE(StepUntil([&] { return Queue().UnsentCount() == 0; }));
    Queue().WaitUntilPersisted();
    EXPECT_EQ(backend.RequestsTo(C::EVENT).size(), eventsBefore + 5);
    EXPECT_TRUE(QueueFileEntries().empty()) << "delivered entries leave the store";
    engine::Files::SetBeforeRenameHook(nullptr);
}

// A kill at either step of a compaction (before the new snapshot's rename,
// or after it and before the new journal's) loses nothing that was stored
// before it: the next start finds every entry.
TEST_F(TarvelonRequestQueueKillTest, AKillDuringACompactionLosesNothingStored) {
    for (const char* killAt : {"snapshot", "journal"}) {
        SCOPED_TRACE(std::string("killed before the rename of the ") + killAt);
        for (const std::string& name : {std::string(TarvelonRequestQueue::QUEUE_DATA_FILE),
                                        std::string(TarvelonRequestQueue::QUEUE_DATA_FILE) +
                                            TarvelonRequestQueue::JournalSuffix})
            std::filesystem::remove(dir + "/" + name);
        const pid_t child = SpawnChild("queue-entries-killed-in-compaction",
                                       {std::string(kKillAtVariable) + "=" + killAt});
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended without a compaction";
        std::ifstream log(dir + "/child.log");
        std::string line, word;
        int stored = -1;
        while (std::getline(log, line))
            if (std::istringstream fields(line); fields >> word >> stored && word == "stored")
                break;
        ASSERT_GE(stored, kArmedAfter);

        std::set<std::string> found;
        for (const TarvelonRequest& request : TarvelonRequestQueue::ReadStore())
            found.insert(request.data);
        for (int n = 0; n < stored; ++n)
            EXPECT_EQ(found.count(HeavyRecord(n)), 1u) << "entry " << n << " was stored";
    }
}

}  // namespace
}  // namespace sdktest
