/*
 * Animates a box being turned into food: it jumps to the start point, makes four quarter turns and
 * is thrown to the slot, after which the base class's swap and food part is appended. The box is
 * destroyed when the whole sequence completes.
 */
#include "core/kitchen/SushiResourceProcessor.h"

#include "platform/Transform.h"
#include "platform/tween/Tween.h"

void SushiResourceProcessor::Start() {
    SetStates();
    GetResourceProcessorLevel();
}

void SushiResourceProcessor::NewFoodAnimation(engine::GameObject* food) {
    FoodStart start = BeginFoodAnimation(food);
    if (!start.box) return;
    // The tweens below scale with s: at 2 the first jump takes 0.9 s, the quarter turns 0.4 s each
    // and the throw 0.6 s. The 0.15 s pause before the throw stays fixed.
    const float s = Speed();
    auto* box = start.box->transform;
    const engine::Vector3 a0 = box->LocalEulerAngles();
    engine::Ref<engine::Animator> chef = sushiChefAnimator;
    auto trigger = [chef](const char* name) {
        return [chef, name] {
            if (chef) chef->SetTrigger(name);
        };
    };
    engine::Sequence sequence = NewFoodSequence(food);
    sequence.Append(engine::Tween::Jump(box, resourceStartPoint, 2.8f, 1, s * 0.45f));
    // Targets are counted from the starting angles a0 and not from the last turn, hence 90, 180,
    // 270 and then the full 360.
    for (float turn : {90.0f, 180.0f, 270.0f, 360.0f}) {
        sequence.AppendCallback(trigger("Rotate"));
        sequence.Append(
            engine::Tween::RotateLocal(box, a0 + engine::Vector3{turn, 0, 0}, s * 0.2f));
    }
    sequence.AppendCallback(trigger("Throw"));
    sequence.AppendInterval(0.15f);
    const engine::Vector3 slotPosition =
        start.slot ? start.slot->transform->Position() : start.spawnPosition;
    sequence.Append(engine::Tween::Jump(box, slotPosition, 1.85f, 1, s * 0.3f));
    sequence.Join(engine::Tween::Scale(box, 0.8f, s * 0.3f));
    AppendSwapAndFoodPart(sequence, food, start.box, start, 0.45f);
    engine::Ref<engine::GameObject> boxRef(start.box);
    sequence.OnComplete([boxRef] {
        if (boxRef) engine::Destroy(boxRef.Get());
    });
}
