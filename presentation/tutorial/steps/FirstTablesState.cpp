/*
 * Guides the player to the first tables, gated by lifetime money. Start settles the threshold, and
 * Update refreshes the arrows and checks which table targets still exist. Nothing is saved:
 * progress is read from those targets, so with both gone the step ends as soon as the money test
 * passes.
 */
#include "presentation/tutorial/steps/FirstTablesState.h"

#include "core/RemoteConfigLoader.h"
#include "core/SceneLoader.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/FirstExtendState.h"
#include "presentation/tutorial/steps/ShowResourceProcessorState.h"

namespace tutorial {

void FirstTablesState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial) {
        shouldGoToNextState = true;
        return;
    }
    // Absent pricing or a price of 0 keeps the default threshold.
    if (const auto pricing = RemoteConfigLoader::GetBurgerFirstTablesPricing();
        pricing && pricing->secondTablePrice != 0)
        triggerMoneyAmount = pricing->secondTablePrice;
    // The threshold is inclusive: at 20, a lifetime total of 19 waits and 20 shows the arrows.
    if (t->LifetimeMoney() >= triggerMoneyAmount) ShowArrows();
}

void FirstTablesState::ShowArrows() {
    if (t->firstTableTarget) {
        t->SetDirArrowTarget(t->firstTableTarget);
        if (t->firstTableArrow) t->firstTableArrow->SetActive(true);
    }
    if (t->secondTableTarget && t->secondTableArrow) t->secondTableArrow->SetActive(true);
}

std::shared_ptr<IState> FirstTablesState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    if (t->LifetimeMoney() < triggerMoneyAmount) return nullptr;
    ShowArrows();
    // ShowArrows aims the direction arrow only at the first table, so the second takes over here
    // once the first is gone.
    if (!t->firstTableTarget && t->secondTableTarget) t->SetDirArrowTarget(t->secondTableTarget);

    // Resource-based scenes wait for the first table only. With the first gone and the second
    // left, they move on while other scenes stay.
    const bool waiting = SceneLoader::isResourceBased ? static_cast<bool>(t->firstTableTarget)
                                                      : t->firstTableTarget || t->secondTableTarget;
    if (!waiting) return GetNextState();
    // The flag lives in the tutorial, not in the step, so a new step object does not repeat the
    // shot.
    if (!t->firstTableCamActive) {
        t->firstTableCamActive = true;
        t->ShowCamera("FirstTableCamera");
    }
    return nullptr;
}

void FirstTablesState::Exit() {
    t->SetDirArrowTarget(nullptr);
    if (t->firstTableArrow) t->firstTableArrow->SetActive(false);
    if (t->secondTableArrow) t->secondTableArrow->SetActive(false);
}

std::shared_ptr<BaseState> FirstTablesState::GetNextState() {
    if (SceneLoader::isResourceBased) return std::make_shared<ShowResourceProcessorState>(t, p);
    return std::make_shared<FirstExtendState>(t, p);
}

}  // namespace tutorial
