/*
 * Looks up a graphic's rectangle, canvas and visible alpha afresh on each call, so moving the
 * object needs no update here; Awake makes sure the rectangle exists.
 */
#include "platform/ui/Graphic.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    EnsureRectTransform(gameObject);
}

RectTransform* Graphic::GetRectTransform() const {
    return EnsureRectTransform(gameObject);
}

Canvas* Graphic::GetCanvas() const {
    return gameObject->GetComponentInParent<Canvas>();
}

float Graphic::VisibleAlpha() const {
    return color.a * CanvasGroup::GroupAlpha(gameObject);
}

}  // namespace engine
