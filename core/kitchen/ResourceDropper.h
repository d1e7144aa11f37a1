#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class ResourceAndFoodStack;
class ResourceProcessorBase;
class Server;
namespace engine {
class Collider;
}

// A kitchen machine's drop pad: while the player stands on it, one carried
// box of the machine's kind goes into the machine every resDropRate seconds,
// as long as the machine has room.
class ResourceDropper : public engine::Component {
public:
    // Every drop attempt at a machine with room, also with no matching box.
    static inline engine::Event<> onResourceDropped;

    // The machine's stock, taken at start.
    ResourceAndFoodStack* stack = nullptr;
    engine::Ref<ResourceProcessorBase> resProcessor;
    // Carried boxes are matched by its tag; taken from the machine at start.
    engine::Ref<engine::GameObject> resourcePrefab;
    // The player's carrier.
    engine::Ref<Server> player;
    float resDropRate = 0.2f;
    float timer = 0.0f;

    void Start() override;
    void OnTriggerStay(engine::Collider* other) override;
    void ServerDropResource(Server* server);
    void ResourcesToProcessor();
};
