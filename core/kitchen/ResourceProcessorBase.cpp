/*
 * Runs the part of a kitchen machine that its kinds share. Update drives the state machine, which
 * calls SpawnNewFood when a food is due; that creates the food and passes it to the kind's
 * NewFoodAnimation, which builds its show from the Begin and Append helpers here. Stock changes at
 * once while the visuals follow: the food is booked and the box taken off the list before the
 * sequence plays, and the box object is destroyed only at the swap step. foodAnims and animFoods_
 * are parallel lists, so a change to one must be made to the other.
 */
#include "core/kitchen/ResourceProcessorBase.h"

#include "core/SaveManager.h"
#include "core/kitchen/ResourceProcessorStateMachine.h"
#include "core/service/PlatformBase.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

const engine::Quaternion kFoodRotation = engine::Quaternion::Euler(270.0f, 0.0f, 0.0f);

std::string Fraction(int a, int b) {
    return std::to_string(a) + "/" + std::to_string(b);
}

}  // namespace

// A field added to the class must be listed here too, or copies get its default. The state machine
// is left null on purpose of ownership: it holds pointers to its machine and stock, so a shared
// one would drive the original. The copy does nothing in Update until SetStates gives it its own.
ResourceProcessorBase::ResourceProcessorBase(const ResourceProcessorBase& other)
    : Component(other),
      resourcePrefab(other.resourcePrefab),
      platform(other.platform),
      foodPrefab(other.foodPrefab),
      resourceStartPoint(other.resourceStartPoint),
      resourceMidPoint(other.resourceMidPoint),
      resourceEndPoint(other.resourceEndPoint),
      resourceCapacityText(other.resourceCapacityText),
      resourceDropPoint(other.resourceDropPoint),
      foodStockPanel(other.foodStockPanel),
      foodImage(other.foodImage),
      foodStockText(other.foodStockText),
      foodSprite(other.foodSprite),
      foodFirstJumpEase(other.foodFirstJumpEase),
      foodFallEase(other.foodFallEase),
      foodRotateEase(other.foodRotateEase),
      foodScaleUpEase(other.foodScaleUpEase),
      processorSpeed(other.processorSpeed) {
    // Capacities, points and slots are copied one by one, which leaves the boxes, foods and
    // reservations behind.
    stack.resourceCapacity = other.stack.resourceCapacity;
    stack.foodCapacity = other.stack.foodCapacity;
    stack.resourceSpawnPoints = other.stack.resourceSpawnPoints;
    stack.foodSpawnPoints = other.stack.foodSpawnPoints;
    stack.slots = other.stack.slots;
    stack.foodPrefabDefScale = other.stack.foodPrefabDefScale;
}

ResourceProcessorBase::~ResourceProcessorBase() = default;

void ResourceProcessorBase::Start() {
    SetStates();
    GetResourceProcessorLevel();
    UpdateResourceCapacityText();
}

void ResourceProcessorBase::Update() {
    if (resourceProcessorState) resourceProcessorState->Update();
}

void ResourceProcessorBase::SetStates() {
    // The state machine keeps a raw pointer to this object and to its stack member, so it must not
    // be used after this machine is gone.
    resourceProcessorState = std::make_shared<ResourceProcessorStateMachine>(
        this, platform.Get(), resourcePrefab.Get(), &stack);
    resourceProcessorState->Start();
    // IdleState does not move on to processing until this is set, even with a box in stock.
    canCreateFood = true;
}

std::string ResourceProcessorBase::FoodTag() const {
    return foodPrefab ? foodPrefab->tag : std::string();
}

int ResourceProcessorBase::GetResourceProcessorLevel() {
    resourceProcessorLevel =
        platform ? SaveManager::I()->LoadResourceProcessorLevel(platform->platformType, FoodTag())
                 : 0;
    return resourceProcessorLevel;
}

// Adds to the level in memory, so GetResourceProcessorLevel has to run first: otherwise a saved
// level of 3 would be overwritten with 0 + 1 = 1. Without a platform the new level is not saved.
void ResourceProcessorBase::UpgradeResourceProcessor() {
    resourceProcessorLevel += 1;
    if (platform)
        SaveManager::I()->SaveResourceProcessorLevel(platform->platformType, FoodTag(),
                                                     resourceProcessorLevel);
    UpdateResourceCapacityText();
}

