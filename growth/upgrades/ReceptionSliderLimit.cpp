/*
 * Holds a waiter list between its top position and a limit worked out from the waiters left to
 * hire, and keeps a slider in step with it. Start takes the first count from the reception and
 * later counts arrive by event; both pass through CalculateWaiters, which sets the range that
 * LateUpdate then enforces. A second event, sent when a waiter panel opens, glides the list back
 * to the top. Events for another platform type are ignored.
 */
#include "growth/upgrades/ReceptionSliderLimit.h"

#include <algorithm>

#include "growth/Reception.h"
#include "growth/ReceptionFinder.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

void ReceptionSliderLimit::Start() {
    if (!rect) rect = GetComponent<engine::RectTransform>();
    minValue = ListTop;
    SetListY(minValue);
    reception = ReceptionFinder::I()->GetReception(platformType);
    // With a maximum of 5 and 2 bought, 3 are left; the floor at 0 keeps a larger bought count
    // from going negative.
    activeWaitersCount =
        reception ? std::max(0, reception->maxWaiterCount - reception->boughtWaiterCount) : 0;
    boughtHandle = Reception::onWaiterBoughtForSlider.Subscribe(
        this, [this](int active, PlatformType type) { CalculateWaiters(active, type); });
    panelHandle = Reception::onWaiterPanelOpen.Subscribe(
        this, [this](PlatformType type) { SetRectPositionWhenActive(type); });
    CalculateWaiters(activeWaitersCount, platformType);
}

void ReceptionSliderLimit::OnDestroy() {
    // The events belong to the class and outlive this object, and their callbacks capture this, so
    // both handles must be released here.
    Reception::onWaiterBoughtForSlider.Unsubscribe(boughtHandle);
    Reception::onWaiterPanelOpen.Unsubscribe(panelHandle);
}

float ReceptionSliderLimit::ListY() const {
    return rect ? rect->AnchoredPosition().y : minValue;
}

void ReceptionSliderLimit::SetListY(float y) {
    if (rect) rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
}

void ReceptionSliderLimit::CalculateWaiters(int activeWaiters, PlatformType type) {
    if (type != platformType) return;
    activeWaitersCount = activeWaiters;
    if (activeWaiters > VisibleRows) {
        // Each row past the visible ones adds one spacing: 5 waiters at 247 units give 2 * 247 -
        // 967.4 = -473.4.
        maxValue =
            static_cast<float>(activeWaiters - VisibleRows) * Reception::RowSpacing + minValue;
        if (slider) {
            slider->SetMinValue(minValue);
            slider->SetMaxValue(maxValue);
            slider->SetValueWithoutNotify(minValue);
            // This method runs again after each hire, so the handle check keeps the slider from
            // gathering a second listener.
            if (!sliderHandle)
                sliderHandle =
                    slider->onValueChanged.AddListener(this, [this](float v) { SetListY(v); });
        }
        SetListY(minValue);
        return;
    }
    if (slider) slider->gameObject->SetActive(false);
    if (activeWaiters > 0 || !hiredAllPanel) return;
    engine::Transform* panel = hiredAllPanel->transform;
    // Scaled to zero before it is activated, so the panel does not show at full size during the
    // two-second wait.
    panel->SetLocalScale({0, 0, 0});
    hiredAllPanel->SetActive(true);
    engine::Sequence::Create()
        .AppendInterval(2.0f)
        .Append(engine::Tween::Scale(panel, 1.1f, 0.2f))
        .Append(engine::Tween::Scale(panel, 1.0f, 0.25f))
        .SetTarget(panel);
}

void ReceptionSliderLimit::SetRectPositionWhenActive(PlatformType type) {
    if (type != platformType || !rect) return;
    // Inertia would keep pushing the list against the tween, so it stays off until OnComplete
    // turns it back on.
    if (scrollRect) scrollRect->inertia = false;
    // The list may live on another object than this limiter.
    engine::Ref<ReceptionSliderLimit> self = this;
    engine::Tween::AnchorPosY(rect.Get(), minValue, 0.35f)
        .OnUpdate([self] {
            if (self && self->slider) self->slider->SetValueWithoutNotify(self->ListY());
        })
        .OnComplete([self] {
            if (!self) return;
            self->SetListY(self->minValue);
            if (self->slider) self->slider->SetValueWithoutNotify(self->minValue);
            if (self->scrollRect) self->scrollRect->inertia = true;
        });
}

void ReceptionSliderLimit::LateUpdate() {
    if (!rect) return;
    // Each read of the anchored position walks the parents' rects; setting
    // the slider quietly moves nothing of the list, so one walk serves the
    // read and the write.
    rect->ChangeAnchoredPosition([this](engine::Vector2 anchored) {
        // activeWaitersCount and maxValue have to change together, as CalculateWaiters does,
        // because the clamp needs maxValue to be no lower than minValue.
        if (activeWaitersCount > VisibleRows) {
            const float y = std::clamp(anchored.y, minValue, maxValue);
            if (slider) slider->SetValueWithoutNotify(anchored.y);
            return engine::Vector2{anchored.x, y};
        }
        return engine::Vector2{anchored.x, minValue};
    });
}
