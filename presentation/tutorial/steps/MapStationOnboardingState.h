#pragma once

#include "presentation/tutorial/BaseState.h"

#include "platform/Event.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Reveals the map pad once enough tables, money or time came, with a shot of
// it and an arrow to it; done as soon as the world map opens, by any means.
class MapStationOnboardingState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "MapStationOnboardingState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    void OnMapOpened();

    static constexpr float RevealDelay = 0.5f;

    MapStationOnboarding state = MapStationOnboarding::INIT;
    float unlockTime = 0.0f;

private:
    void RevealStation();
    engine::EventHandle mapOpenedHandle;
};

}  // namespace tutorial
