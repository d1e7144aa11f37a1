#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

namespace detail {

// What waits for a task: a suspended coroutine or a callback. A coroutine of
// our own Task type is owned by what it waits for (its frame is freed when the
// wait is abandoned); any other coroutine is only resumed, never freed.
class Continuation {
public:
    Continuation() = default;
    explicit Continuation(std::function<void()> callback) : callback_(std::move(callback)) {}
    Continuation(std::coroutine_handle<> handle, bool owned) : handle_(handle), owned_(owned) {}
    Continuation(Continuation&& other) noexcept
        : handle_(std::exchange(other.handle_, {})),
          owned_(other.owned_),
          callback_(std::move(other.callback_)) {}
    Continuation& operator=(Continuation&& other) noexcept;
    Continuation(const Continuation&) = delete;
    Continuation& operator=(const Continuation&) = delete;
    ~Continuation() { Discard(); }

    // Resumes the coroutine or calls the callback; at most once.
    void Run();
    // Frees an owned coroutine that will never resume; drops a callback.
    void Discard();

private:
    std::coroutine_handle<> handle_;
    bool owned_ = false;
    std::function<void()> callback_;
};

// Main-thread delivery: runs at once when called on the main thread, else
// posts to MainThread (a posted continuation that is never run is discarded
// when the queue drops it).
void RunOnMainThread(Continuation continuation);
void DiscardOnMainThread(Continuation continuation);
bool IsCancellation(const std::exception_ptr& error);

// The shared result of a task. Completed once, from any thread; continuations
// then run on the main thread in registration order.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    virtual ~TaskStateBase();

    TaskStatus Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    std::exception_ptr Error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    void MarkObserved() {
        std::lock_guard lock(mutex_);
        observed_ = true;
    }

    // false when the task has already completed: the caller goes on itself.
    bool AddCoroutine(std::coroutine_handle<> handle, bool owned);
    // Runs `callback` on the main thread once the task completes (at once when it has).
    void AddCallback(std::function<void()> callback);

    bool TrySetException(std::exception_ptr error);
    // Nothing can complete the task any more: its waiting coroutines are freed
    // (their locals destroyed, their code never resumed) and callbacks dropped.
    void Abandon();

protected:
    // Completes with `store` run under the lock; false when already completed.
    template <class Store>
    bool Complete(TaskStatus status, std::exception_ptr error, Store&& store) {
        std::vector<Continuation> run;
        {
            std::lock_guard lock(mutex_);
            if (status_ != TaskStatus::Pending) return false;
            store();
            status_ = status;
            error_ = std::move(error);
            run.swap(continuations_);
        }
        for (auto& c : run) RunOnMainThread(std::move(c));
        return true;
    }

    mutable std::mutex mutex_;

private:
    TaskStatus status_ = TaskStatus::Pending;
    std::exception_ptr error_;
    bool observed_ = false;
    bool abandoned_ = false;
    std::vector<Continuation> continuations_;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    bool TrySetValue(T value) {
        return Complete(TaskStatus::Succeeded, nullptr, [&] { value_.emplace(std::move(value)); });
    }
    // Only after a successful completion.
    T& Value() { return *value_; }
    // Moves the value out when nobody else can read it any more.
    T TakeOrCopy(bool sole) { return sole ? std::move(*value_) : *value_; }

private:
    std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    bool TrySetValue() {
        return Complete(TaskStatus::Succeeded, nullptr, [] {});
    }
};

// Held by every TaskCompletionSource copy: when the last copy goes without
// completing the task, the task is abandoned.
class ProducerGuard {
public:
    explicit ProducerGuard(std::shared_ptr<TaskStateBase> state) : state_(std::move(state)) {}
    ProducerGuard(const ProducerGuard&) = delete;
    ProducerGuard& operator=(const ProducerGuard&) = delete;
    ~ProducerGuard() { state_->Abandon(); }

private:
    std::shared_ptr<TaskStateBase> state_;
};

}  // namespace detail
}  // namespace engine
