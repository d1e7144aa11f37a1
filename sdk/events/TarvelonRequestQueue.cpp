#include "sdk/events/TarvelonRequestQueue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Saturating.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"

namespace {

constexpr const char* kPostTag = "POST WITH F&F";
constexpr const char* kBatchTag = "BatchPost";
constexpr const char* kStateTag = "APP STATE";
// Records and queue files can be long; log lines carry their start only.
constexpr std::size_t kLoggedBytes = 1024;

}  // namespace

void to_json(nlohmann::json& json, const QueueData& data) {
    json = nlohmann::json::object();
    json["queue"] = data.queue;
}

TarvelonRequestQueue::TarvelonRequestQueue() = default;

TarvelonRequestQueue::~TarvelonRequestQueue() = default;

std::int32_t TarvelonRequestQueue::BackoffDelayMs(std::int32_t tryCount) {
    // The try count has no upper bound and may arrive negative from a file.
    const int exponent = ((tryCount % 6) + 6) % 6;
    return static_cast<std::int32_t>(1000.0 * std::pow(2.0, exponent));
}

bool TarvelonRequestQueue::IsDue(const TarvelonRequest& request, std::int64_t nowMs) {
    // lastTryTS comes from a file: any value, in the future or far past, must not overflow.
    return engine::SaturatingSub(nowMs, request.lastTryTS) > BackoffDelayMs(request.tryCount);
}

std::string TarvelonRequestQueue::KeyOf(const TarvelonRequest& request) {
    return request.url + '\n' + request.data;
}

void TarvelonRequestQueue::AddToQueue(TarvelonRequest request) {
    _queue.push_back(std::move(request));
    MarkChanged();
}

std::size_t TarvelonRequestQueue::UnsentCount() const {
    return parked_.size() + _failedQueue.size() + inFlight_.size() + _queue.size();
}

// ---- Sending ----

void TarvelonRequestQueue::ProcessQueues(bool force) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) return;
    if (!force && (!core->processQueues || !core->sdkIsReady)) return;

    // Tries are counted here, so that one snapshot holds all of this pass's;
    // with the reachability check a post counts its try once the device is
    // online.
    const bool countNow = !core->openResponse.internal_config.reachability_check_enabled;
    std::vector<Shared> starting;
    if (!core->openResponse.internal_config.request_logic_enabled) {
        const std::int64_t now = Utils::Timestamp();
        for (std::size_t i = _failedQueue.size(); i-- > 0;) {
            if (!IsDue(_failedQueue[i], now)) continue;
            TarvelonRequest due = std::move(_failedQueue[i]);
            _failedQueue.erase(_failedQueue.begin() + static_cast<std::ptrdiff_t>(i));
            starting.push_back(BeginPost(std::move(due), countNow));
        }
    } else if (core->processFailedBatch) {
        core->StartCoroutine(BatchPost());
    }

    while (!_queue.empty()) {
        TarvelonRequest next = std::move(_queue.front());
        _queue.pop_front();
        starting.push_back(BeginPost(std::move(next), countNow));
    }
    if (starting.empty()) return;
    // The focus loss is no moment to wait for the next frame: the file is
    // brought up to date now and the posts go out at once.
    if (force) WaitUntilPersisted();
    for (Shared& request : starting) core->StartCoroutine(Post(std::move(request), countNow));
}

TarvelonRequestQueue::Shared TarvelonRequestQueue::BeginPost(TarvelonRequest request,
                                                             bool countTry) {
    const std::int64_t sinceLastTry = engine::SaturatingSub(Utils::Timestamp(), request.lastTryTS);
    TarvelonLog::Log(kPostTag, std::to_string(request.tryCount) + " - " +
                                   std::to_string(sinceLastTry) + " -> " + request.url + " : " +
                                   TarvelonLog::Shorten(request.data, kLoggedBytes));
    Shared shared = std::make_shared<TarvelonRequest>(std::move(request));
    if (countTry) CountTry(*shared);
    inFlight_.push_back(shared);
    return shared;
}

void TarvelonRequestQueue::CountTry(TarvelonRequest& request) {
    request.tryCount = engine::SaturatingAdd(request.tryCount, std::int32_t{1});
    request.lastTryTS = Utils::Timestamp();
    MarkChanged();
}

