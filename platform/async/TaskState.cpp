/*
 * Hands a task's outcome to whatever waits for it, on the main thread, and frees the waiters when
 * the task is abandoned. Waiters collect in a list under the state's mutex; completion or
 * abandonment takes the whole list out under that lock, then runs or discards each entry after
 * releasing it.
 */
#include "platform/async/TaskState.h"

#include "platform/MainThread.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/TaskScheduler.h"

namespace engine::detail {
namespace {

// std::function needs a copyable target; the continuation itself is move-only.
struct PostedContinuation {
    std::shared_ptr<Continuation> continuation;
    bool run;
    void operator()() const {
        if (run) {
            continuation->Run();
        } else {
            continuation->Discard();
        }
    }
};

void OnMainThread(Continuation continuation, bool run) {
    // On the main thread the continuation runs inside the caller, so code that completes a task
    // there may see the awaiting code run before its own call returns.
    if (MainThread::IsCurrent()) {
        if (run) {
            continuation.Run();
        } else {
            continuation.Discard();
        }
        return;
    }
    MainThread::Post(
        PostedContinuation{std::make_shared<Continuation>(std::move(continuation)), run});
}

}  // namespace

Continuation& Continuation::operator=(Continuation&& other) noexcept {
    if (this != &other) {
        Discard();
        // Emptying `other` leaves one owner, so the frame cannot be destroyed twice.
        handle_ = std::exchange(other.handle_, {});
        owned_ = other.owned_;
        callback_ = std::move(other.callback_);
    }
    return *this;
}

void Continuation::Run() {
    // The handle is cleared before resuming because the coroutine may finish and free its own
    // frame, which a later Discard would otherwise destroy again.
    if (auto handle = std::exchange(handle_, {})) {
        handle.resume();
    } else if (callback_) {
        auto callback = std::move(callback_);
        callback_ = nullptr;
        callback();
    }
}

void Continuation::Discard() {
    auto handle = std::exchange(handle_, {});
    if (handle && owned_) handle.destroy();
    callback_ = nullptr;
}

void RunOnMainThread(Continuation continuation) {
    OnMainThread(std::move(continuation), true);
}

void DiscardOnMainThread(Continuation continuation) {
    OnMainThread(std::move(continuation), false);
}

bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

TaskStateBase::~TaskStateBase() {
    // Cancellation is an outcome callers chose; only real failures are reported.
    if (status_ == TaskStatus::Faulted && !observed_) {
        TaskScheduler::ReportUnobservedException(error_);
    }
}

bool TaskStateBase::AddCoroutine(std::coroutine_handle<> handle, bool owned) {
    std::unique_lock lock(mutex_);
    // Checked under the same lock as the append, so a completion cannot slip between them and miss
    // this waiter.
    if (status_ != TaskStatus::Pending) return false;
    if (abandoned_) {
        // Nothing will ever complete this task; free the waiter instead of
        // keeping it in a cycle with the task it holds.
        lock.unlock();
        if (owned) {
            // Posted even from the main thread: the call comes from await_suspend, whose awaiter
            // lives in this frame, and destroying it here would free both while that call is still
            // running.
            MainThread::Post(
                PostedContinuation{std::make_shared<Continuation>(handle, owned), false});
        }
        return true;
    }
    continuations_.emplace_back(handle, owned);
    return true;
}

void TaskStateBase::AddCallback(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex_);
        if (status_ == TaskStatus::Pending) {
            if (!abandoned_) continuations_.emplace_back(std::move(callback));
            return;
        }
    }
    RunOnMainThread(Continuation(std::move(callback)));
}

bool TaskStateBase::TrySetException(std::exception_ptr error) {
    auto status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
    return Complete(status, std::move(error), [] {});
}

void TaskStateBase::Abandon() {
    std::vector<Continuation> dropped;
    {
        std::lock_guard lock(mutex_);
        if (status_ != TaskStatus::Pending || abandoned_) return;
        abandoned_ = true;
        // Swapped under the lock that sets the flag, so a later waiter sees `abandoned_` and is
        // not added to the list.
        dropped.swap(continuations_);
    }
    // Freeing a frame also destroys its promise, which abandons that coroutine's own task. If C
    // awaits B and B awaits this task, B's frame goes first and C's follows.
    for (auto& c : dropped) DiscardOnMainThread(std::move(c));
}

}  // namespace engine::detail
