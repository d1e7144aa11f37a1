#pragma once

#include "core/GameTypes.h"
#include "platform/Event.h"
#include "presentation/tutorial/BaseState.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Teaches the kitchen's round trip: points at the resource supply until a box
// is taken there, then at the processors until one gets a box.
class PickUpFromResourceSupplyState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "PickUpFromResourceSupplyState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // A box went onto the player's tray at the supply of `type`.
    void OnResourceReceived(PlatformType type);
    // Any server dropped at any processor with room, also before a pickup.
    void OnResourceDropped();

    static constexpr float CompleteDelay = 1.0f;

    PickUpFromResourceSupply state = PickUpFromResourceSupply::INIT;

private:
    void Complete();

    engine::EventHandle receivedHandle;
    engine::EventHandle droppedHandle;
};

}  // namespace tutorial
