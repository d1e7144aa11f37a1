/*
 * Limits the money haptics: a request closes the gate and starts one delayed tick, and Update
 * counts the interval down only while the gate is closed, then reopens it.
 */
#include "core/carrying/MoneyHapticController.h"

#include "platform/Haptics.h"
#include "platform/Time.h"

void MoneyHapticController::MoneyCollectHaptic() {
    if (!canHapticPlay) return;
    canHapticPlay = false;
    StartCoroutine(Tick());
}

engine::Routine MoneyHapticController::Tick() {
    co_await engine::WaitForSeconds(TickDelaySeconds);
    if (engine::Haptics::IsEnabled()) engine::Haptics::Selection();
}

void MoneyHapticController::Update() {
    if (canHapticPlay) return;
    hapticInterval -= engine::Time::deltaTime;
    if (hapticInterval > 0.0f) return;
    hapticInterval = IntervalSeconds;
    canHapticPlay = true;
}
