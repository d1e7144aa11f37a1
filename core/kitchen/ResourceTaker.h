#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class PlatformBase;
class ResourceSupplyTruck;
class ResourceWorker;
class Server;
namespace engine {
class Collider;
class Text;
}  // namespace engine

// A platform's supply area: while the player stands in it, one waiting box
// flies onto the player's tray every resourcePickupRate seconds. The boxes
// are the truck's list for the area; resource workers take from it too.
class ResourceTaker : public engine::Component {
public:
    // A box went onto the player's tray here (before onPlayerResourceTakeAndDrop).
    static inline engine::Event<PlatformType> onResourceReceived;
    // The truck put a box into the area of that type.
    static inline engine::Event<PlatformType> onResourceDropToSupplyArea;
    // The player took a box here or dropped one into a machine.
    static inline engine::Event<> onPlayerResourceTakeAndDrop;

    static constexpr float FlightSeconds = 0.3f;

    PlatformType platformType = PlatformType::Burger;
    engine::Ref<ResourceSupplyTruck> supplyManager;
    engine::Ref<Server> playerServer;
    engine::Ref<engine::Text> capacityText;
    bool isGettingResource = false;
    // Seconds gathered while the player stays; kept between visits.
    float timer = 0.0f;
    float resourcePickupRate = 0.2f;

    static void ClearEvents() {
        onResourceReceived.Clear();
        onResourceDropToSupplyArea.Clear();
        onPlayerResourceTakeAndDrop.Clear();
    }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    // The truck's list for the area, or null when the truck serves no such area.
    std::vector<engine::Ref<engine::GameObject>>* AvaliableResources();
    int WaitingCount();
    void GetResource(engine::GameObject* box);
    engine::GameObject* AddResourceOnTray(engine::GameObject* box);
    void UpdateCapacityText(PlatformType type);
    // The last waiting box, taken out of the list; null when none waits.
    engine::GameObject* GetResourceForWorker();
    engine::GameObject* GetResourceForResourceWorker(ResourceWorker* worker);
    void FillToMaxCapacityAfterPlatformUnlock(PlatformBase* platform);

private:
    engine::EventHandle dropHandle_;
};
