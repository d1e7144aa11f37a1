/*
 * Plays each new food as a belt show: the box rides the belt, the food replaces it at the end, and
 * the slot gets its default material back once the sequence completes.
 */
#include "core/kitchen/PizzaResourceProcessor.h"

#include "core/kitchen/ConveyorBelt.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

void PizzaResourceProcessor::Start() {
    SetStates();
    SetBandMaterials();
    GetResourceProcessorLevel();
}

void PizzaResourceProcessor::Update() {
    ResourceProcessorBase::Update();
    BandMaterialOffsetMovement();
}

void PizzaResourceProcessor::NewFoodAnimation(engine::GameObject* food) {
    // Has to come before BeginFoodAnimation, which records these angles as the base of the food's
    // full turn.
    food->transform->SetRotation(engine::Quaternion::Euler(-120.0f, 0.0f, 0.0f));
    FoodStart start = BeginFoodAnimation(food);
    if (!start.box) return;
    auto* box = start.box->transform;
    engine::Sequence sequence = NewFoodSequence(food);
    AppendBeltRide(sequence, box);
    AppendSwapAndFoodPart(sequence, food, start.box, start, 0.2f);
    engine::Ref<engine::MeshRenderer> slotRenderer(
        start.slot ? start.slot->GetComponent<engine::MeshRenderer>() : nullptr);
    auto defaultMat = slotDefaultMat;
    // Captures no machine pointer; the slot's renderer is tested again when the sequence ends.
    sequence.OnComplete([slotRenderer, defaultMat] {
        if (slotRenderer && defaultMat) slotRenderer->SetSharedMaterial(defaultMat);
    });
}
