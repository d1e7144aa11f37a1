/*
 * Draws the player to one button: it fades in a background, can centre, punch and slide the button
 * into place, and then loops a moving hand and a growing circle. StartAnimation leads to ShowHand,
 * which owns the two endless loops, either at once or after the button's move. A click on the
 * button, hooked up in Start, calls StopAnimation, which ends the loops, fades the background out
 * and runs onButtonClicked last. The stopAnimation flag keeps a move that finishes after the stop
 * from bringing the hand back.
 */
#include "presentation/tutorial/TutorialButtonAnimation.h"

#include "platform/Log.h"
#include "platform/render/Screen.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// The circle's wait and growth, 0.6 + 0.6, take as long as the hand's way out and back, 2 x 0.6,
// so both loops repeat every 1.2 seconds. Change them together to keep them in step.
constexpr float kHandMoveSeconds = 0.6f;
constexpr float kCircleDelay = 0.6f;
constexpr float kCircleSeconds = 0.6f;
constexpr float kCircleScale = 2.2f;
constexpr float kCircleAlpha = 0.3f;
constexpr float kBackgroundInSeconds = 1.0f;
constexpr float kBackgroundOutSeconds = 0.6f;
constexpr float kMoveSeconds = 1.0f;
constexpr int kPunchVibrato = 2;
constexpr float kPunchElasticity = 0.2f;

}  // namespace

void TutorialButtonAnimation::Start() {
    if (engine::Button* button = targetButton.Get()) {
        clickHandle = button->onClick.AddListener(this, [this] { StopAnimation(); });
        transform->SetPosition(button->transform->Position());
    }
}

void TutorialButtonAnimation::OnDestroy() {
    if (engine::Button* button = targetButton.Get()) button->onClick.RemoveListener(clickHandle);
}

void TutorialButtonAnimation::FadeBackground(float alpha, float seconds,
                                             std::function<void()> done) {
    engine::GameObject* background = backgroundGO.Get();
    auto* image = background ? background->GetComponent<engine::Image>() : nullptr;
    // With no image to fade, the follow-up runs at once, so StopAnimation still hides the
    // background and its items.
    if (!image) {
        if (done) done();
        return;
    }
    engine::TweenHandle fade = engine::Tween::Fade(image, alpha, seconds);
    if (done) fade.OnComplete(std::move(done));
}

void TutorialButtonAnimation::StartAnimation(bool moveButton,
                                             bool showHandAfterButtonAnimationCompleted) {
    // Cleared first, because MoveTargetPosAnimation and ShowHand both give up while it is set.
    stopAnimation = false;
    started = true;
    if (backgroundGO) backgroundGO->SetActive(true);
    for (const auto& item : itemsToActivateWithBG)
        if (item) item->SetActive(true);
    if (backgroundGO) FadeBackground(BackgroundAlpha, kBackgroundInSeconds, nullptr);
    if (targetGO) targetGO->SetActive(true);

    if (!moveButton) {
        ShowHand();
        return;
    }
    engine::Sequence move = MoveTargetPosAnimation();
    if (!showHandAfterButtonAnimationCompleted) {
        ShowHand();
        return;
    }
    if (move.IsActive())
        move.OnComplete([ref = engine::Ref<TutorialButtonAnimation>(this)] {
            if (ref) ref->ShowHand();
        });
}

engine::Sequence TutorialButtonAnimation::MoveTargetPosAnimation() {
    if (stopAnimation) return {};
    if (engine::GameObject* target = targetGO.Get()) {
        // The button starts at the screen's centre, for example (540, 960) on a 1080 x 1920
        // screen. The point is converted to the parent's space because the local position is
        // relative to the parent; z is kept.
        const engine::Vector2 centre{static_cast<float>(engine::Screen::width()) / 2.0f,
                                     static_cast<float>(engine::Screen::height()) / 2.0f};
        auto* rect = target->GetComponent<engine::RectTransform>();
        engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
        engine::Vector2 local;
        if (parent && parent->ScreenPointToLocalPoint(centre, local)) {
            const engine::Vector3 at = target->transform->LocalPosition();
            target->transform->SetLocalPosition({local.x, local.y, at.z});
        }
    }
    engine::RectTransform* rect = targetRect.Get();
    if (!rect) return {};
    const engine::Vector3 punch{shakeScale, shakeScale, shakeScale};
    // The punch plays out before the slide starts, so with a shakeDuration of 0.5 the whole takes
    // 1.5 seconds.
    return engine::Sequence::Create()
        .Append(engine::Tween::PunchScale(rect->transform, punch, shakeDuration, kPunchVibrato,
                                          kPunchElasticity))
        .Append(engine::Tween::AnchorPos(rect, targetPosition, kMoveSeconds))
        .SetTarget(this);
}

void TutorialButtonAnimation::ShowHand() {
    if (stopAnimation) {
        circleSequence.Kill();
        handMoveSequence.Kill();
        return;
    }
    if (handGO) handGO->SetActive(true);
    // Ends loops left from an earlier call, which would otherwise run on beside the new ones.
    circleSequence.Kill();
    handMoveSequence.Kill();
    if (engine::RectTransform* circle = circleRect.Get()) {
        engine::GameObject* circleObject = circle->gameObject;
        engine::Ref<engine::GameObject> circleRef = circleObject;
        circleSequence =
            engine::Sequence::Create()
                .AppendInterval(kCircleDelay)
                .AppendCallback([circleRef] {
                    if (circleRef) circleRef->SetActive(true);
                })
                .Append(engine::Tween::Scale(circle->transform, kCircleScale, kCircleSeconds));
        // Has to come straight after the scale's Append, since Join runs beside the tween added
        // last; the circle then fades while it grows.
        if (engine::Image* image = circleImage.Get())
            circleSequence.Join(engine::Tween::Fade(image, kCircleAlpha, kCircleSeconds));
        circleSequence
            .AppendCallback([circleRef] {
                if (circleRef) circleRef->SetActive(false);
            })
            .SetLoops(-1, engine::LoopType::Restart)
            .SetTarget(this);
    }
    // Yoyo plays every second pass backwards, so the hand glides back instead of jumping to its
    // start.
    if (engine::RectTransform* hand = handRect.Get())
        handMoveSequence = engine::Sequence::Create()
                               .Append(engine::Tween::AnchorPos(hand, HandTravel, kHandMoveSeconds))
                               .SetLoops(-1, engine::LoopType::Yoyo)
                               .SetTarget(this);
}

void TutorialButtonAnimation::StopAnimation() {
    stopAnimation = true;
    engine::Log::Info("Stopping TutorialButtonAnimation");
    if (backgroundGO)
        FadeBackground(0.0f, kBackgroundOutSeconds,
                       [ref = engine::Ref<TutorialButtonAnimation>(this)] {
                           // Runs when the fade ends, 0.6 seconds later, while the hand and circle
                           // below vanish at once.
                           if (!ref) return;
                           if (ref->backgroundGO) ref->backgroundGO->SetActive(false);
                           for (const auto& item : ref->itemsToActivateWithBG)
                               if (item) item->SetActive(false);
                       });
    circleSequence.Kill();
    handMoveSequence.Kill();
    if (circleRect) circleRect->gameObject->SetActive(false);
    if (handGO) handGO->SetActive(false);
    if (onButtonClicked) {
        // The action may clear or replace itself.
        std::function<void()> action = onButtonClicked;
        // Runs on any call of StopAnimation, not just on a click, and does not wait for the fade.
        action();
    }
}
