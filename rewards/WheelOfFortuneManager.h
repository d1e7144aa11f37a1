#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// The wheel of fortune.
class WheelOfFortuneManager : public engine::Component {
public:
    // True while the wheel is open; the player does not walk meanwhile.
    // Process-wide: tests set it back themselves.
    static inline bool isWheelActive = false;
    // The wheel's magnet prize was claimed.
    static inline engine::Event<> onMagnetBoostClaimed;
    // The wheel's golden-food and speed prizes were claimed.
    static inline engine::Event<> onGoldenBurgerBoostClaimed;
    static inline engine::Event<> onSpeedBoostClaimed;
    // The wheel stopped and its prize panel opened.
    static inline engine::Event<> onWheelSpinEnds;

    void Start() override { isWheelActive = false; }

    // The rewarded spin. Until the wheel is built: counts the spin on the
    // saved row index that the spins walk through.
    void ClickWithAdSpinButton();
};