void ResourceProcessorBase::UpdateResourceCapacityText() {
    if (resourceCapacityText)
        resourceCapacityText->text = Fraction(stack.ResourceCount(), stack.resourceCapacity);
}

void ResourceProcessorBase::UpdateUI() {
    // A sprite the image already has is kept; foodSprite only fills an empty one.
    if (foodImage && foodImage->sprite.empty() && !foodSprite.empty())
        foodImage->sprite = foodSprite;
    if (foodStockText) foodStockText->text = Fraction(stack.FoodCount(), stack.foodCapacity);
}

// Places the food by the current count but does not book it; that is left to the callers.
engine::GameObject* ResourceProcessorBase::CreateFood() {
    if (!foodPrefab) return nullptr;
    const FoodPosAndSlot place = stack.GetFoodSpawnPositionAndSlot();
    engine::GameObject* food =
        engine::Instantiate(foodPrefab.Get(), place.pos, kFoodRotation, nullptr);
    // Recorded now because BeginFoodAnimation sets the food's scale to zero, and the stock later
    // restores foods to this value.
    stack.foodPrefabDefScale = food->transform->LocalScale();
    return food;
}

void ResourceProcessorBase::SpawnNewFood() {
    if (!stack.CanSpawnFood()) {
        engine::Log::Info("There is no food capacity for: " +
                          (foodPrefab ? foodPrefab->name : std::string()));
        return;
    }
    if (engine::GameObject* food = CreateFood()) NewFoodAnimation(food);
}

// Books the food directly, with no animation, so it uses up no box and does not check the
// capacity.
void ResourceProcessorBase::SpawnNewFoodBeforeTutorial() {
    if (engine::GameObject* food = CreateFood()) stack.avaliableFoods.emplace_back(food);
}

void ResourceProcessorBase::RemoveFoodFromStack(engine::GameObject* food) {
    if (!food) return;
    auto& foods = stack.avaliableFoods;
    auto it =
        std::find_if(foods.begin(), foods.end(),
                     [food](const engine::Ref<engine::GameObject>& r) { return r.Get() == food; });
    if (it == foods.end()) return;
    for (std::size_t i = 0; i < foodAnims.size() && i < animFoods_.size(); ++i) {
        if (animFoods_[i].Get() != food) continue;
        // The handle is copied out and both list entries are erased before Complete, so anything
        // it triggers already finds this show forgotten.
        engine::Sequence running = foodAnims[i];
        foodAnims.erase(foodAnims.begin() + static_cast<std::ptrdiff_t>(i));
        animFoods_.erase(animFoods_.begin() + static_cast<std::ptrdiff_t>(i));
        running.Complete();
        break;
    }
    engine::Tween::Kill(food);
    // Searched again because an iterator found before Complete would not survive a change to the
    // list in the meantime.
    foods.erase(
        std::find_if(foods.begin(), foods.end(),
                     [food](const engine::Ref<engine::GameObject>& r) { return r.Get() == food; }));
}

void ResourceProcessorBase::CompleteFoodAnims() {
    std::vector<engine::Sequence> running = std::move(foodAnims);
    // A moved-from vector has unspecified contents, so it is cleared explicitly. Both lists are
    // empty before the first Complete runs.
    foodAnims.clear();
    animFoods_.clear();
    for (auto& sequence : running) sequence.Complete();
}

