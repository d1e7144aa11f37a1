/*
 * Builds the short scale animations of a pad button. Show, Hide and Pulse kill the caller's
 * running sequence before storing a new one in it, so two calls given the same sequence do not
 * pull on the scale together.
 */
#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

// The show, hide and pulse of the kitchen's upgrade pad buttons.
namespace upgrade_pad {

inline std::string PriceText(int price) {
    return "$" + std::to_string(price);
}

// Swells to 1.15, then settles at full size, 0.4 s in all. Killing a hide in progress matters
// here, as its end would switch the button off.
inline void Show(engine::Button* button, engine::Sequence& running) {
    if (!button) return;
    running.Kill();
    running = engine::Sequence::Create();
    running.SetTarget(button->gameObject);
    running.Append(engine::Tween::Scale(button->transform, 1.15f, 0.15f));
    running.Append(engine::Tween::Scale(button->transform, 1.0f, 0.25f));
}

inline void Hide(engine::Button* button, engine::Sequence& running) {
    if (!button) return;
    running.Kill();
    running = engine::Sequence::Create();
    running.SetTarget(button->gameObject);
    running.Append(engine::Tween::Scale(button->transform, 1.15f, 0.15f));
    running.Append(engine::Tween::Scale(button->transform, 0.0f, 0.25f));
    // The button is deactivated once it has shrunk to zero; a reference is captured because the
    // object may be destroyed before that.
    engine::Ref<engine::GameObject> object(button->gameObject);
    running.OnComplete([object] {
        if (object) object->SetActive(false);
    });
}

inline void Pulse(engine::Button* button, engine::Sequence& running) {
    if (!button) return;
    running.Kill();
    running = engine::Sequence::Create();
    running.SetTarget(button->gameObject);
    running.Append(engine::Tween::Scale(button->transform, 1.15f, 0.14f));
    running.Append(engine::Tween::Scale(button->transform, 1.0f, 0.1f));
}

}  // namespace upgrade_pad
