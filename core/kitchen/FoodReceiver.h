#pragma once

#include "core/carrying/FoodSpawnerBase.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class ResourceAndFoodStack;
class ResourceProcessorBase;
namespace engine {
class Image;
class Text;
}  // namespace engine

// A kitchen machine's pickup pad: while the player stands on it the spinner
// fills over the waiting time, then the machine's last finished food jumps
// onto the tray. A machine with neither food nor boxes flashes its box
// counter once per visit.
class FoodReceiver : public FoodSpawnerBase {
public:
    static constexpr const char* PreparingName = "Preparing";

    // The machine's stock, taken at start.
    ResourceAndFoodStack* stack = nullptr;
    engine::Ref<ResourceProcessorBase> resourceProcessor;
    engine::Ref<engine::Image> receiverSpinner;  // read by nothing here
    engine::Ref<engine::Image> receiverSpinnerInside;
    // The machine's box counter, flashed when the machine is empty.
    engine::Ref<engine::Text> resourceCapacityText;
    engine::Vector3 resourceCapacityTextStartScale = engine::Vector3::one();
    engine::Color noCapacityTextColor{1, 0, 0, 1};
    float noCapacityTimer = 0.85f;
    float noCapacityCurrentTimer = 0.0f;
    bool canNoCapacityAnimate = true;
    bool canTakeFoods = false;

    void Start() override;
    engine::GameObject* GetPrefab() const override { return nullptr; }
    engine::GameObject* InstantiateItemToAdd() override;
    void Preparing() override;
    void ItemAddAnimation(Server* carrier, engine::GameObject* food) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void DisableTweensOnFoods();
    void CapacityTextToRed();
    void SpinnerFade(float from, float to, float seconds);
    engine::Routine GetAllFoods(Server* carrier);

private:
    bool Live() const;
    void SetFill(float amount);

    engine::RoutineHandle swingRoutine_;
};
