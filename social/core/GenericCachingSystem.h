#pragma once

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Time.h"
#include "sdk/TarvelonLog.h"

// Keeps the last result of one data request fresh for a fixed number of
// seconds and runs at most one request at a time: callers that arrive while
// it runs are queued and all receive its result. Age is measured on the
// engine's real time since start-up, so a device clock set back or a
// daylight-saving change cannot keep stale data "fresh". Main thread only.
template <class T>
class GenericCachingSystem {
public:
    using SuccessCallback = std::function<void(const T&)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using DataRequest = std::function<void(SuccessCallback, ErrorCallback)>;

    // What a caller hears from a cache that has no request to run.
    static constexpr const char* NoDataRequestError = "No data request set";

    GenericCachingSystem(DataRequest request, int intervalSeconds)
        : cachingIntervalSeconds(intervalSeconds), dataRequestAction(std::move(request)) {}
    // `initialValues` count as fresh for one interval.
    GenericCachingSystem(DataRequest request, int intervalSeconds, T initialValues)
        : cachedData(std::move(initialValues)),
          cachingIntervalSeconds(intervalSeconds),
          lastCachingTime(engine::Time::realtimeSinceStartup),
          dataRequestAction(std::move(request)) {}
    virtual ~GenericCachingSystem() = default;
    GenericCachingSystem(const GenericCachingSystem&) = delete;
    GenericCachingSystem& operator=(const GenericCachingSystem&) = delete;

    // Fresh data reaches `onSuccess` before the call returns. Otherwise the
    // caller is queued for the running request, or starts one; a failed
    // request is reported to the caller that started it only, and the queue
    // waits for the next success.
    void GetData(SuccessCallback onSuccess, ErrorCallback onError) {
        const double age = engine::Time::realtimeSinceStartup - lastCachingTime;
        if (cachedData && age <= cachingIntervalSeconds) {
            const T data = *cachedData;  // the callback may clear the cache
            if (onSuccess) onSuccess(data);
            return;
        }
        if (!dataRequestAction) {
            if (onError) onError(NoDataRequestError);
            return;
        }
        waitingResponses.push_back(std::move(onSuccess));
        if (requestInProgress) return;
        requestInProgress = true;
        std::weak_ptr<bool> alive = alive_;
        dataRequestAction(
            [this, alive](const T& result) {
                if (!alive.expired()) Deliver(result);
            },
            [this, alive, onError = std::move(onError)](const std::string& error) {
                if (alive.expired()) return;
                requestInProgress = false;
                if (onError) onError(error);
            });
    }

    // Forgets the data and the queue. A request still running keeps its own
    // callbacks and, when it succeeds, fills the cache again.
    void ClearCache() {
        cachedData.reset();
        requestInProgress = false;
        lastCachingTime = -std::numeric_limits<double>::infinity();
        waitingResponses.clear();
    }

    bool IsRequestInProgress() const { return requestInProgress; }

protected:
    std::optional<T> cachedData;
    int cachingIntervalSeconds = 0;
    // Real seconds since start-up when cachedData was set.
    double lastCachingTime = -std::numeric_limits<double>::infinity();
    DataRequest dataRequestAction;
    std::vector<SuccessCallback> waitingResponses;
    bool requestInProgress = false;

private:
    // The queue is taken and the flag cleared first, so a callback that asks
    // again, or throws, leaves the cache consistent.
    void Deliver(const T& result) {
        lastCachingTime = engine::Time::realtimeSinceStartup;
        cachedData = result;
        std::vector<SuccessCallback> waiting = std::move(waitingResponses);
        waitingResponses.clear();
        requestInProgress = false;
        for (const SuccessCallback& callback : waiting) {
            if (!callback) continue;
            try {
                callback(result);
            } catch (const std::exception& e) {
                TarvelonLog::LogError("GenericCachingSystem",
                                      std::string("A cache callback failed: ") + e.what());
            } catch (...) {
                TarvelonLog::LogError("GenericCachingSystem", "A cache callback failed");
            }
        }
    }

    // Outlives this cache only in the request's callbacks, which then do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