engine::Routine TarvelonRequestQueue::Post(Shared request, bool tryCounted) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) co_return;
    std::weak_ptr<bool> alive = alive_;
    if (!tryCounted) {
        core->ShowNetworkOfflineDialog();
        float wait = core->startingWaitTime;
        while (!Utils::IsConnected()) {
            co_await engine::WaitForSecondsRealtime(wait);
            wait = std::min(wait * 2.0f, core->maxWaitTime);
        }
        CountTry(*request);
    }
    // Nothing reaches the backend that a kill could make the file forget.
    const std::uint64_t snapshot = changed_ ? submitted_ + 1 : submitted_;
    while (!Persisted(snapshot)) {
        co_await engine::NextFrame();
        if (alive.expired()) co_return;
    }
    // The core may have gone while this routine waited.
    core = TarvelonCore::Instance();
    if (core == nullptr) co_return;

    TarvelonData wrapper = TarvelonData::Wrap(request->data, core->GetCurrentSession().start_time);
    wrapper.is_offline = request->isOffline;
    wrapper.is_fail = request->statusCode > 0;

    GenericNetworkManager<nlohmann::json> manager;
    core->StartCoroutine(manager.PostWithoutResponse(
        request->url, wrapper.ToJsonString(),
        [this, alive, request](long status) {
            if (!alive.expired()) OnPostSucceeded(request, status);
        },
        [this, alive, request](long status, bool offline, const std::string& error) {
            if (!alive.expired()) OnPostFailed(request, status, offline, error);
        },
        POST_TIMEOUT_SECONDS, false));
}

void TarvelonRequestQueue::Forget(const Shared& request) {
    inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), request), inFlight_.end());
}

void TarvelonRequestQueue::OnPostSucceeded(const Shared& request, long status) {
    Forget(request);
    ++delivered_;
    MarkChanged();
    TarvelonLog::Log(kPostTag, "Status Code: " + std::to_string(status));
}

void TarvelonRequestQueue::OnPostFailed(const Shared& request, long status, bool offline,
                                        const std::string& error) {
    Forget(request);
    MarkChanged();
    TarvelonLog::Log(kPostTag, "Status Code: " + std::to_string(status) +
                                   " offline=" + (offline ? "True" : "False") +
                                   " err=" + TarvelonLog::Shorten(error, kLoggedBytes));
    request->isOffline = offline;
    request->statusCode = static_cast<std::int32_t>(status);
    if (_failedQueue.size() < MAX_FAILED_COUNT) {
        _failedQueue.push_back(std::move(*request));
    } else {
        TarvelonLog::LogError(kPostTag,
                              "Failed Queue size -> " + std::to_string(_failedQueue.size()));
    }
}

engine::Routine TarvelonRequestQueue::BatchPost() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr || _failedQueue.empty()) co_return;
    core->processFailedBatch = false;
    while (true) {
        // The routine runs on the core, so the core outlives every resumption.
        core = TarvelonCore::Instance();
        if (core == nullptr) co_return;
        if (_failedQueue.empty()) {
            core->processFailedBatch = true;
            co_return;
        }
        TarvelonLog::Log(kBatchTag, "start new batch ");
        const std::int64_t now = Utils::Timestamp();
        const bool countNow = !core->openResponse.internal_config.reachability_check_enabled;
        std::size_t looked = 0;
        for (std::size_t i = _failedQueue.size(); i-- > 0 && looked < BATCH_SIZE; ++looked) {
            if (!IsDue(_failedQueue[i], now)) continue;
            TarvelonRequest due = std::move(_failedQueue[i]);
            _failedQueue.erase(_failedQueue.begin() + static_cast<std::ptrdiff_t>(i));
            if (core->circuitBreakerEnabled) {
                // The backend said it is unwell: the entry is given up, not sent.
                MarkChanged();
                TarvelonLog::LogError(kBatchTag, "circuit breaker on, dropped request: " + due.url +
                                                     " : " +
                                                     TarvelonLog::Shorten(due.data, kLoggedBytes));
                continue;
            }
            TarvelonLog::Log(kBatchTag, "request: " + due.url);
            TarvelonLog::Log(kBatchTag, "batch count: " + std::to_string(_failedQueue.size()));
            core->StartCoroutine(Post(BeginPost(std::move(due), countNow), countNow));
        }
        TarvelonLog::Log(kBatchTag, "wait 10: ");
        co_await engine::WaitForSecondsRealtime(BATCH_INTERVAL_SECONDS);
    }
}

// ---- The file ----

std::uint64_t TarvelonRequestQueue::MarkChanged() {
    changed_ = true;
    return submitted_ + 1;
}

bool TarvelonRequestQueue::Persisted(std::uint64_t snapshot) const {
    // Without a file to keep (no data folder, or not read yet) nothing waits.
    if (!writer_ || !fileRead_) return true;
    return writer_->Settled() >= snapshot;
}

std::string TarvelonRequestQueue::SnapshotJson() const {
    QueueData data;
    data.queue.reserve(UnsentCount());
    data.queue.insert(data.queue.end(), parked_.begin(), parked_.end());
    data.queue.insert(data.queue.end(), _failedQueue.begin(), _failedQueue.end());
    for (const Shared& request : inFlight_) data.queue.push_back(*request);
    data.queue.insert(data.queue.end(), _queue.begin(), _queue.end());
    return nlohmann::json(data).dump();
}

