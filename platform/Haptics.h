#pragma once

#include <vector>

#include "platform/Event.h"

namespace engine {

enum class HapticKind { Light, Medium, Success, Selection };

struct HapticImpulse {
    HapticKind kind;
    double time;      // game time when it played
    long long frame;  // Time::frameCount then
};

// The device's vibration. Every impulse played is recorded, in order, so tests
// and a front end see it. The global switch (the player's vibration setting)
// starts on with each engine; while it is off, impulses are dropped and not
// recorded. Without a running engine nothing plays.
class Haptics {
public:
    static void Light() { Play(HapticKind::Light); }
    static void Medium() { Play(HapticKind::Medium); }
    static void Success() { Play(HapticKind::Success); }
    static void Selection() { Play(HapticKind::Selection); }
    static void Play(HapticKind kind);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    static std::vector<HapticImpulse> Impulses();
    static void ClearImpulses();
    // Raised for each impulse played; a front end vibrates here.
    static Event<HapticKind>& played();
};

}  // namespace engine
