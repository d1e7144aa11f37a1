#pragma once

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace engine {

// A task that completes once `seconds` of game time (Time::time: follows the
// time scale, stands still at scale 0) or, with `realtime`, of real time
// (Time::realtimeSinceStartup) have passed, checked by TaskScheduler::Tick.
// Never completes during the call: Delay(0) completes at the next tick, that
// is the next frame.
Task<void> Delay(double seconds, bool realtime = false);
// The same, canceled (OperationCanceledException with `token`) when `token`
// is canceled first; its timer is then dropped.
Task<void> Delay(double seconds, CancellationToken token, bool realtime = false);

}  // namespace engine
