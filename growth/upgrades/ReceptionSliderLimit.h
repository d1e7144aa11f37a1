#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class Reception;
namespace engine {
class RectTransform;
class ScrollRect;
class Slider;
}  // namespace engine

// Limits the scrolling of a reception's waiter list to the rows still for
// hire: above three rows the list scrolls one row per 247 units; with three
// or fewer it stays put and the slider hides; with none the all-hired panel pops in.
class ReceptionSliderLimit : public engine::Component {
public:
    static constexpr float ListTop = -967.4f;
    // Rows that fit without scrolling.
    static constexpr int VisibleRows = 3;

    float minValue = ListTop;
    float maxValue = ListTop;
    // ---- Scene values; each may be absent ----
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Slider> slider;
    PlatformType platformType = PlatformType::Burger;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> hiredAllPanel;

    // Waiters still for hire.
    int activeWaitersCount = 0;
    engine::Ref<Reception> reception;

    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void CalculateWaiters(int activeWaiters, PlatformType type);
    void SetRectPositionWhenActive(PlatformType type);

private:
    void SetListY(float y);
    float ListY() const;

    engine::EventHandle boughtHandle;
    engine::EventHandle panelHandle;
    engine::EventHandle sliderHandle;
};