void TarvelonRequestQueue::PersistChanges() {
    if (!changed_ || !fileRead_ || !writer_) return;
    // One snapshot at a time: while the last is still on its way to the disk,
    // later changes wait and go together in the next. A full queue is
    // megabytes of text, too dear to build on every frame that queues an event.
    if (writer_->Settled() < submitted_) return;
    changed_ = false;
    submitted_ = writer_->Submit(SnapshotJson());
}

void TarvelonRequestQueue::WaitUntilPersisted() {
    if (!writer_) return;
    writer_->WaitSettled();
    PersistChanges();
    writer_->WaitSettled();
}

void TarvelonRequestQueue::SaveQueues() {
    if (!fileRead_) RebuildQueue();
    while (!_queue.empty()) {
        _failedQueue.push_back(std::move(_queue.front()));
        _queue.pop_front();
    }
    // The failed list leaves memory for the file; posts still on the wire are
    // in the file too, so a process that ends before they answer loses none.
    parked_.insert(parked_.end(), std::make_move_iterator(_failedQueue.begin()),
                   std::make_move_iterator(_failedQueue.end()));
    _failedQueue.clear();
    changed_ = true;
    TarvelonLog::Log(kStateTag, "QUEUE -> " + TarvelonLog::Shorten(SnapshotJson(), kLoggedBytes));
    WaitUntilPersisted();
}

std::optional<std::vector<TarvelonRequest>> TarvelonRequestQueue::ReadFile() {
    const std::optional<std::string> text = Utils::ReadFromFile(QUEUE_DATA_FILE);
    if (!text) return std::nullopt;
    TarvelonLog::Log(kStateTag, "QUEUE <- " + TarvelonLog::Shorten(*text, kLoggedBytes));
    // An emptied (once damaged) file holds nothing; it was reported when emptied.
    if (std::all_of(text->begin(), text->end(),
                    [](unsigned char c) { return std::isspace(c) != 0; }))
        return std::vector<TarvelonRequest>{};

    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        TarvelonLog::LogError(kStateTag,
                              std::string("Failed to deserialize queue data: ") + e.what());
        Utils::SaveToFile(QUEUE_DATA_FILE, "");
        return std::vector<TarvelonRequest>{};
    }

    std::vector<TarvelonRequest> restored;
    if (!json.is_object() || !json.contains("queue") || !json["queue"].is_array()) {
        if (!json.is_object() || !json.contains("queue") || !json["queue"].is_null())
            TarvelonLog::LogError(kStateTag, "Error rebuilding queue: no request list");
        return restored;
    }
    // One unreadable entry costs only itself.
    const std::int64_t now = Utils::Timestamp();
    for (const nlohmann::json& entry : json["queue"]) {
        try {
            restored.push_back(entry.get<TarvelonRequest>());
            // A last try in the future (a clock turned back, a damaged file)
            // would hold the entry back until then; it counts as just now.
            std::int64_t& lastTry = restored.back().lastTryTS;
            if (lastTry < 0 || lastTry > now) lastTry = now;
        } catch (const std::exception& e) {
            TarvelonLog::LogError(kStateTag, std::string("Error rebuilding queue: ") + e.what());
        }
    }
    return restored;
}

void TarvelonRequestQueue::RebuildQueue() {
    // What this process changed reaches the file before the file is read.
    WaitUntilPersisted();
    if (!writer_) {
        const std::string path = engine::Files::PathFor(QUEUE_DATA_FILE);
        if (!path.empty()) writer_ = std::make_unique<engine::SnapshotWriter>(path);
    }
    std::vector<TarvelonRequest> fromFile = ReadFile().value_or(std::vector<TarvelonRequest>{});
    fileRead_ = true;

    // Entries queued or on the wire stay where they are.
    std::set<std::string> keys;
    for (const Shared& request : inFlight_) keys.insert(KeyOf(*request));
    for (const TarvelonRequest& request : _queue) keys.insert(KeyOf(request));

    std::vector<TarvelonRequest> rebuilt;
    for (TarvelonRequest& request : fromFile) {
        if (!keys.insert(KeyOf(request)).second) continue;
        request.tryCount = 0;
        rebuilt.push_back(std::move(request));
    }
    // What memory holds beyond the file (a write failed, or the file was
    // replaced from outside) stays, behind the file's entries.
    for (TarvelonRequest& request : parked_) {
        if (!keys.insert(KeyOf(request)).second) continue;
        request.tryCount = 0;
        rebuilt.push_back(std::move(request));
        changed_ = true;
    }
    for (TarvelonRequest& request : _failedQueue) {
        if (!keys.insert(KeyOf(request)).second) continue;
        rebuilt.push_back(std::move(request));
        changed_ = true;
    }
    parked_.clear();
    _failedQueue = std::move(rebuilt);
}
