/*
 * Runs a pickup's time on the floor and its leap out of a customer. DropPickup creates the object
 * and chains the jump, the spin and the bob. The component, for its part, waits for its lifetime
 * to end or for a claim, and both ways lead to ShrinkAndDestroy, which acts once. Claims are
 * broadcast, so each pickup checks whether the player stands on it before it answers.
 */
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"

#include <cmath>

#include "core/carrying/Player.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "rewards/BoostManager.h"

namespace {

constexpr float kLifetimeShrinkSeconds = 0.5f;
constexpr float kClaimShrinkSeconds = 0.3f;
constexpr float kJumpPower = 2.0f;
constexpr float kJumpSeconds = 0.5f;
constexpr float kSpinSeconds = 5.0f;
constexpr float kBobSeconds = 1.0f;
constexpr float kTiny = 0.00001f;

}  // namespace

void BoostSpawnPositionAndLifeTimeManager::Start() {
    ++pickupsDropped;
    claimedHandle =
        BoostManager::onBoostClaimedForDestroy.Subscribe(this, [this] { DestroyWhenActivated(); });
    StartCoroutine(LifeTimeCount());
}

void BoostSpawnPositionAndLifeTimeManager::OnDestroy() {
    BoostManager::onBoostClaimedForDestroy.Unsubscribe(claimedHandle);
    if (PlayerStandsOnThis()) onBoostDestroyed.Invoke(gameObject);
}

bool BoostSpawnPositionAndLifeTimeManager::PlayerStandsOnThis() const {
    // By id: the reference itself may already read as gone while this object is destroyed.
    const auto& standing = v2::Player::stayinOnBoostObject;
    // The null test comes first so that a player standing on nothing never counts as a match.
    return !standing.Id().IsNull() && standing.Id() == gameObject->Id();
}

engine::Routine BoostSpawnPositionAndLifeTimeManager::LifeTimeCount() {
    co_await engine::WaitForSeconds(BoostManager::boostLifeTimeStatic);
    // The exit event goes out before the shrinking starts, so the panel closes while the pickup
    // still exists and its id can still be compared.
    if (PlayerStandsOnThis()) BoostManager::onPlayerExitBoost.Invoke(gameObject);
    DestroyWhenLifeTimeEnds();
}

void BoostSpawnPositionAndLifeTimeManager::DestroyWhenLifeTimeEnds() {
    ShrinkAndDestroy(kLifetimeShrinkSeconds);
}

void BoostSpawnPositionAndLifeTimeManager::DestroyWhenActivated() {
    if (PlayerStandsOnThis()) ShrinkAndDestroy(kClaimShrinkSeconds);
}

void BoostSpawnPositionAndLifeTimeManager::ShrinkAndDestroy(float seconds) {
    // A pickup already on its way out is not shrunk twice.
    if (leaving) return;
    // The object lives on until the tween completes, so a claim and the end of the lifetime can
    // both arrive meanwhile; the flag turns the later one away.
    leaving = true;
    engine::GameObject* self = gameObject;
    engine::Tween::Scale(transform, 0.0f, seconds).OnComplete([self] { engine::Destroy(self); });
}

void BoostSpawnPositionAndLifeTimeManager::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    const float step = engine::Time::fixedDeltaTime * SlideSpeed;
    const engine::Vector3 at = transform->Position();
    const engine::Vector3 obstacle = other->transform->Position();
    if (other->CompareTag("Table")) {
        // The height difference takes part in the normalizing and is dropped afterwards. An offset
        // of (3, 4, 0) gives d.x = 0.6, so a step of 0.03 moves the pickup 0.018 along x.
        const engine::Vector3 d = (at - obstacle).Normalized();
        transform->SetPosition(at + engine::Vector3{d.x, 0.0f, d.z} * step);
    } else if (other->CompareTag("Wall")) {
        // Walls push along x alone, by the full step, towards the side the pickup is already on.
        // Level with the centre there is no side to choose, so it stays put.
        const float dx = at.x - obstacle.x;
        if (std::fabs(dx) <= kTiny) return;
        transform->SetPosition(at + engine::Vector3{dx > 0.0f ? step : -step, 0.0f, 0.0f});
    }
}

DroppedPickup DropPickup(const engine::GameObject* prefab, const engine::GameObject* customer,
                         engine::Quaternion rotation, const engine::Transform* player,
                         const PickupArrival& arrival) {
    if (!prefab || !customer) return {};
    const engine::Vector3 at = customer->transform->Position();
    engine::GameObject* pickup = engine::Instantiate(prefab, at, rotation);
    if (!pickup) return {};
    engine::Transform* t = pickup->transform;
    // Without a player the difference is zero and the landing point is the customer's own spot.
    // With the customer at x = 4, the player at x = 1, both at the same height and z, and a
    // distance of 1.5, it lands at x = 5.5.
    const engine::Vector3 d = (at - (player ? player->Position() : at)).Normalized();
    const engine::Vector3 landing{at.x + d.x * arrival.distance, arrival.height,
                                  at.z + d.z * arrival.distance};
    // The callback runs after this function has returned, so it holds a copy and not the caller's
    // reference.
    const PickupArrival a = arrival;
    engine::Sequence jump =
        engine::Sequence::Create()
            .Append(engine::Tween::Jump(t, landing, kJumpPower, 1, kJumpSeconds)
                        .SetEase(engine::Ease::Linear))
            .OnComplete([t, a] {
                // Spin and bob start only after the landing, so the bob does not fight the jump
                // over the height. Each loop ends where it began, a full turn on or back at
                // `height`, so the restart shows no jerk.
                const float yaw = t->EulerAngles().y;
                engine::Tween::Rotate(t, {0.0f, yaw + 360.0f, 0.0f}, kSpinSeconds,
                                      engine::RotateMode::Beyond360)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart);
                engine::Sequence::Create()
                    .Append(engine::Tween::MoveY(t, a.bobHeight, kBobSeconds))
                    .Append(engine::Tween::MoveY(t, a.height, kBobSeconds))
                    .SetLoops(-1, engine::LoopType::Restart)
                    .SetTarget(t);
            })
            .SetTarget(t);
    return {pickup, jump};
}
