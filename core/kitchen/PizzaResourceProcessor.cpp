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

void PizzaResourceProcessor::SetBandMaterials() {
    conveyor_belt::CopyMaterials(bandMeshRenderers, copyBandMaterials);
}

void PizzaResourceProcessor::BandMaterialOffsetMovement() {
    conveyor_belt::Scroll(bandMeshRenderers, copyBandMaterials, engine::Time::deltaTime,
                          bandDirection);
}

void PizzaResourceProcessor::NewFoodAnimation(engine::GameObject* food) {
    food->transform->SetRotation(engine::Quaternion::Euler(-120.0f, 0.0f, 0.0f));
    FoodStart start = BeginFoodAnimation(food);
    if (!start.box) return;
    const float s = Speed();
    auto* box = start.box->transform;
    engine::Sequence sequence = NewFoodSequence(food);
    sequence.Append(engine::Tween::Jump(box, resourceStartPoint, 1.0f, 1, s * 0.35f));
    sequence.Join(engine::Tween::Scale(box, 1.5f, s * 0.25f));
    sequence.Append(
        engine::Tween::Move(box, resourceEndPoint, s * 2.0f).SetEase(engine::Ease::Linear));
    sequence.Join(engine::Tween::Scale(box, 1.7f, s * 0.9f));
    AppendSwapAndFoodPart(sequence, food, start.box, start, 0.2f);
    engine::Ref<engine::MeshRenderer> slotRenderer(
        start.slot ? start.slot->GetComponent<engine::MeshRenderer>() : nullptr);
    auto defaultMat = slotDefaultMat;
    sequence.OnComplete([slotRenderer, defaultMat] {
        if (slotRenderer && defaultMat) slotRenderer->SetSharedMaterial(defaultMat);
    });
}
