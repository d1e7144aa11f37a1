/*
 * Runs a dropped money object through two coroutines begun in Start: one ends its lifetime, the
 * other looks for a collector at short intervals and flies towards it. Both kill running tweens
 * before they act, so nothing else moves the object meanwhile.
 */
#include "core/carrying/Money.h"

#include "core/RemoteConfigUtils.h"
#include "core/carrying/MoneyHapticController.h"
#include "core/carrying/Player.h"
#include "core/service/Waiter.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tween.h"

// The trail, the tween handles and the cached waiter test are not copied; a copy finds its own
// trail in Awake.
Money::Money(const Money& other)
    : Component(other),
      target(other.target),
      player(other.player),
      value(other.value),
      moneyDestroyTimeSeconds(other.moneyDestroyTimeSeconds),
      moneyType(other.moneyType) {}

void Money::Awake() {
    trailRenderer = GetComponentInChildren<engine::TrailRenderer>(true);
}

void Money::Start() {
    if (engine::GameObject* found = engine::GameObject::FindWithTag("Player"))
        player = found->GetComponent<v2::Player>();
    moneyDestroyTimeSeconds =
        RemoteConfigUtils::GetRemoteIntValue("MoneyDestroyTimeSeconds", DefaultDestroyTimeSeconds);
    StartCoroutine(Lifetime());
    StartCoroutine(FlightCheck());
}

void Money::StopTweens() {
    scatterTween.Kill();
    flight.Kill();
    engine::Tween::Kill(gameObject);
}

engine::Routine Money::Lifetime() {
    const int lifetime = moneyDestroyTimeSeconds;
    if (lifetime <= 0) co_return;
    // Counting starts at 1, so a lifetime of 3 is reached after two one-second waits.
    for (int seconds = 1;; ++seconds) {
        if (seconds >= lifetime) {
            // Its scatter, spin or flight must not outlive it for the rest of the frame.
            StopTweens();
            engine::Destroy(gameObject);
            co_return;
        }
        co_await engine::WaitForSeconds(1.0);
    }
}

engine::Routine Money::FlightCheck() {
    for (;;) {
        co_await engine::WaitForSeconds(CheckSeconds);
        CheckFlight();
    }
}

bool Money::TargetIsWaiter(Server* carrier) {
    const engine::ObjectId id = target.Id();
    if (!(id == castTargetId_)) {
        targetIsWaiter_ = dynamic_cast<Waiter*>(carrier) != nullptr;
        castTargetId_ = id;
    }
    return targetIsWaiter_;
}

void Money::CheckFlight() {
    if (trailRenderer && gameObject->ActiveInHierarchy()) trailRenderer->SetEnabled(true);
    engine::Vector3 destination;
    float seconds = 0.0f;
    // A waiter target wins at any distance. Once it is gone, or if the target is no waiter, the
    // player's distance decides.
    if (Server* carrier = target.Get(); carrier && TargetIsWaiter(carrier)) {
        destination = carrier->transform->Position() + engine::Vector3::up();
        seconds = WaiterFlySeconds;
    } else if (player &&
               engine::Vector3::Distance(player->transform->Position(), transform->Position()) <
                   player->GetMoneyPickupDistance()) {
        destination = player->transform->Position() + engine::Vector3::up();
        seconds = PlayerFlySeconds;
        MoneyHapticController::I()->MoneyCollectHaptic();
    } else {
        return;
    }
    // Each check aims anew at where the collector is now; the scatter hop and
    // the previous aim would only pull against it.
    scatterTween.Kill();
    flight.Kill();
    // Each check starts a full-length tween from the current place, so only about the first tenth
    // of a 0.5 second waiter flight plays before the next aim at 0.05 seconds.
    flight = engine::Tween::Move(transform, destination, seconds);
}
