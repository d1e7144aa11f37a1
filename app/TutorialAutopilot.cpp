#include "app/TutorialAutopilot.h"

#include <optional>

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"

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
    for (TutorialButtonAnimation* highlight :
         engine::FindObjectsOfType<TutorialButtonAnimation>()) {
        const engine::GameObject* hand = highlight->handGO.Get();
        engine::Button* button = highlight->targetButton.Get();
        if (hand && hand->ActiveInHierarchy() && Tappable(button)) return button;
    }
    return nullptr;
}

// The quest panel is open while the step waits for it to close.
engine::Button* QuestPanelClose() {
    const Tutorial* tutorial = engine::FindObjectOfType<Tutorial>();
    if (!tutorial || tutorial->CurrentStepName() != "DailyQuestUIState") return nullptr;
    const engine::GameObject* panel = tutorial->dailyQuestsPanel.Get();
    const engine::GameObject* close = tutorial->dailyQuestsCloseButton.Get();
    if (!panel || !panel->ActiveInHierarchy() || !close) return nullptr;
    auto* button = close->GetComponent<engine::Button>();
    return Tappable(button) ? button : nullptr;
}

}  // namespace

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
    if (engine::Button* button = HighlightedButton()) {
        Tap(button->gameObject);
        return;
    }
    if (engine::Button* close = QuestPanelClose()) Tap(close->gameObject);
}

bool AcceptsPlayer(const engine::Component* tileOrPad) {
    const auto* box = tileOrPad->GetComponent<engine::BoxCollider>();
    return !box || box->Enabled();
}

}  // namespace app
