#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class PlatformBase;
class ResourceProcessorBase;
class ResourceWorkerStateMachine;
namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

enum class ResourceWorkerState {
    IDLE = 0,
    GO_TO_SUPPLY_BASE = 1,
    TAKE_RESOURCE_BOX = 2,
    CHOOSE_PROCESSOR_TO_DROP = 3,
    DROP_RESOURCE_BOX = 4,
};

// A platform's box carrier: once bought, walks between the supply area and
// the two kitchen machines for ever, one box per trip.
class ResourceWorker : public engine::Component {
public:
    static constexpr float FlightSeconds = 0.4f;

    // Created at activation.
    std::shared_ptr<ResourceWorkerStateMachine> stateMachine;
    engine::Ref<PlatformBase> platform;
    // Bool parameter "isWalking"; may be absent.
    engine::Ref<engine::Animator> animator;
    ResourceWorkerState state = ResourceWorkerState::IDLE;
    // Disabled until activation.
    engine::Ref<engine::NavMeshAgent> agent;
    // Carried box i sits at entry i (the last entry past the end; the worker
    // itself without entries).
    std::vector<engine::Ref<engine::GameObject>> resourceTakePoints;
    bool canLeaveSupplyBase = false;
    bool isActive = false;
    int level = 0;
    std::vector<engine::Ref<engine::GameObject>> takenResources;
    engine::Ref<ResourceProcessorBase> selectedProcessorToDropResource;

    ResourceWorker() = default;
    // A copy is not running and carries nothing.
    ResourceWorker(const ResourceWorker& other);
    ~ResourceWorker() override;

    void Update() override;

    void ActivateThisWorker();
    void TakeResourceFropSupplyBase(engine::GameObject* box);
    void DropResourceToProcessor(ResourceProcessorBase* processor);
    void SetWalking(bool walking);
    // Boxes still carried (destroyed ones dropped).
    int CarriedCount();
};
