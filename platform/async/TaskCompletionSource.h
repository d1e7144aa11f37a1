#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/async/Task.h"

namespace engine {

// The producer side of a Task completed by hand: from a callback, an event or
// another thread (awaiting code still resumes on the main thread). Copies
// share one task; the first completion wins. When the last copy is dropped
// without completing, the task can never complete and coroutines waiting on it
// are freed without resuming.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource()
        : state_(std::make_shared<detail::TaskState<T>>()),
          producer_(std::make_shared<detail::ProducerGuard>(state_)) {}

    Task<T> GetTask() const { return Task<T>(state_); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) const {
        return state_->TrySetValue(std::move(value));
    }
    bool TrySetResult() const requires std::is_void_v<T> { return state_->TrySetValue(); }
    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) const {
        if (!TrySetResult(std::move(value))) ThrowCompleted();
    }
    void SetResult() const requires std::is_void_v<T> {
        if (!TrySetResult()) ThrowCompleted();
    }

    bool TrySetException(std::exception_ptr error) const {
        return state_->TrySetException(std::move(error));
    }
    void SetException(std::exception_ptr error) const {
        if (!TrySetException(std::move(error))) ThrowCompleted();
    }
    bool TrySetCanceled(CancellationToken token = {}) const {
        return TrySetException(
            std::make_exception_ptr(OperationCanceledException(std::move(token))));
    }
    void SetCanceled(CancellationToken token = {}) const {
        if (!TrySetCanceled(std::move(token))) ThrowCompleted();
    }

private:
    [[noreturn]] static void ThrowCompleted() {
        throw std::logic_error("The task was already completed.");
    }

    std::shared_ptr<detail::TaskState<T>> state_;
    std::shared_ptr<detail::ProducerGuard> producer_;
};

}  // namespace engine
