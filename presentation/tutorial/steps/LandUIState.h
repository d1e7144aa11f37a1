#pragma once

#include "presentation/tutorial/BaseState.h"

#include <optional>

#include "platform/Event.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/MapLesson.h"

namespace tutorial {

// Once enough tables, money or time came, leads the player onto the world
// map (highlighting the map button unless it is open), flies the map camera
// to the new lands, puts them on sale and highlights the new-land button,
// whose click ends the step. The map canvas sits 5 higher in sorting order
// for the step's life. Stands still while a timed boost runs.
class LandUIState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "LandUIState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;
    bool CanSkipUpdateFrames() const override { return true; }

    void OnNewLandClick();
    // Every land that exists: lock off, sale sign on, tile collider on.
    void UnlockLands();

    static constexpr float RoutineLeadIn = 0.8f;
    static constexpr float FlightSeconds = 1.0f;
    static constexpr float HighlightLead = 0.6f;

    LandOnboarding state = LandOnboarding::INIT;
    float unlockTime = 0.0f;
    // The map canvas's order before Start lifted it; none when Start completed at once.
    std::optional<int> mapCanvasSortingOrder;

private:
    void OnMapButtonClicked();
    void OpenMapAndFly();
    void OfferLands();
    engine::EventHandle newLandHandle;
    map_lesson::MapHold mapHold;
};

}  // namespace tutorial
