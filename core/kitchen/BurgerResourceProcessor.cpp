/*
 * Runs a machine that carries its box along a scrolling belt while the slot below fades to red.
 * Start prepares the belt materials that Update scrolls, and may stock the machine in advance.
 * NewFoodAnimation builds one tween sequence from the base class's steps and adds the slot's tint
 * to it.
 */
#include "core/kitchen/BurgerResourceProcessor.h"

#include "core/kitchen/ConveyorBelt.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

namespace {

// Orders counted up to this many still find the burger machine stocked.
constexpr int kStartStockOrderLimit = 6;
constexpr int kStartStockFoods = 4;

}  // namespace

void BurgerResourceProcessor::Start() {
    SetStates();
    SetBandMaterials();
    GetResourceProcessorLevel();
    const std::string tag = FoodTag();
    // The count is shared by the whole process: at 6 orders the four foods are still spawned, at 7
    // they are not.
    if ((tag == "Burger" || tag == "Sandwich") &&
        CustomerOrderTracker::customerOrderCount <= kStartStockOrderLimit) {
        for (int i = 0; i < kStartStockFoods; ++i) SpawnNewFoodBeforeTutorial();
    }
}

void BurgerResourceProcessor::Update() {
    ResourceProcessorBase::Update();
    BandMaterialOffsetMovement();
}

void BurgerResourceProcessor::NewFoodAnimation(engine::GameObject* food) {
    FoodStart start = BeginFoodAnimation(food);
    // The slot's own tint material, which the show fades to red.
    std::shared_ptr<engine::Material> tint;
    engine::Ref<engine::MeshRenderer> slotRenderer(
        start.slot ? start.slot->GetComponent<engine::MeshRenderer>() : nullptr);
    // The fade runs on a copy, because slotDefaultMat itself may be shown by other renderers.
    // Without a renderer or a default material the ride plays untinted.
    if (slotRenderer && slotDefaultMat) {
        tint = std::make_shared<engine::Material>(*slotDefaultMat);
        slotRenderer->SetSharedMaterial(tint);
    }
    if (!start.box) return;
    const float s = Speed();
    auto* box = start.box->transform;
    engine::Sequence sequence = NewFoodSequence(food);
    AppendBeltRide(sequence, box);
    if (tint) {
        // The delay scales with Speed() but the fade does not: at s = 2 it waits 0.4 s and still
        // takes 1 s. The lambdas share ownership of the tint, so it outlives this call.
        sequence.Join(engine::Tween::Color([tint] { return tint->color; },
                                           [tint](engine::Color c) { tint->color = c; },
                                           engine::Color{1, 0, 0, 1}, 1.0f, start.slot)
                          .SetDelay(s * 0.2f));
    }
    AppendSwapAndFoodPart(sequence, food, start.box, start, 0.2f);
    auto defaultMat = slotDefaultMat;
    // Captures the renderer and material instead of the machine, and checks the renderer again
    // since it may be destroyed during the ride.
    sequence.OnComplete([slotRenderer, defaultMat] {
        if (slotRenderer && defaultMat) slotRenderer->SetSharedMaterial(defaultMat);
    });
}
