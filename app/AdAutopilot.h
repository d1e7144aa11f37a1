#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class RewardedAdButtonBase;

namespace app {

// The autopilot's rewarded-ad leg: at most once per 120 s of game time, while
// a rewarded ad is available, it walks onto the nearest platform or
// extension pad it cannot pay for, taps the popup's rewarded button once it
// is interactable, and stays until the ad's result came back.
class RewardedAdLeg {
public:
    // False when it has nothing to do; else `where` is the pad to stand on.
    bool Plan(engine::Vector3 from, int money, engine::Vector3& where);

private:
    void Finish();

    double nextAt_ = 0.0;     // game time
    double startedAt_ = 0.0;  // game time the current pad was chosen
    engine::Ref<engine::Component> pad_;
    engine::Ref<RewardedAdButtonBase> tapped_;  // awaiting its result
};

}  // namespace app
