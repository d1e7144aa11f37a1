#include "app/TutorialSummary.h"

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace app {

void AddTutorialSummaryFields(nlohmann::ordered_json& summary) {
    // Looked up, never created: asking must not add a tutorial to the scene.
    if (!engine::Engine::TryCurrent()) return;
    summary["tutorialDone"] =
        LoadProgress<FinalStepOnboarding>(FinalStepOnboardingKey) == FinalStepOnboarding::COMPLETED;
    const Tutorial* tutorial = engine::FindObjectOfType<Tutorial>(true);
    if (!tutorial || tutorial->CurrentStepName().empty()) return;
    summary["tutorialStep"] = std::string(tutorial->CurrentStepName());
}

}  // namespace app
