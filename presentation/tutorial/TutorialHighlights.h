#pragma once

#include "platform/Ref.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"

namespace engine {
class Button;
}  // namespace engine

// What the steps do with the button highlights; each tolerates an absent one.
namespace tutorial {

inline engine::Button* TargetButton(const engine::Ref<TutorialButtonAnimation>& highlight) {
    return highlight ? highlight->targetButton.Get() : nullptr;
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
