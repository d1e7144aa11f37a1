#include "sdk/events/TarvelonRequestQueue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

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
}

void TarvelonRequestQueue::ProcessQueues(bool force) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) return;
    if (!force && (!core->processQueues || !core->sdkIsReady)) return;

    if (!core->openResponse.internal_config.request_logic_enabled) {
        const std::int64_t now = Utils::Timestamp();
        for (std::size_t i = _failedQueue.size(); i-- > 0;) {
            if (!IsDue(_failedQueue[i], now)) continue;
            TarvelonRequest due = std::move(_failedQueue[i]);
            _failedQueue.erase(_failedQueue.begin() + static_cast<std::ptrdiff_t>(i));
            StartPost(*core, std::move(due));
        }
    } else if (core->processFailedBatch) {
        core->StartCoroutine(BatchPost());
    }

    while (!_queue.empty()) {
        TarvelonRequest next = std::move(_queue.front());
        _queue.pop_front();
        StartPost(*core, std::move(next));
    }
}

void TarvelonRequestQueue::StartPost(TarvelonCore& core, TarvelonRequest request) {
    Shared shared = std::make_shared<TarvelonRequest>(std::move(request));
    inFlight_.push_back(shared);
    core.StartCoroutine(Post(std::move(shared)));
}

engine::Routine TarvelonRequestQueue::Post(Shared request) {
    const std::int64_t sinceLastTry = engine::SaturatingSub(Utils::Timestamp(), request->lastTryTS);
    TarvelonLog::Log(kPostTag, std::to_string(request->tryCount) + " - " +
                                   std::to_string(sinceLastTry) + " -> " + request->url + " : " +
                                   TarvelonLog::Shorten(request->data, kLoggedBytes));

    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) co_return;
    if (core->openResponse.internal_config.reachability_check_enabled) {
        core->ShowNetworkOfflineDialog();
        float wait = core->startingWaitTime;
        while (!Utils::IsConnected()) {
            co_await engine::WaitForSecondsRealtime(wait);
            wait = std::min(wait * 2.0f, core->maxWaitTime);
        }
        // The core may have gone while this routine waited on the device.
        core = TarvelonCore::Instance();
        if (core == nullptr) co_return;
    }

    request->tryCount = engine::SaturatingAdd(request->tryCount, std::int32_t{1});
    request->lastTryTS = Utils::Timestamp();
    TarvelonData wrapper = TarvelonData::Wrap(request->data, core->GetCurrentSession().start_time);
    wrapper.is_offline = request->isOffline;
    wrapper.is_fail = request->statusCode > 0;

    std::weak_ptr<bool> alive = alive_;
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
    TarvelonLog::Log(kPostTag, "Status Code: " + std::to_string(status));
    const std::string key = KeyOf(*request);
    if (fileKeys_.count(key) != 0) deliveredFromFile_.insert(key);
}

void TarvelonRequestQueue::OnPostFailed(const Shared& request, long status, bool offline,
                                        const std::string& error) {
    Forget(request);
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
        std::size_t looked = 0;
        for (std::size_t i = _failedQueue.size(); i-- > 0 && looked < BATCH_SIZE; ++looked) {
            if (!IsDue(_failedQueue[i], now)) continue;
            TarvelonRequest due = std::move(_failedQueue[i]);
            _failedQueue.erase(_failedQueue.begin() + static_cast<std::ptrdiff_t>(i));
            if (core->circuitBreakerEnabled) {
                // The backend said it is unwell: the entry is given up, not sent.
                TarvelonLog::LogError(kBatchTag, "circuit breaker on, dropped request: " + due.url +
                                                     " : " +
                                                     TarvelonLog::Shorten(due.data, kLoggedBytes));
                continue;
            }
            TarvelonLog::Log(kBatchTag, "request: " + due.url);
            TarvelonLog::Log(kBatchTag, "batch count: " + std::to_string(_failedQueue.size()));
            StartPost(*core, std::move(due));
        }
        TarvelonLog::Log(kBatchTag, "wait 10: ");
        co_await engine::WaitForSecondsRealtime(BATCH_INTERVAL_SECONDS);
    }
}

void TarvelonRequestQueue::SaveQueues() {
    // A second focus loss without a focus gain in between must not overwrite
    // what the first one wrote: read it back in first.
    if (fileUnread_) RebuildQueue();
    while (!_queue.empty()) {
        _failedQueue.push_back(std::move(_queue.front()));
        _queue.pop_front();
    }
    // Posts still on the wire go into the file too: a process that ends before
    // they answer must not lose them.
    QueueData data;
    data.queue = _failedQueue;
    for (const Shared& request : inFlight_) data.queue.push_back(*request);
    const std::string json = nlohmann::json(data).dump();
    TarvelonLog::Log(kStateTag, "QUEUE -> " + TarvelonLog::Shorten(json, kLoggedBytes));
    if (Utils::SaveToFile(QUEUE_DATA_FILE, json)) {
        fileUnread_ = !data.queue.empty();
        fileKeys_.clear();
        deliveredFromFile_.clear();
        for (const TarvelonRequest& request : data.queue) fileKeys_.insert(KeyOf(request));
    }
    _failedQueue.clear();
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
        fileKeys_.clear();
        deliveredFromFile_.clear();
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
    std::optional<std::vector<TarvelonRequest>> fromFile = ReadFile();
    fileUnread_ = false;
    if (!fromFile) return;

    std::vector<TarvelonRequest> rebuilt;
    std::set<std::string> keys;
    std::set<std::string> onTheWire;
    for (const Shared& request : inFlight_) onTheWire.insert(KeyOf(*request));
    for (TarvelonRequest& request : *fromFile) {
        const std::string key = KeyOf(request);
        if (deliveredFromFile_.count(key) != 0 || onTheWire.count(key) != 0 ||
            !keys.insert(key).second)
            continue;
        request.tryCount = 0;
        rebuilt.push_back(std::move(request));
    }
    fileKeys_ = keys;
    fileKeys_.insert(onTheWire.begin(), onTheWire.end());
    // Posts that failed after the file was written stay, behind the file's.
    for (TarvelonRequest& request : _failedQueue) {
        if (keys.insert(KeyOf(request)).second) rebuilt.push_back(std::move(request));
    }
    _failedQueue = std::move(rebuilt);
}
