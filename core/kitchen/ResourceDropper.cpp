#include "core/kitchen/ResourceDropper.h"

#include "core/carrying/Server.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceTaker.h"
#include "platform/Haptics.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

namespace {

// Summed physics steps fall a hair short of the rate they add up to.
constexpr float kTimerSlack = 1e-4f;

}  // namespace

void ResourceDropper::Start() {
    if (!resProcessor) return;
    stack = &resProcessor->stack;
    resourcePrefab = resProcessor->resourcePrefab;
}

void ResourceDropper::OnTriggerStay(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    timer += engine::Time::fixedDeltaTime;
    if (timer >= resDropRate - kTimerSlack) {
        timer = 0.0f;
        ServerDropResource(player.Get());
    }
}

void ResourceDropper::ServerDropResource(Server* server) {
    // The stock pointer is only good while its machine lives.
    if (!server || !resProcessor || !stack || !resourcePrefab) return;
    if (stack->IsResourceFullCapacity()) return;
    onResourceDropped.Invoke();
    engine::GameObject* box = server->RemoveResourceOnTray(resourcePrefab.Get());
    if (!box) return;
    // A box still flying onto the tray stops here, so it cannot land there later.
    engine::Tween::Kill(box);
    box->transform->SetParent(nullptr);
    stack->AddResourceToStack(box);
    resProcessor->UpdateResourceCapacityText();
    if (server == player.Get()) {
        if (engine::Haptics::IsEnabled()) engine::Haptics::Light();
        ResourceTaker::onPlayerResourceTakeAndDrop.Invoke();
    }
}

void ResourceDropper::ResourcesToProcessor() {
    ServerDropResource(player.Get());
}
