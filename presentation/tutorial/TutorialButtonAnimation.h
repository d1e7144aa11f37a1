#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

// Draws the eye to one UI button: dims the screen behind it, may fly the
// button from the screen centre to its place, and loops a pointing hand and a
// pulsing circle over it until it is clicked. Sits on an active overlay
// object, so that its Start has wired the click before any step starts it.
// The dimming background never catches pointers: a tap at the button always
// reaches the button.
class TutorialButtonAnimation : public engine::Component {
public:
    // ---- Scene values ----
    engine::Ref<engine::GameObject> targetGO;
    engine::Ref<engine::RectTransform> targetRect;
    engine::Ref<engine::Button> targetButton;
    engine::Ref<engine::GameObject> handGO;
    engine::Ref<engine::RectTransform> handRect;
    engine::Ref<engine::RectTransform> circleRect;
    engine::Ref<engine::Image> circleImage;
    // May be absent.
    engine::Ref<engine::GameObject> backgroundGO;
    std::vector<engine::Ref<engine::GameObject>> itemsToActivateWithBG;
    // Where the button settles after the punch (anchored position).
    engine::Vector2 targetPosition{};
    float shakeDuration = 1.0f;
    float shakeScale = 1.8f;

    static constexpr float BackgroundAlpha = 0.7f;
    static constexpr engine::Vector2 HandTravel{-128.0f, -170.0f};

    // ---- Run time ----
    engine::Sequence handMoveSequence;
    engine::Sequence circleSequence;
    bool stopAnimation = false;
    // Called at the end of StopAnimation; set and cleared by the steps.
    std::function<void()> onButtonClicked;

    void Start() override;
    void OnDestroy() override;

    void StartAnimation(bool moveButton, bool showHandAfterButtonAnimationCompleted);
    void StopAnimation();

    // Started and not stopped since.
    bool IsHighlighting() const { return started && !stopAnimation; }

private:
    // The fly-in, or an empty sequence when the highlight was stopped.
    engine::Sequence MoveTargetPosAnimation();
    void ShowHand();
    void FadeBackground(float alpha, float seconds, std::function<void()> done);

    bool started = false;
    engine::EventHandle clickHandle;
};
