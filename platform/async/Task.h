#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/async/CancellationToken.h"
#include "platform/async/TaskState.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

template <class T>
struct ResultRef {
    using type = const T&;
};
template <>
struct ResultRef<void> {
    using type = void;
};

template <class T>
class TaskPromise;

template <class P>
struct IsTaskPromise : std::false_type {};
template <class T>
struct IsTaskPromise<TaskPromise<T>> : std::true_type {};

// Frees the frame first, then publishes the result, so the awaiting side
// never runs while this coroutine's locals still exist.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) noexcept {
        auto publish = handle.promise().TakePublisher();
        handle.destroy();
        publish();
    }
    void await_resume() const noexcept {}
};

template <class T>
class TaskPromiseBase {
public:
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error_ = std::current_exception(); }
    Task<T> get_return_object();

    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    // Still holding the state here means the frame was freed while suspended.
    ~TaskPromiseBase() {
        if (state_) state_->Abandon();
    }

protected:
    std::shared_ptr<TaskState<T>> state_ = std::make_shared<TaskState<T>>();
    std::exception_ptr error_;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    void return_value(T value) { value_.emplace(std::move(value)); }

    std::function<void()> TakePublisher() {
        return [state = std::move(this->state_), error = this->error_,
                value = std::move(value_)]() mutable {
            if (error) {
                state->TrySetException(error);
            } else {
                state->TrySetValue(std::move(*value));
            }
        };
    }

private:
    std::optional<T> value_;
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    void return_void() const noexcept {}

    std::function<void()> TakePublisher() {
        return [state = std::move(state_), error = error_] {
            if (error) {
                state->TrySetException(error);
            } else {
                state->TrySetValue();
            }
        };
    }
};

template <class T, bool Rvalue>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const { return !state || state->IsCompleted(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> handle) {
        // Resuming another kind of coroutine from here would bypass its own
        // scheduler and could resume a frame that scheduler already freed.
        static_assert(IsTaskPromise<P>::value,
                      "co_await a Task only from a Task coroutine; a Routine waits with "
                      "WaitUntil([t] { return t.IsCompleted(); })");
        return state->AddCoroutine(handle, true);
    }
    T await_resume() {
        if (!state) throw std::logic_error("co_await of an empty Task");
        state->MarkObserved();
        if (auto error = state->Error()) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) {
            // Awaiting a temporary that nobody else shares: no copy needed.
            return state->TakeOrCopy(Rvalue && state.use_count() == 1);
        }
    }
};

}  // namespace detail

// An asynchronous operation with a result: a coroutine returning Task<T>
// starts at once (eagerly) and runs on the caller's thread up to its first
// suspension. Awaiting it from another Task coroutine suspends that one until
// it completes; the awaiting code then resumes on the main thread (at once
// when the completion happens there, otherwise at the next MainThread::Drain).
//
// Copies share one result, as a handle does. Dropping every copy does not stop
// the work: a started coroutine runs on and frees itself when it ends. A
// failure is rethrown by co_await and Result(); cancellation is the
// OperationCanceledException. A failure that nobody observes is reported to
// TaskScheduler's unobserved-exception handler when the task is freed.
//
// Await tasks from Task coroutines (or read them with OnCompleted); a
// timed Routine waits for one with WaitUntil([t] { return t.IsCompleted(); }).
template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    // An empty task: IsValid() is false and co_await throws std::logic_error.
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    template <class U = T>
    requires(!std::is_void_v<U>) static Task FromResult(U value) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetValue(std::move(value));
        return Task(std::move(state));
    }
    static Task CompletedTask() requires std::is_void_v<T> {
        auto state = std::make_shared<detail::TaskState<void>>();
        state->TrySetValue();
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->TrySetException(std::move(error));
        return Task(std::move(state));
    }
    static Task FromCanceled(CancellationToken token = {}) {
        return FromException(std::make_exception_ptr(OperationCanceledException(std::move(token))));
    }

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_ ? state_->Status() : TaskStatus::Pending; }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

    // The value of a succeeded task; rethrows the failure of a failed one;
    // std::logic_error while pending.
    typename detail::ResultRef<T>::type Result() const {
        if (!IsCompleted()) throw std::logic_error("Task::Result() before the task completed");
        state_->MarkObserved();
        if (auto error = state_->Error()) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) return state_->Value();
    }
    // The failure (including cancellation), or null; marks it observed.
    std::exception_ptr Exception() const {
        if (!state_) return nullptr;
        state_->MarkObserved();
        return state_->Error();
    }

    // Calls `callback` on the main thread once the task completes; at once
    // when it already has and this is the main thread.
    void OnCompleted(std::function<void()> callback) const {
        if (state_) state_->AddCallback(std::move(callback));
    }

    // A task that completes as this one does, or is canceled when `token` is
    // first. This task itself goes on.
    Task WithCancellation(CancellationToken token) const;

    detail::TaskAwaiter<T, false> operator co_await() const& noexcept { return {state_}; }
    detail::TaskAwaiter<T, true> operator co_await() && noexcept { return {std::move(state_)}; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
    return Task<T>(state_);
}

template <class T>
Task<T> Task<T>::WithCancellation(CancellationToken token) const {
    if (!state_ || !token.CanBeCanceled() || IsCompleted()) return *this;
    if (token.IsCancellationRequested()) return FromCanceled(token);
    auto result = std::make_shared<detail::TaskState<T>>();
    auto producer = std::make_shared<detail::ProducerGuard>(result);
    auto registration =
        std::make_shared<CancellationRegistration>(token.Register([result, producer, token] {
            result->TrySetException(std::make_exception_ptr(OperationCanceledException(token)));
        }));
    OnCompleted([result, producer, self = *this, registration] {
        registration->Unregister();
        if (auto error = self.Exception()) {
            result->TrySetException(error);
        } else if constexpr (std::is_void_v<T>) {
            result->TrySetValue();
        } else {
            result->TrySetValue(self.state_->Value());
        }
    });
    return Task(std::move(result));
}

}  // namespace engine
