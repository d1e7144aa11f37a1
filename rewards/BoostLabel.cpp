/*
 * Animates the boost labels and buttons and writes their remaining time as minutes and seconds.
 * Split and Format do the work for both text forms: BoostTimeText builds a string at each call,
 * while BoostTimeLabel keeps its last one until the minute or second changes.
 */
#include "rewards/BoostLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

void PlayBoostLabel(engine::RectTransform* label, float holdSeconds) {
    if (!label) return;
    engine::Transform* t = label->transform;
    // Stops a show still running on this label, whose final callback would otherwise hide it in
    // the middle of the new one. It finds that show through the SetTarget(t) below.
    engine::Tween::Kill(t);
    t->SetLocalScale({0.0f, 0.0f, 0.0f});
    label->gameObject->SetActive(true);
    engine::GameObject* object = label->gameObject;
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, 1.2f, 0.5f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.3f))
        .AppendInterval(holdSeconds)
        .Append(engine::Tween::Scale(t, 0.0f, 0.3f))
        .AppendCallback([object] { object->SetActive(false); })
        .SetTarget(t);
}

void SlideBoostButtonIn(engine::RectTransform* holder, engine::Sequence& slide) {
    if (!holder) return;
    // The caller's handle is replaced in place, so the same one must be passed each time for the
    // earlier slide to be stopped.
    slide.Kill();
    // Overshoots to -118.5, swings back to -100 and rests at -110, in 0.5 s altogether.
    slide = engine::Sequence::Create()
                .Append(engine::Tween::AnchorPosX(holder, -118.5f, 0.25f))
                .Append(engine::Tween::AnchorPosX(holder, -100.0f, 0.1f))
                .Append(engine::Tween::AnchorPosX(holder, -110.0f, 0.15f))
                .SetTarget(holder);
}

namespace {

struct MinutesAndSeconds {
    int minutes;
    int seconds;
};

MinutesAndSeconds Split(float seconds) {
    // Time below zero reads as 00:00; fractions are cut off, so 75.9 s reads as 01:15.
    const float left = std::max(seconds, 0.0f);
    return {static_cast<int>(std::floor(left / 60.0f)),
            static_cast<int>(std::floor(std::fmod(left, 60.0f)))};
}

std::string Format(MinutesAndSeconds time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.minutes, time.seconds);
    return text;
}

}  // namespace

std::string BoostTimeText(float seconds) {
    return Format(Split(seconds));
}

// The reference is to the label's own string: it changes with a later call and must not outlive
// the label.
const std::string& BoostTimeLabel::Text(float seconds) {
    const MinutesAndSeconds time = Split(seconds);
    if (time.minutes != minutes_ || time.seconds != seconds_) {
        text_ = Format(time);
        minutes_ = time.minutes;
        seconds_ = time.seconds;
    }
    return text_;
}
