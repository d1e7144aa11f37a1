/*
 * Leads the player through opening the daily quests and claiming a first reward. Update moves the
 * phase from INIT to the highlight and later to COMPLETED, while the click listeners set in Start
 * move it through the opened and claimed phases in between. All of them share the state field, so
 * a click decides what the next Update does. Exit undoes what the step did to the buttons,
 * whichever way it ends.
 */
#include "presentation/tutorial/steps/DailyQuestUIState.h"

#include "core/LevelStyle.h"
#include "core/SceneLoader.h"
#include "growth/upgrades/MenuBoardManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "presentation/tutorial/TutorialHighlights.h"
#include "presentation/tutorial/steps/FirstIdleMachineState.h"
#include "presentation/tutorial/steps/FoodMenuUnlockState.h"

namespace tutorial {

namespace {

void SetInteractable(const engine::Ref<engine::GameObject>& object, bool interactable) {
    if (!object) return;
    if (auto* button = object->GetComponent<engine::Button>()) button->interactable = interactable;
}

}  // namespace

bool DailyQuestUIState::LoadCompleted() const {
    // The phases saved on clicks do not count: a run that quits between opening and claiming plays
    // the step again.
    return LoadProgress<DailyQuestOnboarding>(DailyQuestOnboardingKey) ==
           DailyQuestOnboarding::COMPLETED;
}

void DailyQuestUIState::Start() {
    BaseState::Start();
    // Returning here leaves both handles empty, and Exit still passes them to StopListening.
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    unlockTime = t->DailyQuestUnlockTime();
    uiButtonHandle = ListenToClicks(t->dailyQuestsUIButtonAnimation,
                                    WhileAlive(&DailyQuestUIState::OnDailyQuestUIButtonClick));
    claimButtonHandle =
        ListenToClicks(t->dailyQuestsClaimButtonAnimation,
                       WhileAlive(&DailyQuestUIState::OnDailyQuestClaimButtonClick));
}

std::shared_ptr<IState> DailyQuestUIState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    const float dt = engine::Time::deltaTime;
    unlockTime -= dt;
    countDown -= dt;
    // The 15 second countdown must be over first, then one of the three conditions is enough. With
    // an unlock time of 5 seconds the highlight still waits until 15; with 60 it comes at 60, or
    // earlier through tables or money. The table count may equal its threshold, but money must
    // exceed it.
    if (countDown <= 0.0f && state == DailyQuestOnboarding::INIT &&
        (t->GetTotalTableCount() >= t->DailyQuestUnlockTableCount() ||
         t->LifetimeMoney() > t->DailyQuestUnlockMoney() || unlockTime < 0.0f)) {
        state = DailyQuestOnboarding::SHOULD_CLICK_DAILY_QUESTS;
        if (t->dailyQuestsUIButtonAnimation)
            t->dailyQuestsUIButtonAnimation->StartAnimation(true, true);
        else if (t->dailyQuestsUIButton)
            t->dailyQuestsUIButton->SetActive(true);
    }
    // Runs only until the button is clicked: a click after 4 seconds freezes it at 6, and from
    // then on the claimed phase has to end the step.
    if (state == DailyQuestOnboarding::SHOULD_CLICK_DAILY_QUESTS) shouldClickTimeout -= dt;
    // An open panel holds the step back even after the claim, so the next lesson does not start
    // behind it. An absent panel counts as closed.
    if ((state == DailyQuestOnboarding::CLICKED_CLAIM_BUTTON || shouldClickTimeout <= 0.0f) &&
        !(t->dailyQuestsPanel && t->dailyQuestsPanel->ActiveInHierarchy())) {
        state = DailyQuestOnboarding::COMPLETED;
        SaveProgress(DailyQuestOnboardingKey, state);
        // Takes effect in the next Update, which returns the next step at its top.
        shouldGoToNextState = true;
    }
    return nullptr;
}

// Also runs for a click made before the highlight. The phase then leaves INIT, so Update no longer
// starts the highlight.
void DailyQuestUIState::OnDailyQuestUIButtonClick() {
    engine::Log::Info("opened daily quests");
    state = DailyQuestOnboarding::OPENED_DAILY_QUESTS;
    SaveProgress(DailyQuestOnboardingKey, state);
    if (t->dailyQuestsFirstClaimButton && t->dailyQuestsFirstClaimButton->ActiveInHierarchy()) {
        // Keeps the player in the panel until the claim; the claim click or Exit turns these
        // buttons on again.
        SetPanelButtonsInteractable(false);
        After(ClaimHighlightDelay, &DailyQuestUIState::StartClaimHighlight);
        return;
    }
    // With no claim button showing there is nothing to teach, so the claim counts as made and the
    // step ends once the panel closes.
    state = DailyQuestOnboarding::CLICKED_CLAIM_BUTTON;
    SaveProgress(DailyQuestOnboardingKey, state);
}

void DailyQuestUIState::StartClaimHighlight() {
    if (t->dailyQuestsClaimButtonAnimation)
        t->dailyQuestsClaimButtonAnimation->StartAnimation(false, false);
}

void DailyQuestUIState::OnDailyQuestClaimButtonClick() {
    state = DailyQuestOnboarding::CLICKED_CLAIM_BUTTON;
    SaveProgress(DailyQuestOnboardingKey, state);
    SetPanelButtonsInteractable(true);
}

void DailyQuestUIState::SetPanelButtonsInteractable(bool interactable) {
    SetInteractable(t->dailyQuestsUIButton, interactable);
    SetInteractable(t->dailyQuestsCloseButton, interactable);
}

void DailyQuestUIState::Exit() {
    // Needed for a step that was skipped or ended before its highlight, which would otherwise not
    // have shown the button.
    if (t->dailyQuestsUIButton) t->dailyQuestsUIButton->SetActive(true);
    StopListening(t->dailyQuestsUIButtonAnimation, uiButtonHandle);
    StopListening(t->dailyQuestsClaimButtonAnimation, claimButtonHandle);
    // However the step ends, the panel's buttons work again and no highlight stays.
    SetPanelButtonsInteractable(true);
    StopHighlight(t->dailyQuestsUIButtonAnimation);
    StopHighlight(t->dailyQuestsClaimButtonAnimation);
}

std::shared_ptr<BaseState> DailyQuestUIState::GetNextState() {
    const std::optional<MenuBoardRemoteConfig> board = MenuBoardManager::GetRemoteConfig();
    const bool namesLandLevels =
        t->sceneOptionsRemoteConfig &&
        t->sceneOptionsRemoteConfig->activeLevelType == EnumName(LevelStyle::landBasedLevels);
    // The idle machine comes next if the board document turns menu upgrades off, or if the game
    // has neither land levels nor a single level. An absent board document does not rule the food
    // menu out: with a single level it still follows.
    if ((board && !board->upgradeFromMenuBoard) ||
        (!namesLandLevels && !SceneLoader::isSingleLevel))
        return std::make_shared<FirstIdleMachineState>(t, p);
    return std::make_shared<FoodMenuUnlockState>(t, p);
}

}  // namespace tutorial
