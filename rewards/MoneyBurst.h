#pragma once

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

namespace engine {
class RectTransform;
}

// The burst of money icons that flies from a point of the screen into the
// money counter, followed by one wallet credit: the chest boost, the wheel
// of fortune and the offline bonus pay out through it.
struct MoneyBurst {
    // How the burst waits between its last icon and the credit.
    enum class Settle {
        HalfSecond,  // one wait of 0.5 s
        FourBeats,   // four light haptic pulses (while haptics are on), 0.25 s apart
    };
    // The wallet operation that pays the amount.
    enum class Payment { ChestBoost, OfflineBonus };

    static constexpr int IconCount = 28;
    static constexpr float IconIntervalSeconds = 0.008f;
    // Radius of the circle around the start the icons appear in, UI units.
    static constexpr float SpreadRadius = 250.0f;

    // One icon (a UI rectangle); the icons are its copies.
    engine::Ref<engine::GameObject> iconTemplate;
    // Where the icons burst from and where they fly to; may be unset (origin).
    engine::Ref<engine::RectTransform> start;
    engine::Ref<engine::RectTransform> aim;
    // Parent of the icons; may be unset (scene root).
    engine::Ref<engine::Transform> parent;
    Settle settle = Settle::HalfSecond;
    Payment payment = Payment::ChestBoost;

    // The burst as a timed routine for Component::StartCoroutine. The credit
    // comes whether or not the icons could be shown.
    static engine::Routine Run(MoneyBurst burst, int amount);

private:
    void LaunchIcon() const;
};
