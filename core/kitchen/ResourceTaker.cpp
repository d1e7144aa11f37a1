/*
 * Hands the boxes waiting at a supply area to the player or to a worker. While the player stays in
 * the trigger, OnTriggerStay gathers time and passes the last box to GetResource, which checks it,
 * sends it to the tray through AddResourceOnTray and then drops it from the waiting list. Workers
 * come in through GetResourceForWorker and take from the same end of the same list. The truck
 * keeps that list, and it is looked up anew on each call.
 */
#include "core/kitchen/ResourceTaker.h"

#include <algorithm>

#include "core/carrying/Server.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceWorker.h"
#include "platform/Haptics.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace {

// Summed physics steps fall a hair short of the rate they add up to.
constexpr float kTimerSlack = 1e-4f;

}  // namespace

using engine::GameObject;
using engine::Ref;

void ResourceTaker::Start() {
    dropHandle_ = onResourceDropToSupplyArea.Subscribe(
        this, [this](PlatformType type) { UpdateCapacityText(type); });
}

// The event is static and outlives this component, and its handler captures this, so it has to be
// unsubscribed here.
void ResourceTaker::OnDestroy() {
    onResourceDropToSupplyArea.Unsubscribe(dropHandle_);
}

std::vector<Ref<GameObject>>* ResourceTaker::AvaliableResources() {
    return supplyManager ? supplyManager->GetResourceList(platformType) : nullptr;
}

int ResourceTaker::WaitingCount() {
    auto* list = AvaliableResources();
    return list ? static_cast<int>(list->size()) : 0;
}

void ResourceTaker::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (WaitingCount() > 0 && !isGettingResource) isGettingResource = true;
}

// The timer goes on while the list is empty, so after a long enough wait the first box to arrive
// is taken at once. With a rate of 0.2 and physics steps of 0.02, a full list gives one box every
// tenth step.
void ResourceTaker::OnTriggerStay(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    timer += engine::Time::fixedDeltaTime;
    auto* list = AvaliableResources();
    if (timer >= resourcePickupRate - kTimerSlack && list && !list->empty()) {
        timer = 0.0f;
        GetResource(list->back().Get());
    }
}

// Refuses a box that is not waiting here, before any haptic. If the player has no tray,
// AddResourceOnTray returns null and the box stays on the list.
void ResourceTaker::GetResource(GameObject* box) {
    auto* list = AvaliableResources();
    if (!box || !list) return;
    auto listed = [box](const Ref<GameObject>& r) { return r.Get() == box; };
    if (std::none_of(list->begin(), list->end(), listed)) return;
    if (engine::Haptics::IsEnabled()) engine::Haptics::Light();
    if (GameObject* taken = AddResourceOnTray(box)) {
        std::erase_if(*list, [taken](const Ref<GameObject>& r) { return r.Get() == taken; });
    }
    UpdateCapacityText(platformType);
}

GameObject* ResourceTaker::AddResourceOnTray(GameObject* box) {
    if (!box || !playerServer || !playerServer->tray) return nullptr;
    Server* server = playerServer.Get();
    engine::Transform* tray = server->tray->transform;
    // With an offset of 0.1, a height of 0.25 and 4 children the box aims 1.1 above the tray.
    const engine::Vector3 target =
        tray->Position() +
        engine::Vector3{0, server->foodYOffset + server->foodHeight * tray->ChildCount(), 0};
    Ref<GameObject> boxRef(box);
    Ref<Server> serverRef(server);
    engine::Tween::Jump(box->transform, target, 2.0f, 1, FlightSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([boxRef, serverRef] {
            // A box dropped into a machine while flying has left the tray for good.
            if (!boxRef || !serverRef || !serverRef->tray) return;
            const auto& carried = serverRef->resourcesOnTray;
            if (std::none_of(carried.begin(), carried.end(),
                             [&](const Ref<GameObject>& r) { return r.Get() == boxRef.Get(); }))
                return;
            auto* t = boxRef->transform;
            t->SetParent(serverRef->tray->transform);
            t->SetLocalPosition({0, 0, t->LocalPosition().z});
        });
    // Registered at launch and not on landing: the completion handler above looks for the box in
    // resourcesOnTray and leaves it alone when it is missing.
    server->AddResourceOnTray(box);
    onResourceReceived.Invoke(platformType);
    onPlayerResourceTakeAndDrop.Invoke();
    return box;
}

// The drop event is shared by the areas, so other types are filtered out. Three boxes in an area
// for ten show as 3/10.
void ResourceTaker::UpdateCapacityText(PlatformType type) {
    if (type != platformType || !capacityText || !supplyManager) return;
    capacityText->text = std::to_string(WaitingCount()) + "/" +
                         std::to_string(supplyManager->GetSupplyPlatformCapacity(platformType));
}

GameObject* ResourceTaker::GetResourceForWorker() {
    auto* list = AvaliableResources();
    if (!list || list->empty()) return nullptr;
    GameObject* box = list->back().Get();
    list->pop_back();
    UpdateCapacityText(platformType);
    return box;
}

GameObject* ResourceTaker::GetResourceForResourceWorker(ResourceWorker* worker) {
    GameObject* box = GetResourceForWorker();
    if (box && worker) worker->TakeResourceFropSupplyBase(box);
    return box;
}

void ResourceTaker::FillToMaxCapacityAfterPlatformUnlock(PlatformBase* platform) {
    if (supplyManager) supplyManager->FillMaxCapacityAfterPlatformUnlock(platform);
}
