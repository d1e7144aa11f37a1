/*
 * Clamps the row's anchored x to minX and maxX in LateUpdate, then copies the row's local x to the
 * slider.
 */
#include "growth/decoration/DecorationScrollLimit.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

void DecorationScrollLimit::Start() {
    rect = GetComponent<engine::RectTransform>();
}

void DecorationScrollLimit::LateUpdate() {
    if (!rect) return;
    const engine::Vector2 at = rect->AnchoredPosition();
    if (at.x <= minX) rect->SetAnchoredPosition({minX, at.y});
    if (at.x >= maxX) rect->SetAnchoredPosition({maxX, at.y});
    // Silent, so the panel's slider listener does not move the row in turn.
    if (slider) slider->SetValueWithoutNotify(transform->LocalPosition().x);
}
