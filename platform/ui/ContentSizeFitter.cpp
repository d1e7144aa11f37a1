/*
 * Sizes a label's rectangle from its text. An enabled fitter stands in the UI system's fitters
 * list and also fits once on enabling, so its size is right without waiting for a later pass.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void ContentSizeFitter::OnEnable() {
    UiSystem::Register(UiSystem::Get().fitters, this);
    Fit();
}

void ContentSizeFitter::OnDisable() {
    if (UiSystem* ui = UiSystem::Find()) UiSystem::Unregister(ui->fitters, this);
}

void ContentSizeFitter::Fit() {
    Text* label = gameObject->GetComponent<Text>();
    if (!label) return;
    RectTransform* rt = EnsureRectTransform(gameObject);
    using Axis = RectTransform::Axis;
    // Width goes first because the preferred height is measured at rt->Size().x; in the other
    // order the height would fit the old width. MinSize sets the axis to 0.
    if (horizontalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, horizontalFit == FitMode::PreferredSize
                                                            ? label->PreferredSize().x
                                                            : 0.0f);
    if (verticalFit != FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, verticalFit == FitMode::PreferredSize
                                                          ? label->PreferredHeight(rt->Size().x)
                                                          : 0.0f);
}

}  // namespace engine
