/*
 * Rolls a serve count and starts its timer in Awake, then sets the player's shared pickup
 * multiplier to 1 once, when the timer ends.
 */
#include "rewards/MagnetPickup.h"

#include "core/carrying/Player.h"
#include "platform/Random.h"
#include "platform/Time.h"

void MagnetPickup::Awake() {
    vipServeCount = engine::Random::RangeInclusive(minVipServeCount, maxVipServeCount);
    timeLeft = magnetBoostTime;
}

void MagnetPickup::Update() {
    if (timeLeft <= 0.0f) return;
    timeLeft -= engine::Time::deltaTime;
    if (timeLeft <= 0.0f) {
        timeLeft = 0.0f;
        v2::Player::magnetBoostMultiplier = 1.0f;
    }
}
