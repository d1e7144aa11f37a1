#pragma once

#include <memory>
#include <vector>

#include "core/kitchen/IResourceProcessor.h"
#include "core/kitchen/ResourceAndFoodStack.h"
#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/Sequence.h"

class PlatformBase;
class StateMachine;
namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

enum class ResourceProcessorState { IDLE = 0, PROCESS = 1 };

// A kitchen machine: turns one box of its stock into one food every 2.5 s
// while it has a box and room for the food. The kinds differ in their
// new-food animation, which also books the food into the stock and consumes
// the box.
class ResourceProcessorBase : public engine::Component, public IResourceProcessor {
public:
    engine::Ref<engine::GameObject> resourcePrefab;
    ResourceProcessorState state = ResourceProcessorState::IDLE;
    engine::Ref<PlatformBase> platform;
    // Created at start.
    std::shared_ptr<StateMachine> resourceProcessorState;
    ResourceAndFoodStack stack;
    // Its tag names the food and keys the saved level.
    engine::Ref<engine::GameObject> foodPrefab;
    engine::Vector3 resourceStartPoint;
    engine::Vector3 resourceMidPoint;
    engine::Vector3 resourceEndPoint;
    // May be absent.
    engine::Ref<engine::Text> resourceCapacityText;
    engine::Vector3 resourceDropPoint;
    engine::Ref<engine::RectTransform> foodStockPanel;
    engine::Ref<engine::Image> foodImage;
    engine::Ref<engine::Text> foodStockText;
    std::string foodSprite;
    engine::AnimationCurve foodFirstJumpEase = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve foodFallEase = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve foodRotateEase = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve foodScaleUpEase = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // New-food animations started and not yet cleared by the pickup pad.
    std::vector<engine::Sequence> foodAnims;
    bool canCreateFood = false;
    int resourceProcessorLevel = 0;
    // Duration factor of the new-food animation; 0 counts as 1.
    float processorSpeed = 1.0f;

    ResourceProcessorBase() = default;
    // A copy has its own, fresh stock and no running animations.
    ResourceProcessorBase(const ResourceProcessorBase& other);
    ~ResourceProcessorBase() override;

    void Start() override;
    void Update() override;

    void UpdateUI() override;
    void SpawnNewFood() override;

    void SetStates();
    int GetResourceProcessorLevel();
    void UpgradeResourceProcessor();
    void UpdateResourceCapacityText();
    void SpawnNewFoodBeforeTutorial();
    // Also completes the food's running animation first, so a food taken
    // mid-show leaves no box behind and is never rescaled on its carrier.
    void RemoveFoodFromStack(engine::GameObject* food);
    // Completes every running new-food animation and forgets them all.
    void CompleteFoodAnims();
    // The food's tag, or empty without a template.
    std::string FoodTag() const;

protected:
    // Books the food into the stock, consumes the last box and plays the
    // kind's show of the box becoming the food.
    virtual void NewFoodAnimation(engine::GameObject* food) = 0;

    // The animation's duration factor.
    float Speed() const { return processorSpeed == 0.0f ? 1.0f : processorSpeed; }

    // The common first steps of every kind's animation: records the food's
    // height, scale and angles, hides it, books it and takes the box. Returns
    // the box (null: no box, nothing to animate) and the slot.
    struct FoodStart {
        engine::GameObject* box = nullptr;
        engine::GameObject* slot = nullptr;
        float height = 0.0f;
        engine::Vector3 scale;
        engine::Vector3 angles;
        engine::Vector3 spawnPosition;
    };
    FoodStart BeginFoodAnimation(engine::GameObject* food);
    // Swap step and the food's pop-up, shared by every kind.
    void AppendSwapAndFoodPart(engine::Sequence& sequence, engine::GameObject* food,
                               engine::GameObject* box, const FoodStart& start, float swapScale);
    // A new sequence for the food, listed in foodAnims.
    engine::Sequence NewFoodSequence(engine::GameObject* food);
    // The belt machines' ride: the box hops onto the start point, then rides
    // to the end point while it grows.
    void AppendBeltRide(engine::Sequence& sequence, engine::Transform* box);
    // The cup machines' opening: a high hop onto the start point with two
    // spins about the box's z axis.
    void AppendSpinJump(engine::Sequence& sequence, engine::Transform* box);

private:
    engine::GameObject* CreateFood();

    // The food each entry of foodAnims shows, index for index.
    std::vector<engine::Ref<engine::GameObject>> animFoods_;
};
