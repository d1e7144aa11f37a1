#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"

// What the steps do with the button highlights; each tolerates an absent one.
namespace tutorial {

inline engine::Button* TargetButton(const engine::Ref<TutorialButtonAnimation>& highlight) {
    return highlight ? highlight->targetButton.Get() : nullptr;
}

// Listens to the highlighted button's clicks; the handle goes back to
// StopListening when the step ends.
inline engine::EventHandle ListenToClicks(const engine::Ref<TutorialButtonAnimation>& highlight,
                                          std::function<void()> onClick) {
    engine::Button* button = TargetButton(highlight);
    return button ? button->onClick.AddListener(std::move(onClick)) : engine::EventHandle{};
}

inline void StopListening(const engine::Ref<TutorialButtonAnimation>& highlight,
                          engine::EventHandle& handle) {
    if (engine::Button* button = TargetButton(highlight)) button->onClick.RemoveListener(handle);
}

inline void StartHighlight(const engine::Ref<TutorialButtonAnimation>& highlight, bool moveButton,
                           bool showHandAfterButtonAnimationCompleted) {
    if (highlight) highlight->StartAnimation(moveButton, showHandAfterButtonAnimationCompleted);
}

// Stops a highlight that still runs (a click has stopped it already).
inline void StopHighlight(const engine::Ref<TutorialButtonAnimation>& highlight) {
    if (highlight && highlight->IsHighlighting()) highlight->StopAnimation();
}

inline void ClearClickAction(const engine::Ref<TutorialButtonAnimation>& highlight) {
    if (highlight) highlight->onButtonClicked = nullptr;
}

}  // namespace tutorial
