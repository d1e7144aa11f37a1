/*
 * Drops the player's tray food into the physics world when space is pressed. Start finds the
 * player and the swing component, and DropFood then detaches each piece, gives it a body and a
 * collider, and pushes it.
 */
#include "presentation/devtools/FallingAd.h"

#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Each component of the push is a whole number in [-50, 50).
constexpr int kPushMin = -50;
constexpr int kPushEnd = 50;

float RandomPush() {
    return static_cast<float>(engine::Random::Range(kPushMin, kPushEnd));
}

}  // namespace

void FallingAd::Start() {
    if (!playerObj) return;
    player = playerObj->GetComponent<v2::Player>();
    wiggle = playerObj->GetComponentInChildren<PlayerFoodSwing>(true);
}

void FallingAd::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) DropFood();
}

void FallingAd::DropFood() {
    if (!player) return;
    auto& foods = player->GetFoodOnTray();
    bool anyFood = false;
    // A tray holding only null entries counts as empty, so the swing is not disabled for nothing.
    for (const auto& food : foods) anyFood = anyFood || static_cast<bool>(food);
    if (!anyFood) return;

    if (wiggle) wiggle->SetEnabled(false);
    for (const auto& food : foods) {
        if (!food) continue;
        // Off the tray, so it falls in the world and the tray reads empty.
        food->transform->SetParent(nullptr, true);
        auto* body = food->GetComponent<engine::Rigidbody>();
        // Food that already has a body or collider keeps it; the settings below make either kind
        // fall and collide.
        if (!body) body = food->AddComponent<engine::Rigidbody>();
        body->isKinematic = false;
        body->useGravity = true;
        auto* collider = food->GetComponent<engine::Collider>();
        if (!collider) collider = food->AddComponent<engine::BoxCollider>();
        collider->isTrigger = false;
        body->AddForce({RandomPush(), RandomPush(), RandomPush()});
    }
    // Empties the player's own list through the reference, and only after the loop that walks it.
    foods.clear();
}
