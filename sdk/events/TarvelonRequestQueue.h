#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Routine.h"
#include "platform/SnapshotWriter.h"
#include "sdk/TarvelonCoreSlots.h"
#include "sdk/TarvelonData.h"

class TarvelonCore;

// The queue file's content.
struct QueueData {
    std::vector<TarvelonRequest> queue;
};
void to_json(nlohmann::json& json, const QueueData& data);

// The core's send queue. New requests wait in the queue until the next pass
// posts them, fire-and-forget; a failed post joins the failed list and is
// retried once its back-off has passed, either one by one (per-entry mode) or
// ten at a time every 3 s (batch mode, the open response's
// request_logic_enabled).
//
// The queue file always holds every request not yet delivered: at the end of
// each frame in which something changed (an entry added, a try counted, an
// entry delivered or dropped) the whole list is handed to a writer thread,
// which replaces the file with the newest list it has; a post goes on the
// wire only once the file holds its try. So a process killed at any moment
// loses nothing that was queued a frame earlier, and a restart resends only
// what was not confirmed. At focus loss the failed list moves out of memory
// into the file ("parked"), and at start and focus gain the file is read
// back. Routines run on the live core; main thread only.
class TarvelonRequestQueue : public ITarvelonRequestQueue {
public:
    static constexpr const char* QUEUE_DATA_FILE = "TARVELON_DATA_QUEUE_";
    static constexpr std::size_t MAX_FAILED_COUNT = 250;
    static constexpr double POST_TIMEOUT_SECONDS = 30.0;
    static constexpr std::size_t BATCH_SIZE = 10;
    static constexpr double BATCH_INTERVAL_SECONDS = 3.0;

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
    // only the file holds since the last focus loss.
    std::size_t UnsentCount() const;
    // Blocks until the file holds every change made so far. For focus loss
    // and tests; frames never wait on the disk.
    void WaitUntilPersisted();

private:
    using Shared = std::shared_ptr<TarvelonRequest>;

    engine::Routine Post(Shared request, bool tryCounted);
    engine::Routine BatchPost();
    // Puts the entry on the wire list; with `countTry` its try is counted now.
    Shared BeginPost(TarvelonRequest request, bool countTry);
    void CountTry(TarvelonRequest& request);
    void OnPostSucceeded(const Shared& request, long status);
    void OnPostFailed(const Shared& request, long status, bool offline, const std::string& error);
    void Forget(const Shared& request);
    std::optional<std::vector<TarvelonRequest>> ReadFile();

    // Something the file must hold changed; answers the number of the
    // snapshot that will hold it.
    std::uint64_t MarkChanged();
    bool Persisted(std::uint64_t snapshot) const;
    std::string SnapshotJson() const;

    // A request's identity: its URL and record text (the record carries its
    // creation time and event order, so two records never share it).
    static std::string KeyOf(const TarvelonRequest& request);

    std::deque<TarvelonRequest> _queue;
    std::vector<TarvelonRequest> _failedQueue;
    std::vector<Shared> inFlight_;
    // Moved out of memory at focus loss; the file holds them until the next
    // rebuild reads them back.
    std::vector<TarvelonRequest> parked_;
    std::size_t delivered_ = 0;

    // Null until the first rebuild (and when there is no data folder).
    std::unique_ptr<engine::SnapshotWriter> writer_;
    // The file is never written before it has been read once: it may hold
    // the requests of an earlier process.
    bool fileRead_ = false;
    bool changed_ = false;
    std::uint64_t submitted_ = 0;
    // Callbacks outliving the queue see it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
