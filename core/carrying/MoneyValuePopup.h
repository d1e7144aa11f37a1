#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// The accumulating "+N$" text over a collector's head: pickups less than a
// second apart add up; the text fades a second after the last one.
class MoneyValuePopup : public engine::Component {
public:
    static constexpr float PopScale = 1.45f;
    static constexpr float ShrinkSeconds = 0.5f;
    static constexpr float FadeSeconds = 0.3f;

    engine::Color startColor = engine::Color::white();
    engine::Ref<engine::RectTransform> rect;
    engine::Sequence setFalse;
    engine::Sequence goUpSequence;
    float moneyPopupFadeTime = 1.0f;  // seconds
    float moneyPopupPassedTime = 0.0f;
    int totalMoneyValueFade = 0;
    bool isMoneyCollected = false;
    // The main camera, taken at start. May be absent.
    engine::Ref<engine::Transform> camTransform;

    void PopUpAnimation(int value);
    // The label's text, or null.
    engine::Text* Label() const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Hide();
};
