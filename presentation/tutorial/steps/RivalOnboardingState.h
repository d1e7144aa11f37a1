#pragma once

#include "presentation/tutorial/BaseState.h"

#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/MapLesson.h"

namespace tutorial {

// Opens the world map and flies its camera over the three rival restaurants
// while the map is held; then highlights the map's navigation button, whose
// click ends the step (no sooner than the whole tour has played).
class RivalOnboardingState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "RivalOnboardingState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // Seconds of the tour: a pause, three flights, a pause, the highlight's lead.
    static constexpr float LeadIn = 1.2f;
    static constexpr float Flight = 2.7f;
    static constexpr float HighlightLead = 1.2f;
    // From the tour's start until a click on the navigation button counts.
    static constexpr float TourSeconds = LeadIn + 3 * Flight + LeadIn + HighlightLead;

    RivalOnboarding state = RivalOnboarding::INIT;

private:
    void FlyToRival1();
    void FlyToRival2();
    void FlyToRival3();
    void HighlightNavigation();
    void AcceptNavigationClick();
    void Complete();
    map_lesson::MapHold mapHold;
};

}  // namespace tutorial
