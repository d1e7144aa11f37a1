#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// The map pad: standing on it for a second opens the world map. The player
// must step off and on again to open it once more.
class MapStation : public engine::Component {
public:
    static constexpr float MapOpenSeconds = 1.0f;

    // May be absent.
    engine::Ref<engine::GameObject> spawnParticles;
    // Raised each time the player enters the pad, the instance event first.
    engine::Event<> onPlayerCollision;
    static inline engine::Event<> onPlayerCollisionStatic;

    // Seconds the player has stood on the pad while the map was hidden.
    float mapOpenDelay = 0.0f;
    bool playerColliding = false;

    // Shows the pad's particles (the onboarding's map-station step).
    void PlaySpawnParticles();

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    engine::Routine SpawnParticlesRoutine();
};
