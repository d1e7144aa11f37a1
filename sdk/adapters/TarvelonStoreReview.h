#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "sdk/adapters/vendors/StoreReviewPlatform.h"

// Asks the store for its in-app review flow and reports once whether it ran.
// One request at a time: a second one while the first runs gets false. The
// store completes its tasks on a platform thread; the result and every log
// line are handed to the main thread, so `onResult` always runs there, in a
// later frame. A successful launch only means the store took the request.
class TarvelonStoreReview {
public:
    static constexpr const char* kTag = "RATE-US";

    // `onResult` may be null. Main thread.
    static void RequestReview(std::function<void(bool)> onResult);
    static bool IsRequestRunning() { return isRequestRunning; }

private:
    struct Request;
    static void RequestGooglePlayReview(std::function<void(bool)> onResult);

    static inline std::atomic<bool> isRequestRunning{false};
};
