#pragma once

namespace engine {

// The frame clock, written by the frame loop (Engine::Step) and read by
// everyone. Seconds throughout. Inside FixedUpdate, deltaTime equals
// fixedDeltaTime. `timeScale` 0 stops game time; real time goes on.
struct Time {
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1.0f;
    static inline double time = 0.0;
    static inline double fixedTime = 0.0;
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline long long frameCount = 0;
    // True while the fixed steps of a frame run.
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        time = fixedTime = unscaledTime = realtimeSinceStartup = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
