/*
 * Runs a machine whose box spins up and shrinks in place before the food part of the sequence
 * follows.
 */
#include "core/kitchen/DonutResourceProcessor.h"

#include "platform/Transform.h"
#include "platform/tween/Tween.h"

void DonutResourceProcessor::Start() {
    SetStates();
    GetResourceProcessorLevel();
}

void DonutResourceProcessor::NewFoodAnimation(engine::GameObject* food) {
    FoodStart start = BeginFoodAnimation(food);
    // Without a box there is nothing to animate, so no sequence is created, though
    // BeginFoodAnimation has already run.
    if (!start.box) return;
    const float s = Speed();
    auto* box = start.box->transform;
    engine::Sequence sequence = NewFoodSequence(food);
    AppendSpinJump(sequence, box);
    // The box shrinks away at the start point instead of riding on.
    sequence.Append(engine::Tween::Scale(box, 0.2f, s * 1.5f));
    AppendSwapAndFoodPart(sequence, food, start.box, start, 0.2f);
}
