/*
 * Runs one shop cell from its pop-up to its owned state. The panel hands it a decoration through
 * SetProduct; each enable, and the start, replays PopUp and checks the price again. PopUp hides
 * the cell, scales it in, then its buy button, and ends in CheckSaveButtonChange, which gives the
 * button of an owned decoration its use or in-use picture. Both checks read the shared decoration
 * object, so they must run again after a purchase or a change of the wallet.
 */
#include "growth/decoration/DecorationUIHolder.h"

#include <utility>

#include "core/Score.h"
#include "growth/decoration/DecorationBase.h"
#include "growth/decoration/DecorationManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

constexpr engine::Vector3 Grown(engine::Vector3 scale, float by) {
    return {scale.x + by, scale.y + by, scale.z + by};
}

}  // namespace

void DecorationUIHolder::Awake() {
    // These are the sizes PopUp returns to, so they must be read before it sets the scales to
    // zero.
    startScale = transform->LocalScale();
    if (image) imageStartScale = image->transform->LocalScale();
    if (buyButton) buyButtonStartScale = buyButton->transform->LocalScale();
}

void DecorationUIHolder::OnEnable() {
    PopUp();
    CheckPrice();
}

void DecorationUIHolder::Start() {
    PopUp();
    CheckPrice();
    // The first manager found for this platform replaces the one from SetProduct; with no match
    // that one stays.
    for (DecorationManager* manager : engine::FindObjectsOfType<DecorationManager>())
        if (manager->platformType == platformType) {
            decorationManager = manager;
            break;
        }
}

void DecorationUIHolder::SetProduct(std::shared_ptr<DecorationBase> decoration,
                                    DecorationManager* manager) {
    decorationObject = std::move(decoration);
    decorationManager = manager;
    if (!decorationObject) return;
    if (image) image->sprite = decorationObject->UIImage;
    if (cost) cost->text = std::to_string(decorationObject->GetPrice());
}

void DecorationUIHolder::PopUp() {
    transform->SetLocalScale({0, 0, 0});
    if (buyButton) {
        buyButton->transform->SetLocalScale({0, 0, 0});
        buyButton->gameObject->SetActive(false);
    }
    if (image) image->color.a = 0.0f;
    // Ends a pop-up still running, so two sequences do not drive the same scale.
    popupSequence.Kill();

    engine::Ref<DecorationUIHolder> self = this;
    engine::Sequence pop = engine::Sequence::Create();
    // Cells appear one after another: row 0 starts at once, row 3 after 0.3 s; each overshoots by
    // 0.15 and settles.
    pop.AppendInterval(static_cast<float>(row) * 0.1f)
        .Append(engine::Tween::Scale(transform, Grown(startScale, 0.15f), 0.1f))
        .Append(engine::Tween::Scale(transform, startScale, 0.2f));
    if (image) pop.Join(engine::Tween::Fade(image.Get(), 1.0f, 0.1f));
    // The handle is checked because the cell may be gone by the time the sequence completes.
    pop.SetTarget(this).OnComplete([self] {
        if (!self || !self->buyButton) return;
        engine::Button* button = self->buyButton.Get();
        button->gameObject->SetActive(true);
        self->buttonPopUpSequence.Kill();
        self->buttonPopUpSequence =
            engine::Sequence::Create()
                .Append(engine::Tween::Scale(button->transform,
                                             Grown(self->buyButtonStartScale, 0.35f), 0.06f))
                .Append(engine::Tween::Scale(button->transform, self->buyButtonStartScale, 0.12f))
                .SetTarget(button->transform)
                .OnComplete([self] {
                    if (self) self->CheckSaveButtonChange();
                });
    });
    popupSequence = pop;
}

void DecorationUIHolder::CheckSaveButtonChange() {
    // A locked decoration keeps its ad button and the buy button's own children.
    if (!decorationObject || !decorationObject->unlocked) return;
    if (buyWithAdButton) {
        buyWithAdButton->gameObject->SetActive(false);
        if (buyButton) buyButton->transform->SetLocalPosition(OwnedBuyButtonPosition);
    }
    if (!buyButton) return;
    for (engine::Transform* child : buyButton->transform->Children())
        child->gameObject->SetActive(false);
    if (auto* picture = buyButton->GetComponent<engine::Image>())
        picture->sprite = decorationObject->usingThis ? checkButtonImage : useButtonImage;
}

void DecorationUIHolder::CheckPrice() {
    if (!buyButton || !decorationObject) return;
    // A wallet equal to the price is enough.
    if (!decorationObject->unlocked)
        buyButton->interactable = Score::I()->score >= decorationObject->GetPrice();
}
