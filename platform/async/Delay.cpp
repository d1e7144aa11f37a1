/*
 * Builds a delay from a scheduler timer and a completion source: the timer completes the task, or
 * the token's callback drops the timer and cancels the task.
 */
#include "platform/async/Delay.h"

#include <memory>

#include "platform/async/TaskCompletionSource.h"
#include "platform/async/TaskScheduler.h"

namespace engine {

Task<void> Delay(double seconds, bool realtime) {
    return Delay(seconds, CancellationToken{}, realtime);
}

Task<void> Delay(double seconds, CancellationToken token, bool realtime) {
    if (token.IsCancellationRequested()) return Task<void>::FromCanceled(token);
    TaskCompletionSource<void> source;
    // Owned by the timer, so the registration goes when the timer runs or is dropped.
    struct Wait {
        CancellationRegistration registration;
    };
    auto wait = std::make_shared<Wait>();
    auto timer = TaskScheduler::Schedule(seconds, realtime, [source, wait] {
        // Keeps a long-lived token from collecting a callback for each finished delay.
        wait->registration.Unregister();
        source.TrySetResult();
    });
    if (token.CanBeCanceled()) {
        // Registered after scheduling because the callback needs the timer's id, and may run
        // during Register itself.
        wait->registration = token.Register([source, token, timer] {
            TaskScheduler::Cancel(timer);
            source.TrySetCanceled(token);
        });
    }
    return source.GetTask();
}

}  // namespace engine