engine::Sequence ResourceProcessorBase::NewFoodSequence(engine::GameObject* food) {
    // Finished shows are forgotten here too, so the list stays as long as
    // the shows still running.
    for (std::size_t i = foodAnims.size(); i-- > 0;) {
        // Walking from the back means an erase shifts only entries that were already checked.
        if (foodAnims[i].IsActive()) continue;
        foodAnims.erase(foodAnims.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < animFoods_.size())
            animFoods_.erase(animFoods_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    engine::Sequence sequence = engine::Sequence::Create();
    sequence.SetTarget(gameObject);
    foodAnims.push_back(sequence);
    animFoods_.emplace_back(food);
    return sequence;
}

ResourceProcessorBase::FoodStart ResourceProcessorBase::BeginFoodAnimation(
    engine::GameObject* food) {
    FoodStart start;
    auto* t = food->transform;
    // Height, scale and angles are read before the food is hidden, since the pop-up needs them as
    // its targets.
    start.height = t->Position().y;
    start.scale = t->LocalScale();
    start.angles = t->LocalEulerAngles();
    t->SetLocalScale(engine::Vector3::zero());
    // Asked for before AddFoodToStack, so the count is still the one CreateFood used: with 2 foods
    // in stock both get entry 2.
    const FoodPosAndSlot place = stack.GetFoodSpawnPositionAndSlot();
    start.slot = place.slot;
    start.spawnPosition = place.pos;
    stack.AddFoodToStack(food);
    // The box is fetched first and then taken off the list. Its object stays alive for the
    // animation until the swap step destroys it.
    start.box = stack.GetLastResource();
    stack.RemoveResourceFromStack();
    UpdateResourceCapacityText();
    return start;
}

void ResourceProcessorBase::AppendSwapAndFoodPart(engine::Sequence& sequence,
                                                  engine::GameObject* food, engine::GameObject* box,
                                                  const FoodStart& start, float swapScale) {
    const float s = Speed();
    engine::Ref<engine::GameObject> foodRef(food);
    engine::Ref<engine::GameObject> boxRef(box);
    // Copied because the callback runs after this function has returned, when the start reference
    // may no longer be valid.
    const engine::Vector3 scale = start.scale;
    sequence.AppendCallback([foodRef, boxRef, scale, swapScale] {
        // Either object may be destroyed while the box is still moving, so both are tested when
        // the step runs.
        if (foodRef) foodRef->transform->SetLocalScale(scale * swapScale);
        if (boxRef) engine::Destroy(boxRef.Get());
    });
    auto* t = food->transform;
    // The rise is a quarter of the food's world height: from y = 2 it peaks at 2.5, and at y = 0
    // it does not rise. The scale likewise overshoots to 1.25 times and then settles on the
    // recorded one.
    sequence.Append(
        engine::Tween::MoveY(t, start.height * 1.25f, s * 0.2f).SetEase(foodFirstJumpEase));
    sequence.Join(engine::Tween::Scale(t, scale * 1.25f, s * 0.2f).SetEase(foodScaleUpEase));
    sequence.Join(engine::Tween::RotateLocal(t, start.angles + engine::Vector3{0, 360, 0}, s * 0.3f,
                                             engine::RotateMode::Beyond360)
                      .SetEase(foodRotateEase));
    sequence.Append(engine::Tween::MoveY(t, start.height, s * 0.2f).SetEase(foodFallEase));
    sequence.Join(engine::Tween::Scale(t, scale, s * 0.25f).SetEase(foodScaleUpEase));
}

// Speed() multiplies durations, so a larger value is slower. At 1 the hop takes 0.35 s and the
// ride 2 s; at 2 they take 0.7 s and 4 s, so the shows of successive foods can overlap.
void ResourceProcessorBase::AppendBeltRide(engine::Sequence& sequence, engine::Transform* box) {
    const float s = Speed();
    sequence.Append(engine::Tween::Jump(box, resourceStartPoint, 1.0f, 1, s * 0.35f));
    sequence.Join(engine::Tween::Scale(box, 1.5f, s * 0.25f));
    sequence.Append(
        engine::Tween::Move(box, resourceEndPoint, s * 2.0f).SetEase(engine::Ease::Linear));
    sequence.Join(engine::Tween::Scale(box, 1.7f, s * 0.9f));
}

void ResourceProcessorBase::AppendSpinJump(engine::Sequence& sequence, engine::Transform* box) {
    const float s = Speed();
    sequence.Append(engine::Tween::Jump(box, resourceStartPoint, 2.8f, 1, s * 0.55f));
    sequence.Join(engine::Tween::Scale(box, 1.5f, s * 0.25f));
    // The target angles are worked out when the sequence is built, not when it plays. At factor 1
    // the spin takes 0.5 s and the hop 0.55 s, so the turning ends just before landing.
    sequence.Join(engine::Tween::RotateLocal(box,
                                             box->LocalEulerAngles() + engine::Vector3{0, 0, 720},
                                             s * 0.5f, engine::RotateMode::Beyond360)
                      .SetEase(foodFirstJumpEase));
}
