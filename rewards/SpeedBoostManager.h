#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// The speed boost: while it runs, customers, waiters and the player move faster.
class SpeedBoostManager : public engine::Component {
public:
    // Process-wide: tests set them back themselves.
    static inline bool isSpeedBoostActive = false;
    static inline float customerSpeedBoostMultiplier = 1.0f;
    // Seconds left of the running boost; 0 while it is off.
    static inline float speedBoostRemainingTime = 0.0f;
    static inline engine::Event<> onSpeedBoostActivated;
    static inline engine::Event<> onSpeedBoostDeactivated;
};
