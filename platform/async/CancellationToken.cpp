/*
 * Implements cancellation as one shared state: sources and tokens own it, registrations refer to
 * it weakly. Registering stores a callback under an id; cancelling sets a flag once, takes the
 * stored callbacks out and runs them on the cancelling thread. Time-outs reach the same path
 * through a TaskScheduler timer, and linked sources through callbacks registered with the tokens
 * they follow.
 */
#include "platform/async/CancellationToken.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "platform/Log.h"
#include "platform/async/TaskScheduler.h"

namespace engine {
namespace detail {

class CancellationState : public std::enable_shared_from_this<CancellationState> {
public:
    bool IsCanceled() const { return canceled_.load(std::memory_order_acquire); }

    // Returns 0 when already canceled (the caller runs the callback itself).
    std::uint64_t Add(std::function<void()>& callback) {
        // The flag is checked under the mutex that Cancel holds while setting it, so a callback
        // either lands in the map before Cancel empties it or gets 0 here; none is stored and then
        // missed.
        std::lock_guard lock(mutex_);
        if (IsCanceled()) return 0;
        std::uint64_t id = nextId_++;
        callbacks_.emplace(id, std::move(callback));
        return id;
    }

    void Remove(std::uint64_t id) {
        // Declared before the lock, so it is destroyed after the mutex is released: destructors of
        // the callback's captures may call back into this state.
        std::function<void()> dropped;
        std::lock_guard lock(mutex_);
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) return;
        dropped = std::move(it->second);
        callbacks_.erase(it);
    }

    void Cancel() {
        std::map<std::uint64_t, std::function<void()>> run;
        TaskScheduler::TimerId timer = 0;
        {
            std::lock_guard lock(mutex_);
            if (IsCanceled()) return;
            canceled_.store(true, std::memory_order_release);
            // Run from a local map with the mutex released, callbacks may register or unregister
            // here without deadlock. Ids only grow, so map order is registration order.
            run.swap(callbacks_);
            timer = std::exchange(timer_, 0);
        }
        if (timer != 0) TaskScheduler::Cancel(timer);
        for (auto& [id, callback] : run) {
            // A callback that throws a std::exception is logged, and the later ones still run.
            try {
                callback();
            } catch (const std::exception& e) {
                Log::Error(std::string("A cancellation callback failed: ") + e.what());
            }
        }
    }

    void CancelAfter(double seconds, bool realtime) {
        // Written as a negation so that NaN cancels at once too.
        if (!(seconds > 0.0)) {
            Cancel();
            return;
        }
        // The timer keeps the source alive, so a time-out fires even when only
        // its tokens are left.
        auto self = shared_from_this();
        TaskScheduler::TimerId old = 0;
        {
            std::lock_guard lock(mutex_);
            if (IsCanceled()) return;
            // CancelAfter(5) followed by CancelAfter(2) takes the first timer's id out here and
            // drops that timer, so only the second remains.
            old = std::exchange(timer_, 0);
        }
        if (old != 0) TaskScheduler::Cancel(old);
        TaskScheduler::TimerId id =
            TaskScheduler::Schedule(seconds, realtime, [self] { self->Cancel(); });
        std::lock_guard lock(mutex_);
        if (timer_ != 0 || IsCanceled()) {
            // Raced with another CancelAfter or a Cancel: keep just one timer.
            TaskScheduler::Cancel(id);
            return;
        }
        timer_ = id;
    }

    void AddLink(CancellationRegistration registration) {
        std::lock_guard lock(mutex_);
        links_.push_back(std::move(registration));
    }

private:
    mutable std::mutex mutex_;
    std::atomic<bool> canceled_{false};
    std::map<std::uint64_t, std::function<void()>> callbacks_;
    // Starts at 1 because an id of 0 means that nothing is registered.
    std::uint64_t nextId_ = 1;
    TaskScheduler::TimerId timer_ = 0;
    // Registrations with the tokens a linked source follows; they go with it.
    std::vector<CancellationRegistration> links_;
};

}  // namespace detail

bool CancellationToken::IsCancellationRequested() const {
    return state_ && state_->IsCanceled();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    std::uint64_t id = state_->Add(callback);
    // Add moves the callback away only when it stores it, so it can still be called here. What it
    // throws reaches the caller of Register.
    if (id == 0) {
        callback();
        return {};
    }
    return CancellationRegistration(state_, id);
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Without this the callback held so far would stay registered with no handle left to
        // remove it.
        Unregister();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void CancellationRegistration::Unregister() {
    auto id = std::exchange(id_, 0);
    if (id == 0) return;
    if (auto state = state_.lock()) state->Remove(id);
    state_.reset();
}

CancellationTokenSource::CancellationTokenSource()
    : state_(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource::CancellationTokenSource(double seconds, bool realtime)
    : CancellationTokenSource() {
    CancelAfter(seconds, realtime);
}

CancellationTokenSource CancellationTokenSource::CreateLinked(
    std::initializer_list<CancellationToken> tokens) {
    return CreateLinked(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinked(
    const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancellationState> weak = linked.state_;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) continue;
        // The weak pointer keeps a long-lived token from holding the linked source alive; once
        // that is gone the callback does nothing.
        auto registration = token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        });
        linked.state_->AddLink(std::move(registration));
        // Register ran the callback at once if the token was already canceled, so the remaining
        // tokens need no link.
        if (linked.IsCancellationRequested()) break;
    }
    return linked;
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return state_->IsCanceled();
}

void CancellationTokenSource::Cancel() {
    state_->Cancel();
}

void CancellationTokenSource::CancelAfter(double seconds, bool realtime) {
    state_->CancelAfter(seconds, realtime);
}

}  // namespace engine
