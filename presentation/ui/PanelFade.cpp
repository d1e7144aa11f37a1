/*
 * Fades the dimming image in on enable, and on disable hands the fade-out to a childless copy,
 * since the hidden original can no longer show it. The isCopy flag turns both handlers off on that
 * copy, so it neither fades in nor leaves another copy.
 */
#include "presentation/ui/PanelFade.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/ui/Image.h"
#include "presentation/ui/UiMotion.h"

void PanelFade::OnEnable() {
    if (isCopy) return;
    engine::Image* image = GetComponent<engine::Image>();
    if (image == nullptr) return;
    image->color = engine::Color{0, 0, 0, 0};
    engine::Tween::Fade(image, DimAlpha, FadeSeconds);
}

void PanelFade::OnDisable() {
    if (isCopy || !ui_motion::MayLeaveCopy(*this)) return;
    engine::Engine::BuildScope scope;
    engine::GameObject* copy = engine::Instantiate(gameObject, transform->Parent());
    if (copy == nullptr) return;
    PanelFade* fade = copy->GetComponent<PanelFade>();
    if (fade == nullptr) {
        engine::Destroy(copy);
        return;
    }
    // Must come before SetActive(true), or the copy's OnEnable would clear the image and fade it
    // in.
    fade->isCopy = true;
    // Hidden first, so the doomed children never wake.
    const std::vector<engine::Transform*> children = copy->transform->Children();
    for (engine::Transform* child : children) {
        child->gameObject->SetActive(false);
        engine::Destroy(child->gameObject);
    }
    copy->SetActive(true);
    engine::Image* image = copy->GetComponent<engine::Image>();
    if (image == nullptr) {
        engine::Destroy(copy);
        return;
    }
    // Starts from the full dim, even when the original was hidden halfway through its fade-in.
    image->color = engine::Color{0, 0, 0, DimAlpha};
    engine::Tween::Fade(image, 0.0f, FadeSeconds)
        .OnComplete([ref = engine::Ref<engine::GameObject>(copy)] {
            // The copy may already be gone by now, for instance with its parent.
            if (ref) engine::Destroy(ref.Get());
        });
}
