/*
 * Runs the in-app review as a chain of two asynchronous store tasks: fetch the review info, then
 * launch the flow with it. A shared Request travels through the listeners of both tasks and
 * carries the caller's callback. Every handled outcome ends in Request::Finish, which frees the
 * running flag and posts the result to the main thread. The flag is taken at the start of a
 * request and must be given back, or later requests would be refused.
 */
#include "sdk/adapters/TarvelonStoreReview.h"

#include <exception>
#include <string>

#include "platform/MainThread.h"
#include "sdk/TarvelonLog.h"
#include "sdk/adapters/vendors/VendorSdks.h"

namespace {

// The logger belongs to the main thread.
void Log(std::string message) {
    // Posting makes this callable from the store's platform thread; the message is moved into the
    // closure so that it outlives the caller.
    engine::MainThread::Post(
        [message = std::move(message)] { TarvelonLog::Log(TarvelonStoreReview::kTag, message); });
}

// Reading the error text must not throw, because the callers still have to reach Finish(false)
// after logging it.
std::string ErrorText(const IReviewTask& task) {
    try {
        return task.GetExceptionMessage().value_or("unknown");
    } catch (...) {
        return "unknown";
    }
}

// Forwards a completed task; what the action throws is logged, never passed on.
ReviewTaskListener OnCompleteListener(std::function<void(const IReviewTask&)> action) {
    // An exception caught here is logged but does not finish the request, so a listener has to
    // reach Finish by itself. That is why the listeners below have their own handlers.
    return [action = std::move(action)](const IReviewTask& task) {
        try {
            action(task);
        } catch (const std::exception& e) {
            Log(std::string("Review listener failed: ") + e.what());
        } catch (...) {
            Log("Review listener failed: unknown");
        }
    };
}

}  // namespace

// State of one review request, shared by the listeners of both tasks and alive as long as one of
// them is held.
struct TarvelonStoreReview::Request {
    std::function<void(bool)> onResult;
    // Atomic because a listener on a platform thread and the caller's own error handler may both
    // try to finish.
    std::atomic<bool> isFinished{false};
    std::shared_ptr<IReviewManager> manager;

    // Only the first call counts.
    void Finish(bool success) {
        // exchange returns the old value: the first caller sees false and goes on, a later one
        // sees true and leaves.
        if (isFinished.exchange(true)) return;
        // The manager may hold the listeners that hold this request.
        engine::MainThread::Post([keep = std::move(manager)] {});
        // Cleared before the result is posted, so onResult may start a new review request straight
        // away.
        isRequestRunning = false;
        if (!onResult) return;
        engine::MainThread::Post([onResult = onResult, success] { onResult(success); });
    }
};

void TarvelonStoreReview::RequestReview(std::function<void(bool)> onResult) {
    RequestGooglePlayReview(std::move(onResult));
}

void TarvelonStoreReview::RequestGooglePlayReview(std::function<void(bool)> onResult) {
    // Test and set in one atomic step, so two overlapping calls cannot both pass. The refused
    // caller's false is posted too, which keeps its callback out of this call.
    if (isRequestRunning.exchange(true)) {
        TarvelonLog::Log(kTag, "Review request ignored, another request is already running");
        if (onResult) engine::MainThread::Post([onResult] { onResult(false); });
        return;
    }
    auto request = std::make_shared<Request>();
    request->onResult = std::move(onResult);
    try {
        // The manager is stored in the request before the first task starts, because the info
        // listener needs it to launch the flow.
        request->manager = VendorSdks::StoreReview()->CreateReviewManager();
        request->manager->RequestReviewFlow(OnCompleteListener([request](const IReviewTask& info) {
            if (!info.IsSuccessful()) {
                Log("Google Play review info request failed: " + ErrorText(info));
                request->Finish(false);
                return;
            }
            try {
                const std::shared_ptr<ReviewInfo> result = info.GetResult();
                // Success without an info object is turned into an exception, so it ends in the
                // same handler as a failed launch call.
                if (!result) throw std::runtime_error("no review info");
                request->manager->LaunchReviewFlow(
                    *result, OnCompleteListener([request](const IReviewTask& launch) {
                        // This listener may run after the enclosing try block has been left, so
                        // that block's handler cannot be relied on here.
                        try {
                            if (launch.IsSuccessful()) {
                                Log("Google Play review flow completed");
                                request->Finish(true);
                            } else {
                                Log("Google Play review flow launch failed: " + ErrorText(launch));
                                request->Finish(false);
                            }
                        } catch (const std::exception& e) {
                            Log(std::string("Google Play review flow launch failed: ") + e.what());
                            request->Finish(false);
                        }
                    }));
            } catch (const std::exception& e) {
                Log(std::string("Google Play review flow failed: ") + e.what());
                request->Finish(false);
            }
        }));
    } catch (const std::exception& e) {
        // Reached when creating the manager or starting the first task throws. This is still the
        // caller's main thread, so the log is written directly. If a listener has already finished
        // the request, this Finish does nothing.
        TarvelonLog::Log(kTag, std::string("Google Play review request failed: ") + e.what());
        request->Finish(false);
    }
}
