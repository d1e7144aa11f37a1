#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace detail {
class CancellationState;
}

class CancellationRegistration;

// A read-only view of a CancellationTokenSource. A default token is "none": it
// can never be canceled. Cheap to copy; safe to use from any thread.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool CanBeCanceled() const { return state_ != nullptr; }
    bool IsCancellationRequested() const;
    // Throws OperationCanceledException carrying this token when canceled.
    void ThrowIfCancellationRequested() const;

    // Runs `callback` once when the token is canceled, on the thread that
    // cancels it (or at once, on this thread, when it already is). Dropping or
    // resetting the registration before that unregisters the callback.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    // Tokens are equal when they come from the same source (all "none" tokens are equal).
    friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
        return a.state_ == b.state_;
    }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : state_(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

// Keeps a callback registered with a token while it lives.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Unregister(); }

    // Removes the callback unless it already ran or is running.
    void Unregister();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    std::weak_ptr<detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

// Signals cancellation to the holders of its tokens. Copies share one source.
// Cancellation is one-way: once canceled, a source stays canceled.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    // A source that cancels itself after `seconds` (see CancelAfter).
    explicit CancellationTokenSource(double seconds, bool realtime = false);

    // A source that is canceled when any of `tokens` is, or when canceled itself.
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const;

    // Cancels now: registered callbacks run on this thread, in registration order.
    void Cancel();
    // Cancels once `seconds` of game time (Time::time, which follows the time
    // scale and stands still at scale 0) or, with `realtime`, of real time
    // (Time::realtimeSinceStartup) have passed, checked by TaskScheduler::Tick.
    // Calling it again replaces the earlier time-out; 0 or less cancels at once.
    void CancelAfter(double seconds, bool realtime = false);

private:
    std::shared_ptr<detail::CancellationState> state_;
};

// How awaiting code observes cancellation: a canceled task rethrows this from
// co_await and Result(). A coroutine that lets it escape ends as Canceled.
class OperationCanceledException : public std::runtime_error {
public:
    explicit OperationCanceledException(CancellationToken token = {},
                                        const std::string& message = "The operation was canceled.")
        : std::runtime_error(message), token_(std::move(token)) {}
    const CancellationToken& Token() const { return token_; }

private:
    CancellationToken token_;
};

}  // namespace engine
