#pragma once

#include <optional>

#include "presentation/tutorial/BaseState.h"

#include "platform/Event.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/MapLesson.h"

namespace tutorial {

// No sooner than 45 s in, and once the money or the time came, leads the
// player onto the world map, reveals the kiosks, flies the map camera to
// them and highlights the kiosk button, whose click ends the step. The map
// canvas sits 5 higher in sorting order for the step's life. Stands still
// while a timed boost runs.
class KioskUIState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "KioskUIState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;
    bool CanSkipUpdateFrames() const override { return true; }

    void OnButtonClick();
    void ShowKioskUICallback();

    static constexpr float FlightSeconds = 1.0f;
    static constexpr float HighlightLead = 0.8f;

    KioskOnboarding state = KioskOnboarding::INIT;
    // The map canvas's order before Start lifted it; none when Start completed at once.
    std::optional<int> mapCanvasSortingOrder;
    float kioskUnlockTime = 0.0f;
    // The step shows nothing before this much time in it.
    float delay = 45.0f;

private:
    void OnMapButtonClicked();
    void HighlightKiosks();
    void ShowKiosks();
    engine::EventHandle clickHandle;
    map_lesson::MapHold mapHold;
};

}  // namespace tutorial
