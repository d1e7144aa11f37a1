/*
 * Aims the direction arrow at a customer and watches the player's distance to it. Start passes the
 * step at once when there is nothing to teach, Update ends it on approach, and Exit records it as
 * done.
 */
#include "presentation/tutorial/steps/FirstCustomerServeState.h"

#include "core/carrying/Player.h"
#include "core/service/Customer.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/FirstTablesState.h"

namespace tutorial {

bool FirstCustomerServeState::LoadCompleted() const {
    return LoadProgress<CustomerServeOnboarding>(CustomerServeOnboardingKey) ==
           CustomerServeOnboarding::COMPLETED;
}

void FirstCustomerServeState::Start() {
    BaseState::Start();
    // The inherited constructor leaves the customer empty, and the step then passes like a
    // completed one.
    if (Tutorial::skipTutorial || LoadCompleted() || !c) {
        shouldGoToNextState = true;
        return;
    }
    t->SetDirArrowTarget(c->transform);
}

std::shared_ptr<IState> FirstCustomerServeState::Update() {
    BaseState::Update();
    if (shouldGoToNextState || Tutorial::skipTutorial) return GetNextState();
    // A customer gone meanwhile can no longer be served: the lesson is over.
    Customer* customer = c.Get();
    v2::Player* player = p.Get();
    // Without a player the distance is not checked, and the step waits until the customer is gone.
    if (!customer ||
        (player && CompareDistance(player->transform, customer->transform, ServeDistance)))
        return GetNextState();
    return nullptr;
}

void FirstCustomerServeState::Exit() {
    // Saved on each way out, a skip or a vanished customer included, so the lesson is not
    // repeated.
    SaveProgress(CustomerServeOnboardingKey, CustomerServeOnboarding::COMPLETED);
}

std::shared_ptr<BaseState> FirstCustomerServeState::GetNextState() {
    return std::make_shared<FirstTablesState>(t, p);
}

}  // namespace tutorial
