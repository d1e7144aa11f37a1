/*
 * Times how long the player stands on the pad and then opens the map. The trigger callbacks set
 * and clear playerColliding, and Update counts only while it is set.
 */
#include "growth/MapStation.h"

#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "presentation/tutorial/Tutorial.h"

void MapStation::PlaySpawnParticles() {
    StartCoroutine(SpawnParticlesRoutine());
}

engine::Routine MapStation::SpawnParticlesRoutine() {
    if (spawnParticles) spawnParticles->SetActive(true);
    co_await engine::WaitForSeconds(0.5);
}

void MapStation::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    playerColliding = true;
    if (engine::GameObject* arrow = Tutorial::I()->mapObjectArrow.Get()) arrow->SetActive(false);
    onPlayerCollision.Invoke();
    onPlayerCollisionStatic.Invoke();
}

void MapStation::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    playerColliding = false;
    mapOpenDelay = 0.0f;
}

void MapStation::Update() {
    // ApplyTransition is a toggle, so without the isMapOn test the pad would close a map already
    // open.
    if (!playerColliding || MapTransition::isMapOn) return;
    mapOpenDelay += engine::Time::deltaTime;
    if (mapOpenDelay < MapOpenSeconds) return;
    MapTransition::I()->ApplyTransition();
    // Without this, closing the map while still on the pad would start a new count.
    playerColliding = false;
    mapOpenDelay = 0.0f;
}
