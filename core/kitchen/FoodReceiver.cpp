/*
 * Hands a machine's finished foods to a carrier, driven by trigger events. Entering resets the
 * wait, staying counts it down and sets isReady, and a further stay event schedules Preparing,
 * which takes the last food and resets the wait for the next one. Leaving cancels what is pending
 * and gives the player its swing back. GetAllFoods is a separate path that empties the stock in
 * one go without the countdown.
 */
#include "core/kitchen/FoodReceiver.h"

#include <vector>

#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "core/carrying/Server.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "platform/Haptics.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// stack points into the processor, so it must not be followed once the processor is destroyed; the
// Ref check catches that.
bool FoodReceiver::Live() const {
    return resourceProcessor && stack;
}

void FoodReceiver::SetFill(float amount) {
    if (spinner) spinner->SetFillAmount(amount);
}

void FoodReceiver::Start() {
    if (resourceCapacityText)
        resourceCapacityTextStartScale = resourceCapacityText->transform->LocalScale();
    canTakeFoods = true;
    if (resourceProcessor) stack = &resourceProcessor->stack;
    // The countdown set before the start becomes the full wait that every later reset returns to.
    waitingTime = countdown;
    if (engine::GameObject* tagged = engine::GameObject::FindWithTag("Player"))
        player = tagged->GetComponent<v2::Player>();
}

engine::GameObject* FoodReceiver::InstantiateItemToAdd() {
    return Live() ? stack->GetLastFood() : nullptr;
}

void FoodReceiver::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player") || !player) return;
    if (PlayerFoodSwing* swing = player->foodSwing.Get()) {
        // Stops the routine of an earlier visit first, so two never run on the same swing.
        // OnTriggerExit undoes the changes made here.
        StopCoroutine(swingRoutine_);
        swingRoutine_ = StartCoroutine(swing->DisableSwing());
        swing->plateSwingBackLerpRatio = 2.0f;
    }
    player->canSwing = false;
    SetFill(0.0f);
    isReady = false;
    countdown = waitingTime;
    if (spinnerObject) spinnerObject->SetActive(true);
    canNoCapacityAnimate = true;
    noCapacityCurrentTimer = 0.0f;
}

void FoodReceiver::OnTriggerStay(engine::Collider* other) {
    if (!other || !Live()) return;
    const float step = engine::Time::fixedDeltaTime;
    if (stack->IsAnyReadyFood()) {
        if (other->CompareTag("Player") && !isReady) {
            if (!player) return;
            // With a 1 s wait, a 0.02 s step and a pickup factor of 2, each step takes off 0.04 s
            // and the pad is ready after about 25 steps instead of 50.
            countdown -= step * player->GetFasterFoodPickupPercentage();
            // A wait of zero shows a full spinner instead of dividing by zero.
            SetFill(waitingTime > 0.0f ? (waitingTime - countdown) / waitingTime : 1.0f);
            if (countdown <= 0.0f) isReady = true;
        } else if (isReady) {
            // Reached on a stay event after the one that set isReady. The first call has no delay;
            // the repeats go on until Preparing or OnTriggerExit cancels them by name.
            InvokeRepeating(
                PreparingName, [this] { Preparing(); }, 0.0f, PrepareRepeatSeconds);
            SetFill(0.0f);
            countdown = waitingTime;
        }
        return;
    }
    // The empty time adds up over the visit and does not restart if stock appears in between.
    // Clearing the flag holds back a second flash until the player enters or leaves.
    if (!stack->IsAnyReadyResource() && canNoCapacityAnimate) {
        noCapacityCurrentTimer += step;
        if (noCapacityCurrentTimer >= noCapacityTimer) {
            noCapacityCurrentTimer = 0.0f;
            canNoCapacityAnimate = false;
            CapacityTextToRed();
        }
    }
}

void FoodReceiver::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    StopCoroutine(swingRoutine_);
    if (player) {
        if (PlayerFoodSwing* swing = player->foodSwing.Get()) {
            swing->SetEnabled(true);
            swing->disabled = false;
            swing->plateSwingBackLerpRatio = 1.0f;
        }
        player->canSwing = true;
    }
    if (spinner) {
        // The tween can outlast this pad, so it holds its own Ref to the image and checks it on
        // every access.
        engine::Ref<engine::Image> image = spinner;
        engine::Tween::Float([image] { return image ? image->FillAmount() : 0.0f; },
                             [image](float v) {
                                 if (image) image->SetFillAmount(v);
                             },
                             0.0f, 0.8f, image.Get());
    }
    countdown = waitingTime;
    // A due food is the visitor's: once they have left, nobody collects it here.
    isReady = false;
    // Stops a Preparing that was scheduled but has not yet delivered; otherwise it would keep
    // repeating after the visit.
    CancelInvoke(PreparingName);
    if (spinnerObject) spinnerObject->SetActive(false);
    noCapacityCurrentTimer = 0.0f;
    canNoCapacityAnimate = true;
}

