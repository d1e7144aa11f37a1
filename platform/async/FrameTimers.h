#pragma once

namespace engine {

// Periodic timers started while the clock follows the frames (the headless
// device) count the frames' real seconds, not the host's: their threads wait
// for the frame loop, which calls this once a frame after moving the clock.
// It runs every tick due by Clock::FrameSeconds() on its timer's thread and
// returns when they are done, so the frame that reads what they wrote is the
// same on any host. A tick must therefore never wait on the main thread.
void CatchUpFrameTimers();

}  // namespace engine
