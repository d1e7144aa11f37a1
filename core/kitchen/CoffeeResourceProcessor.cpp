/*
 * Runs a machine whose box spins up, then slides to resourceEndPoint while shrinking, before the
 * food part of the sequence takes over.
 */
#include "core/kitchen/CoffeeResourceProcessor.h"

#include "platform/Transform.h"
#include "platform/tween/Tween.h"

void CoffeeResourceProcessor::Start() {
    SetStates();
    GetResourceProcessorLevel();
}

void CoffeeResourceProcessor::NewFoodAnimation(engine::GameObject* food) {
    FoodStart start = BeginFoodAnimation(food);
    if (!start.box) return;
    const float s = Speed();
    auto* box = start.box->transform;
    engine::Sequence sequence = NewFoodSequence(food);
    AppendSpinJump(sequence, box);
    sequence.Append(
        engine::Tween::Move(box, resourceEndPoint, s * 1.0f).SetEase(engine::Ease::Linear));
    // Joined to the move and slightly shorter: at s = 2 the box is small after 1.8 s and arrives
    // after 2 s.
    sequence.Join(engine::Tween::Scale(box, 0.2f, s * 0.9f));
    AppendSwapAndFoodPart(sequence, food, start.box, start, 0.2f);
}
