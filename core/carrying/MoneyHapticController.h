#pragma once

#include <string_view>

#include "core/Singleton.h"
#include "platform/Routine.h"

// Rate limit of the haptic tick that accompanies money collection: at most
// one tick per `hapticInterval` however much money flies in.
class MoneyHapticController : public Singleton<MoneyHapticController> {
public:
    static constexpr std::string_view TypeName = "MoneyHapticController";
    static constexpr float IntervalSeconds = 0.5f;
    static constexpr float TickDelaySeconds = 0.05f;

    bool canHapticPlay = true;
    float hapticInterval = IntervalSeconds;

    void MoneyCollectHaptic();

    void Update() override;

private:
    engine::Routine Tick();
};
