/*
 * Adds collected money into one floating "+N$" label that pops large, shrinks to normal size and
 * turns with the camera. PopUpAnimation adds to the running sum and restarts a timer that
 * FixedUpdate advances. Once the timer reaches moneyPopupFadeTime the sum is cleared and a fade
 * starts, whose completion hides the object.
 */
#include "core/carrying/MoneyValuePopup.h"

#include <string>

#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/GoldenBurgerBoostManager.h"

namespace {

bool GoldenFoodOnCurrentLand() {
    switch (MapTransition::currentLand) {
        case LandType::BurgerLand:
            return GoldenBurgerBoostManager::isBurgerGold;
        case LandType::BBQLand:
            return GoldenBurgerBoostManager::isBBQGold;
        case LandType::WineLand:
            return GoldenBurgerBoostManager::isWineGold;
        default:
            return false;
    }
}

}  // namespace

engine::Text* MoneyValuePopup::Label() const {
    return GetComponent<engine::Text>();
}

void MoneyValuePopup::Start() {
    rect = engine::EnsureRectTransform(gameObject);
    if (engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera"))
        camTransform = camera->transform;
}

void MoneyValuePopup::PopUpAnimation(int value) {
    // While the current land's food is golden the label is hidden and the value is not added to
    // the sum.
    if (GoldenFoodOnCurrentLand()) {
        Hide();
        return;
    }
    totalMoneyValueFade += value;
    moneyPopupPassedTime = 0.0f;
    isMoneyCollected = true;
    // A fade still running would hide the sum just shown.
    setFalse.Kill();
    gameObject->SetActive(true);
    if (engine::Text* text = Label()) {
        // Restores full opacity, which a killed fade may have left partly reduced.
        text->color = engine::Color::white();
        text->text = "+" + std::to_string(totalMoneyValueFade) + "$";
    }
    transform->SetLocalScale({PopScale, PopScale, PopScale});
    // Two shrinks running at once would both drive the scale.
    goUpSequence.Kill();
    goUpSequence =
        engine::Sequence::Create().Append(engine::Tween::Scale(transform, 1.0f, ShrinkSeconds));
}

void MoneyValuePopup::Update() {
    if (!camTransform) return;
    const engine::Vector3 away = transform->Position() - camTransform->Position();
    // A zero vector has no direction to look along, so the rotation is kept.
    if (away.SqrMagnitude() > 0.0f) transform->SetRotation(engine::Quaternion::LookRotation(away));
}

void MoneyValuePopup::FixedUpdate() {
    if (!isMoneyCollected) return;
    moneyPopupPassedTime += engine::Time::fixedDeltaTime;
    if (moneyPopupPassedTime < moneyPopupFadeTime) return;
    isMoneyCollected = false;
    moneyPopupPassedTime = 0.0f;
    // Cleared when the fade starts, not when it ends. Pickups of 5 and 3 in quick succession show
    // "+8$", and a 4 taken during the fade shows "+4$".
    totalMoneyValueFade = 0;
    setFalse.Kill();
    engine::Text* text = Label();
    if (!text) {
        Hide();
        return;
    }
    // The popup may be destroyed before the fade completes, so the callback holds a Ref and checks
    // it.
    engine::Ref<MoneyValuePopup> self(this);
    setFalse = engine::Sequence::Create()
                   .Append(engine::Tween::Fade(text, 0.0f, FadeSeconds))
                   .OnComplete([self] {
                       if (!self) return;
                       if (engine::Text* label = self->Label()) label->color = self->startColor;
                       self->Hide();
                   });
}

void MoneyValuePopup::Hide() {
    gameObject->SetActive(false);
}
