#pragma once

#include "core/MoneyType.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class TrailRenderer;
}
namespace v2 {
class Player;
}
class Server;

// A dropped money object: it lies where it landed, flies to its waiter from
// any distance or to the player once the player is within the pickup
// distance, and is destroyed when its lifetime ends uncollected. Collection
// happens on the collector's trigger contact.
class Money : public engine::Component {
public:
    static constexpr float CheckSeconds = 0.05f;
    static constexpr float WaiterFlySeconds = 0.5f;
    static constexpr float PlayerFlySeconds = 0.35f;
    static constexpr int DefaultDestroyTimeSeconds = 300;

    // Who it flies to: a waiter, else the player (also when absent). Set by
    // the dropping customer.
    engine::Ref<Server> target;
    // The object tagged "Player", found at start. May be absent.
    engine::Ref<v2::Player> player;
    int value = 0;
    // From the children when the object is created; switched on with the flight checks.
    engine::Ref<engine::TrailRenderer> trailRenderer;
    // Read at start from "MoneyDestroyTimeSeconds"; 0 or less: never.
    int moneyDestroyTimeSeconds = DefaultDestroyTimeSeconds;
    MoneyType moneyType = MoneyType::DOLLAR;

    // The scatter jump that runs now, so a flight can take over from it.
    engine::TweenHandle scatterTween;

    Money() = default;
    Money(const Money& other);

    void Awake() override;
    void Start() override;
    // Stops every tween of the money (scatter, spin, flight), as a collector
    // does before it destroys the object.
    void StopTweens();
    bool IsFlying() const { return flight.IsActive(); }

private:
    engine::Routine Lifetime();
    engine::Routine FlightCheck();
    void CheckFlight();

    engine::TweenHandle flight;
    // Whether the target is a waiter, kept for the target it was found for:
    // the type of an object never changes, and the cast that fails (the
    // player's) searches the whole class tree on every check.
    bool TargetIsWaiter(Server* carrier);
    engine::ObjectId castTargetId_;
    bool targetIsWaiter_ = false;
};
