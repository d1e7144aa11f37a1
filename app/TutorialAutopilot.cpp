#include "app/TutorialAutopilot.h"

#include <optional>

#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "presentation/profile/LeaderboardManager.h"
#include "presentation/profile/ProfileManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/TutorialStateMachine.h"
#include "presentation/tutorial/steps/KioskUIState.h"
#include "presentation/tutorial/steps/LandUIState.h"
#include "presentation/tutorial/steps/LeaderboardUIState.h"

namespace app {
namespace {

// A finger of its own, so its taps never take over the on-screen stick's.
constexpr int kTapFinger = 7;

bool Tappable(const engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->IsInteractable();
}

engine::Vector2 ScreenCentre(const engine::GameObject* object) {
    const auto corners =
        engine::EnsureRectTransform(const_cast<engine::GameObject*>(object))->GetScreenCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

// The button a highlight points its hand at, when one does.
engine::Button* HighlightedButton() {
    const auto points = [](const TutorialButtonAnimation& highlight) {
        const engine::GameObject* hand = highlight.handGO.Get();
        return hand && hand->ActiveInHierarchy() && Tappable(highlight.targetButton.Get());
    };
    const TutorialButtonAnimation* highlight =
        engine::FindFirstObjectOfType<TutorialButtonAnimation>(points);
    return highlight ? highlight->targetButton.Get() : nullptr;
}

// The quest panel is open while the step waits for it to close.
engine::Button* QuestPanelClose(const Tutorial* tutorial) {
    if (!tutorial || tutorial->CurrentStepName() != "DailyQuestUIState") return nullptr;
    const engine::GameObject* panel = tutorial->dailyQuestsPanel.Get();
    const engine::GameObject* close = tutorial->dailyQuestsCloseButton.Get();
    if (!panel || !panel->ActiveInHierarchy() || !close) return nullptr;
    auto* button = close->GetComponent<engine::Button>();
    return Tappable(button) ? button : nullptr;
}

template <class Step>
const Step* CurrentStep(const Tutorial* tutorial) {
    const TutorialStateMachine* machine = tutorial ? tutorial->StateMachine() : nullptr;
    return machine ? dynamic_cast<const Step*>(machine->Current()) : nullptr;
}

bool AnyHighlightRuns() {
    return engine::FindFirstObjectOfType<TutorialButtonAnimation>(
               [](const TutorialButtonAnimation& highlight) {
                   return highlight.IsHighlighting();
               }) != nullptr;
}

// The panel's own close button, when the panel is open.
engine::GameObject* OpenPanelClose(const engine::GameObject* panel) {
    if (!panel || !panel->ActiveInHierarchy()) return nullptr;
    engine::Transform* close = panel->transform->Find("CloseButton");
    auto* button = close ? close->gameObject->GetComponent<engine::Button>() : nullptr;
    return Tappable(button) ? button->gameObject : nullptr;
}

// The tutorial shows places on the map, or its step is about to.
bool HoldsMap(const Tutorial* tutorial) {
    if (Tutorial::shouldMapScrollPaused || AnyHighlightRuns()) return true;
    // A click has just brought the map: the step holds it from its next update.
    const auto* land = CurrentStep<tutorial::LandUIState>(tutorial);
    const auto* kiosk = CurrentStep<tutorial::KioskUIState>(tutorial);
    return (land && land->state == LandOnboarding::ON_MAP) ||
           (kiosk && kiosk->state == KioskOnboarding::ON_MAP);
}

// The world map is open for nothing: closed with the map button, as a player would.
engine::Button* IdleMapButton(const Tutorial* tutorial) {
    if (!MapTransition::isMapOn || HoldsMap(tutorial)) return nullptr;
    const engine::GameObject* map = tutorial ? tutorial->mapUIButton.Get() : nullptr;
    auto* button = map ? map->GetComponent<engine::Button>() : nullptr;
    return Tappable(button) ? button : nullptr;
}

}  // namespace

bool TutorialRunning() {
    if (Tutorial::skipTutorial) return false;
    if (LoadProgress<FinalStepOnboarding>(FinalStepOnboardingKey) == FinalStepOnboarding::COMPLETED)
        return false;
    const Tutorial* tutorial = engine::FindObjectOfType<Tutorial>(true);
    return tutorial && !tutorial->CurrentStepName().empty();
}

bool TutorialHoldsMap() {
    return HoldsMap(engine::FindObjectOfType<Tutorial>());
}

bool TutorialAutopilot::PlanMapStation(engine::Vector3& where) {
    const Tutorial* tutorial = tutorial_.Get();
    if (!tutorial || MapTransition::isMapOn ||
        tutorial->CurrentStepName() != "MapStationOnboardingState")
        return false;
    const engine::GameObject* station = tutorial->mapStation.Get();
    const engine::GameObject* arrow = tutorial->mapObjectArrow.Get();
    const MapStation* pad = station ? station->GetComponent<MapStation>() : nullptr;
    if (!pad || !station->ActiveInHierarchy()) return false;
    // The pad hides its arrow when stepped on: stay on it until the map opens.
    if (!(arrow && arrow->ActiveSelf()) && !pad->playerColliding) return false;
    where = station->transform->Position();
    return true;
}

engine::GameObject* TutorialAutopilot::PanelToClose(const Tutorial* tutorial) const {
    if (!tutorial) return nullptr;
    // The panel first: it is mostly shut, and then the step need not be asked.
    engine::GameObject* boardClose = OpenPanelClose(tutorial->leaderboardPanel.Get());
    if (boardClose) {
        const auto* board = CurrentStep<tutorial::LeaderboardUIState>(tutorial);
        if (board && board->state == LeaderboardOnboarding::OPEN_LEADERBOARD_FINISHED)
            return boardClose;
    }
    // A panel a tutorial tap opened, once that step is over.
    if (tappedStep_.empty() || tutorial->CurrentStepName() == tappedStep_) return nullptr;
    if (boardClose) return boardClose;
    const auto* profile = engine::FindObjectOfType<ProfileManager>();
    return profile ? OpenPanelClose(profile->profilePanel.Get()) : nullptr;
}

void TutorialAutopilot::Tap(const engine::GameObject* object) {
    const engine::Vector2 at = ScreenCentre(object);
    engine::Input::Post(engine::InputEvent::TouchDown(kTapFinger, at));
    fingerDown_ = at;
}

void TutorialAutopilot::Tick() {
    if (fingerDown_) {
        engine::Input::Post(engine::InputEvent::TouchUp(kTapFinger, *fingerDown_));
        fingerDown_.reset();
        return;
    }
    // Nothing below changes the scene before its tap, so one look finds the tutorial for all.
    const Tutorial* tutorial = tutorial_.Get();
    if (engine::Button* button = HighlightedButton()) {
        tappedStep_ = tutorial ? std::string(tutorial->CurrentStepName()) : std::string();
        Tap(button->gameObject);
        return;
    }
    if (engine::Button* close = QuestPanelClose(tutorial)) {
        Tap(close->gameObject);
        return;
    }
    if (engine::GameObject* close = PanelToClose(tutorial)) {
        Tap(close);
        return;
    }
    if (engine::Button* map = IdleMapButton(tutorial)) Tap(map->gameObject);
}

bool AcceptsPlayer(const engine::Component* tileOrPad) {
    const auto* box = tileOrPad->GetComponent<engine::BoxCollider>();
    return !box || box->Enabled();
}

}  // namespace app