void FoodReceiver::Preparing() {
    // Checks everything again, because the stock or the player may be gone since the call was
    // scheduled. Returning here leaves the repeat running, so a later call can still succeed.
    if (!isReady || !Live() || !stack->IsAnyReadyFood() || !player) return;
    CancelInvoke(PreparingName);
    SetFill(0.0f);
    isReady = false;
    countdown = waitingTime;
    // Done before the food is picked, so that the machine's own animations do not compete with the
    // jump to the tray.
    DisableTweensOnFoods();
    engine::GameObject* food = stack->GetLastFood();
    if (!food) return;
    AddItemOnTray(player.Get(), food);
    if (engine::Haptics::IsEnabled()) engine::Haptics::Light();
}

void FoodReceiver::DisableTweensOnFoods() {
    if (resourceProcessor) resourceProcessor->CompleteFoodAnims();
}

void FoodReceiver::ItemAddAnimation(Server* carrier, engine::GameObject* food) {
    if (!carrier || !food || !carrier->tray) return;
    engine::Transform* tray = carrier->tray->transform;
    // The landing point is fixed at take-off: with two items on the tray it lies 0.2 + 2 x 0.4 =
    // 1.0 units above it at the default sizes. Foods still in the air are not children yet and are
    // not counted.
    const engine::Vector3 target =
        tray->Position() +
        engine::Vector3{
            0, carrier->foodYOffset + carrier->foodHeight * static_cast<float>(tray->ChildCount()),
            0};
    engine::Ref<engine::GameObject> foodRef(food);
    engine::Ref<Server> carrierRef(carrier);
    engine::Tween::Jump(food->transform, target, 2.0f, 1, 0.3f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([foodRef, carrierRef] {
            if (!foodRef || !carrierRef || !carrierRef->tray) return;
            auto* t = foodRef->transform;
            // Parenting waits for the landing. The carrier may have moved or gained items during
            // the 0.3 s jump, so x and y are zeroed and the whole stack is laid out again.
            t->SetParent(carrierRef->tray->transform);
            t->SetLocalPosition({0, 0, t->LocalPosition().z});
            carrierRef->RepositionFoodOnPlate();
        });
}

void FoodReceiver::CapacityTextToRed() {
    if (!resourceCapacityText) return;
    engine::Ref<engine::Text> label = resourceCapacityText;
    auto* t = label->transform;
    auto color = [label](engine::Color to, float seconds) {
        return engine::Tween::Color(
            [label] { return label ? label->color : engine::Color::white(); },
            [label](engine::Color c) {
                if (label) label->color = c;
            },
            to, seconds, label.Get());
    };
    // Each Append starts a step and the Join after it runs alongside: 0.16 s up and 0.2 s back,
    // played twice, makes 0.72 s. It ends in white whatever colour the label had before.
    engine::Sequence flash = engine::Sequence::Create();
    flash.SetTarget(label->gameObject);
    flash.Append(color(noCapacityTextColor, 0.16f));
    flash.Join(engine::Tween::Scale(t, resourceCapacityTextStartScale * 1.15f, 0.16f));
    flash.Append(color(engine::Color{1, 1, 1, 1}, 0.2f));
    flash.Join(engine::Tween::Scale(t, resourceCapacityTextStartScale, 0.2f));
    flash.SetLoops(2, engine::LoopType::Restart);
}

void FoodReceiver::SpinnerFade(float from, float to, float seconds) {
    if (!receiverSpinnerInside) return;
    engine::Ref<engine::Image> image = receiverSpinnerInside;
    // Sets the starting alpha at once and makes the image white; the tween then changes alpha
    // alone.
    image->color = engine::Color{1, 1, 1, from};
    engine::Tween::Float([image] { return image ? image->color.a : 0.0f; },
                         [image](float a) {
                             if (image) image->color.a = a;
                         },
                         to, seconds, image.Get());
}

engine::Routine FoodReceiver::GetAllFoods(Server* carrier) {
    if (!Live() || !carrier) co_return;
    engine::Ref<Server> carrierRef(carrier);
    resourceProcessor->canCreateFood = false;
    canTakeFoods = false;
    // Loops over a copy, since foods are removed from the machine's stack along the way and the
    // list may also change during the waits.
    std::vector<engine::Ref<engine::GameObject>> foods = stack->avaliableFoods;
    DisableTweensOnFoods();
    for (const auto& food : foods) {
        // Repeated for each food because the food, carrier or machine can be destroyed during a
        // wait. Skipped entries cost no time; five delivered foods take about 0.5 s plus the
        // closing 0.5 s.
        if (!food || !carrierRef || !resourceProcessor) continue;
        resourceProcessor->RemoveFoodFromStack(food.Get());
        AddItemOnTray(carrierRef.Get(), food.Get());
        co_await engine::WaitForSeconds(0.1);
    }
    co_await engine::WaitForSeconds(0.5);
}
