#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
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
void to_json(nlohmann::json& json, const QueueData& data);

// The core's send queue. New requests wait in the queue until the next pass
// posts them, fire-and-forget; a failed post joins the failed list and is
// retried once its back-off has passed, either one by one (per-entry mode) or
// ten at a time every 3 s (batch mode, the open response's
// request_logic_enabled). At focus loss whatever is unsent, in flight
// included, is written to the queue file; at start and focus gain the file is
// read back. Routines run on the live core; main thread only.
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

    const std::deque<TarvelonRequest>& Queue() const { return _queue; }
    const std::vector<TarvelonRequest>& FailedQueue() const { return _failedQueue; }
    std::size_t InFlightCount() const { return inFlight_.size(); }
    // Posts the backend accepted in this run.
    std::size_t DeliveredCount() const { return delivered_; }

private:
    using Shared = std::shared_ptr<TarvelonRequest>;

    engine::Routine Post(Shared request);
    engine::Routine BatchPost();
    void StartPost(TarvelonCore& core, TarvelonRequest request);
    void OnPostSucceeded(const Shared& request, long status);
    void OnPostFailed(const Shared& request, long status, bool offline, const std::string& error);
    void Forget(const Shared& request);
    std::optional<std::vector<TarvelonRequest>> ReadFile();

    // A request's identity: its URL and record text (the record carries its
    // creation time and event order, so two records never share it).
    static std::string KeyOf(const TarvelonRequest& request);

    std::deque<TarvelonRequest> _queue;
    std::vector<TarvelonRequest> _failedQueue;
    std::vector<Shared> inFlight_;
    // Keys of what the queue file holds as last written or read by us, and
    // those of them delivered since: a rebuild must not send those again.
    std::set<std::string> fileKeys_;
    std::set<std::string> deliveredFromFile_;
    std::size_t delivered_ = 0;
    // The file holds entries written by SaveQueues and not read back since.
    bool fileUnread_ = false;
    // Callbacks outliving the queue see it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
