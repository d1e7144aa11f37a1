#pragma once

#include "core/carrying/IFoodSpawner.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {
class Image;
}
namespace v2 {
class Player;
}

// A pad that produces one kind of food. While the player stands on it a
// countdown runs (shown by a radial spinner); when it completes a food is
// created above the pad and jumps onto the player's tray, and the countdown
// starts again. Waiters take food from it without waiting.
class FoodSpawnerBase : public engine::Component, public IFoodSpawner {
public:
    static constexpr float PrepareRepeatSeconds = 0.5f;
    static constexpr float SpawnHeight = 2.0f;
    static constexpr float JumpPower = 2.0f;
    static constexpr float JumpSeconds = 0.4f;
    static constexpr float LandSeconds = 0.07f;
    static constexpr const char* FoodLayerName = "Food";

    // Scene values; each may be absent.
    engine::Ref<engine::Image> spinner;
    engine::Ref<engine::GameObject> spinnerObject;
    // The object tagged "Player", found at start.
    engine::Ref<v2::Player> player;
    // Seconds; the full countdown, copied at start from `countdown`'s scene value.
    float waitingTime = 1.0f;
    float countdown = 1.0f;
    // The countdown completed and a food is due.
    bool isReady = false;
    bool showInterstitialOnFoodPickup = false;
    int showInterstitialOnFoodPickupMinFood = 3;

    void Start() override;
    void Prepare() override;
    engine::GameObject* GetPrefab() const override = 0;
    // Hands a food to the player when one is due.
    virtual void Preparing();
    // A copy of the template 2 units above the pad, turned (−90°, 0, 0).
    virtual engine::GameObject* InstantiateItemToAdd();
    engine::GameObject* AddItemOnTray(Server* carrier, engine::GameObject* food) override;
    // Parents the food to the carrier's tray and jumps it onto the stack.
    virtual void ItemAddAnimation(Server* carrier, engine::GameObject* food);
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Progress shown by the spinner, 0..1.
    float Progress() const;

protected:
    FoodSpawnerBase() = default;
    FoodSpawnerBase(const FoodSpawnerBase& other);

private:
    bool IsPlayer(const engine::Collider* other) const;
    void SchedulePreparing();
    void ResetCountdown();

    engine::RoutineHandle disableSwingRoutine;
};
