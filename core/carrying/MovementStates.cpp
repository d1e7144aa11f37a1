/*
 * Turns the joystick into player motion through two states that replace each other. Each Update
 * either raises the started or stopped event and returns the next state, or does its own work and
 * returns null to stay. Both work on the player's currentSpeed: standing resets it, walking builds
 * it up.
 */
#include "core/carrying/MovementStates.h"

#include "core/carrying/Player.h"
#include "growth/MapTransition.h"
#include "platform/Math.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "presentation/camera/CameraTutorial.h"
#include "rewards/WheelOfFortuneManager.h"

namespace v2::movement {

namespace {

// A missing joystick measures zero, which keeps IdleState standing and sends MoveState back to it.
float StickLength(const Player* p) {
    return p->joystick ? p->joystick->Direction().Magnitude() : 0.0f;
}

}  // namespace

bool IsMovementBlocked() {
    return CameraTutorial::isTutorialCamActive || MapTransition::isMapOn ||
           WheelOfFortuneManager::isWheelActive;
}

IdleState::IdleState(Player* player, CameraTutorial* cam) : p(player), camTutorial(cam) {}

std::shared_ptr<IState> IdleState::Update() {
    if (StickLength(p) > Player::WalkThreshold && !IsMovementBlocked()) {
        Player::onPlayerStartedWalking.Invoke();
        return std::make_shared<MoveState>(p, camTutorial.Get());
    }
    p->currentSpeed = 0.0f;
    float speed = 0.0f;
    if (p->rb) {
        p->rb->velocity = engine::Vector3{};
        speed = p->rb->velocity.Magnitude();
    }
    if (p->animator)
        p->animator->SetFloat("Blend", speed, p->animatorBlendMultiplier, engine::Time::deltaTime);
    return nullptr;
}

MoveState::MoveState(Player* player, CameraTutorial* cam) : p(player), camTutorial(cam) {}

std::shared_ptr<IState> MoveState::Update() {
    if (StickLength(p) < Player::WalkThreshold || IsMovementBlocked()) {
        Player::onPlayerStoppedWalking.Invoke();
        return std::make_shared<IdleState>(p, camTutorial.Get());
    }
    Move();
    return nullptr;
}

void MoveState::Move() {
    const float dt = engine::Time::deltaTime;
    if (p->currentSpeed < p->maxSpeed) {
        // With the default curve and multiplier, a 0.02 s frame gives a step of 0.8, so the
        // default maximum of 8 is reached in ten such frames.
        const float step = p->speedUpCurve.Evaluate(p->speedTimeMultiplier * dt);
        p->currentSpeed = engine::Mathf::MoveTowards(p->currentSpeed, p->maxSpeed, step);
    } else {
        // Also brings the speed down at once if maxSpeed was lowered below it.
        p->currentSpeed = p->maxSpeed;
    }

    // Update has just measured a deflection of at least WalkThreshold, so the joystick is present
    // here.
    engine::Vector3 direction{p->joystick->Horizontal(), 0.0f, p->joystick->Vertical()};
    // Only the direction is kept: how far the stick is pushed decides whether the player walks,
    // not how fast.
    direction = direction.Magnitude() > 0.00001f ? direction.Normalized() : engine::Vector3{};
    const engine::Vector3 target = direction * p->currentSpeed * p->speedBoostMultiplier;

    engine::Vector3 velocity{};
    if (p->rb) {
        p->rb->velocity =
            engine::Vector3::MoveTowards(p->rb->velocity, target, p->velocityTimeMultiplier * dt);
        velocity = p->rb->velocity;
    }

    const float ratio = p->maxSpeed > 0.0f ? p->currentSpeed / p->maxSpeed : 0.0f;
    // The first child is the model that turns; the player's own transform keeps its rotation.
    // Without velocity there is no direction to face.
    if (!(velocity == engine::Vector3{}) && p->transform->ChildCount() > 0) {
        engine::Transform* model = p->transform->GetChild(0);
        const engine::Quaternion look = engine::Quaternion::LookRotation(velocity.Normalized());
        model->SetRotation(
            engine::Quaternion::Slerp(model->Rotation(), look, ratio * p->rotationSpeed * dt));
    }
    if (p->animator) {
        // The 0.15 keeps the animation playing at low speed: at 4 of 8 it runs at 0.65, at full
        // speed at 1.15.
        p->animator->speed = ratio + 0.15f;
        p->animator->SetFloat("Blend", velocity.Magnitude(), p->animatorBlendMultiplier, dt);
    }
}

}  // namespace v2::movement
