#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Routine.h"
#include "sdk/TarvelonCoreSlots.h"
#include "sdk/TarvelonData.h"

class TarvelonCore;

// The queue file's content.
struct QueueData {
    std::vector<TarvelonRequest> queue;
};
// The core's send queue. New requests wait in the queue until the next pass
// posts them, fire-and-forget; a failed post joins the failed list and is
// retried once its back-off has passed, either one by one (per-entry mode) or
// ten at a time every 3 s (batch mode, the open response's
// request_logic_enabled).
//
// The store always holds every request not yet delivered. It is two files:
// the snapshot "TARVELON_DATA_QUEUE_" ({"queue": [...]}, the format older
// versions wrote and read) and beside it a journal of what changed since
// (JournalSuffix), one line per added, tried, failed or removed entry, each
// line checksummed. At the end of each frame in which something changed the
// frame's lines are appended at once, so an entry costs its own size, never
// the queue's; a post goes on the wire only once the journal holds its try.
// When the journal outgrows the live entries it is folded into a new
// snapshot (compaction). The journal's first line names the snapshot it
// follows, so after a kill between the two renames of a compaction the old
// journal is recognised and ignored. A torn or damaged line (a kill in the
// middle of an append) is dropped with a log line; the lines before it stand.
// So a process killed at any moment loses nothing that was queued a frame
// earlier, and a restart resends only what was not confirmed. At focus loss
// the failed list moves out of memory into the store ("parked"), and at
// start and focus gain the store is read back. Routines run on the live
// core; main thread only.
class TarvelonRequestQueue : public ITarvelonRequestQueue {
public:
    static constexpr const char* QUEUE_DATA_FILE = "TARVELON_DATA_QUEUE_";
    static constexpr const char* JournalSuffix = ".journal";
    static constexpr std::size_t MAX_FAILED_COUNT = 250;
    static constexpr double POST_TIMEOUT_SECONDS = 30.0;
    static constexpr std::size_t BATCH_SIZE = 10;
    static constexpr double BATCH_INTERVAL_SECONDS = 3.0;
    // A journal below this size is never compacted: small queues would
    // otherwise rewrite their snapshot every few events.
    static constexpr std::size_t MinimumCompactionBytes = 64 * 1024;

    TarvelonRequestQueue();
    ~TarvelonRequestQueue() override;

    // 1000 * 2^(tryCount mod 6) ms: 1, 2, 4, 8, 16, 32 s, then 1 s again.
    static std::int32_t BackoffDelayMs(std::int32_t tryCount);
    // Strictly more than the back-off has passed since the last try.
    static bool IsDue(const TarvelonRequest& request, std::int64_t nowMs);

    void AddToQueue(TarvelonRequest request) override;
    void ProcessQueues(bool force) override;
    void SaveQueues() override;
    void RebuildQueue() override;
    void PersistChanges() override;

    const std::deque<TarvelonRequest>& Queue() const { return _queue; }
    const std::vector<TarvelonRequest>& FailedQueue() const { return _failedQueue; }
    std::size_t InFlightCount() const { return inFlight_.size(); }
    // Posts the backend accepted in this run.
    std::size_t DeliveredCount() const { return delivered_; }
    // Every request not delivered: queued, failed, on the wire, and those
    // only the store holds since the last focus loss.
    std::size_t UnsentCount() const;
    // Writes what this frame changed now instead of at its end (focus loss,
    // tests); never waits on the disk.
    void WaitUntilPersisted();
    // What a start would read from the data folder's store: the snapshot
    // with its journal replayed, in the order the entries were added.
    static std::vector<TarvelonRequest> ReadStore();

private:
    using Shared = std::shared_ptr<TarvelonRequest>;
    struct Stored;
    struct ParseCache;
    struct EscapedTexts;
    struct Twins;

    engine::Routine Post(Shared request, bool tryCounted);
    engine::Routine BatchPost();
    // Puts the entry on the wire list; with `countTry` its try is counted now.
    Shared BeginPost(TarvelonRequest request, bool countTry);
    void CountTry(TarvelonRequest& request);
    void OnPostSucceeded(const Shared& request, long status);
    void OnPostFailed(const Shared& request, long status, bool offline, const std::string& error);
    void Forget(const Shared& request);
    // With `cache`, texts equal to ones parsed before are not parsed again;
    // with `twins`, what the cache gives is taken from them where they hold it.
    static Stored ReadStored(ParseCache* cache, Twins* twins = nullptr);

    // The journal lines of one change; each answers the change's number.
    std::uint64_t JournalAdd(TarvelonRequest& request);
    std::uint64_t JournalUpdate(const TarvelonRequest& request);
    std::uint64_t JournalRemove(const TarvelonRequest& request);
    std::uint64_t JournalLine(const std::string& payload);
    bool Persisted(std::uint64_t change) const;
    // Every live entry, in the snapshot's order.
    std::vector<TarvelonRequest*> LiveEntries();
    // With a limit, entries stop once the text holds that many bytes.
    std::string SnapshotJson(std::size_t limit = std::string::npos);
    // The length of the whole SnapshotJson, without making it.
    std::size_t SnapshotBytes();
    // Appends the entry's JSON as nlohmann's compact dump writes it.
    void AppendEntryJson(std::string& json, const TarvelonRequest& request);
    // Folds everything into a new snapshot and starts an empty journal.
    void Compact();
    // After a compaction: what reading the store back would give is what
    // memory holds (none when `snapshot`, the text written, is null; the
    // cache takes it).
    void SeedParseCache(std::string* snapshot, const std::string& header);
    bool OpenJournal(bool truncateToHeader);
    void CloseJournal();

    std::deque<TarvelonRequest> _queue;
    std::vector<TarvelonRequest> _failedQueue;
    std::vector<Shared> inFlight_;
    // Moved out of memory at focus loss; the store holds them until the next
    // rebuild reads them back.
    std::vector<TarvelonRequest> parked_;
    std::size_t delivered_ = 0;

    // Empty when there is no data folder: nothing is stored.
    std::string snapshotPath_;
    std::string journalPath_;
    // Open for appending while the journal follows the snapshot on the disk.
    int journalFd_ = -1;
    // The store is never written before it has been read once: it may hold
    // the requests of an earlier process.
    bool fileRead_ = false;
    // The next write rewrites the snapshot (the journal cannot be trusted
    // to follow it: a failed append, a store replaced from outside).
    bool compactNeeded_ = false;
    std::uint64_t nextId_ = 1;
    // This frame's lines, not yet appended.
    std::string pendingLines_;
    std::uint64_t changes_ = 0;  // changes journaled so far
    std::uint64_t written_ = 0;  // changes the journal or a snapshot holds
    std::size_t journalBytes_ = 0;
    // The size of each live entry's record, and their sum: the live part
    // that the journal's dead part is weighed against.
    std::unordered_map<std::uint64_t, std::size_t> liveSizes_;
    std::size_t liveBytes_ = 0;
    // What the store's texts parsed to when last read cleanly. Every focus
    // gain reads the store back, and it mostly holds what this process wrote.
    std::unique_ptr<ParseCache> parseCache_;
    std::unique_ptr<EscapedTexts> escaped_;
    // Callbacks outliving the queue see it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
