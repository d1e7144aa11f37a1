/*
 * Shared ground for tests of the golden-food and speed boosts, building the managers in code with
 * small known numbers. SetUp clears static state and creates the hub and the player; a test then
 * calls MakeGolden or MakeSpeed, which attach a manager to the hub and wire its buttons, texts and
 * particles, and calls Wake so that Start runs. After that, time moves in quarter-second frames
 * while small helpers read the tray, the timers and the positions.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoostFixture.h"
#include "ads/ReceptionRewardedPopupButton.h"
#include "ads/UIGoldenBoostRewardedButton.h"
#include "ads/UISpeedBoostRewardedButton.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/CustomerStates.h"
#include "core/service/Platform.h"
#include "core/service/Waiter.h"
#include "growth/MapTransition.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "rewards/FoodMaterialChangeToGold.h"

namespace boost_test {

// Frames of a quarter second keep game time exact, so the boosts' one-second
// ticks land on known frames.
constexpr float kQuarter = 0.25f;

// The hub, the player and, on request, the golden-food and speed managers
// with their buttons and banners, as the scene builds them.
class TimedBoostTest : public BoostTest {
protected:
    // The reset comes before any manager exists, because clearing the events later would also drop
    // the managers' own subscriptions. The hub and player follow, as both Make methods use them.
    void SetUp() override {
        BoostTest::SetUp();
        ResetTimedBoosts();
        MakeHub();
        MakePlayer();
    }

    void TearDown() override {
        ResetTimedBoosts();
        BoostTest::TearDown();
    }

    // These events and the waiter multiplier are static and outlive a test, which may end with a
    // boost still running. Left alone, they would call listeners of destroyed objects or hand a
    // raised speed to the next test. A new static event used by these boosts belongs here too.
    static void ResetTimedBoosts() {
        GoldenBurgerBoostManager::ResetStatics();
        SpeedBoostManager::ResetStatics();
        WheelOfFortuneManager::onGoldenBurgerBoostClaimed.Clear();
        WheelOfFortuneManager::onSpeedBoostClaimed.Clear();
        ReceptionRewardedPopupButton::onReceptionPopupClicked.Clear();
        NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Clear();
        MapTransition::onLandSwitched.Clear();
        v2::customer::OrderState::onGoldenBurgerBoostFinished.Clear();
        Waiter::speedBoostMultiplier = 1.0f;
    }

    // Finds the canvas by its name on each call, so an object called HUD must exist before
    // MakeGolden or MakeSpeed is used.
    engine::RectTransform* Rect(const std::string& name) {
        engine::GameObject* canvas = engine::GameObject::Find("HUD");
        return engine::EnsureRectTransform(engine::GameObject::Create(name, canvas->transform));
    }

    // A food template of the land that turns gold, as the stations make them.
    engine::GameObject* GildableTemplate(const std::string& tag, LandType land) {
        engine::GameObject* t = Template(tag);
        auto* renderer = t->AddComponent<engine::MeshRenderer>();
        // Each call makes a new material, so a change to one template's material does not touch
        // another template.
        renderer->SetSharedMaterial(std::make_shared<engine::Material>(tag));
        t->AddComponent<FoodMaterialChangeToGold>()->landType = land;
        return t;
    }

    GoldenBurgerBoostManager* MakeGolden(int threshold = 0) {
        // Needs the hub and player from SetUp. The manager's fields are filled after it is
        // attached, so no frame may run until the method returns.
        engine::Engine::BuildScope scope;
        golden = hub->gameObject->AddComponent<GoldenBurgerBoostManager>();
        golden->goldenBurgerPrefab = PickupTemplate("GoldenBurger");
        golden->goldMaterial = std::make_shared<engine::Material>("Gold");
        golden->goldParticle = engine::GameObject::CreateTemplate("GoldParticle");
        golden->playerServer = player;
        golden->playerTransform = player->transform;
        golden->goldenFood =
            GildableTemplate(FoodMaterialChangeToGold::GoldenFoodTag, LandType::BurgerLand);
        golden->goldenFoodSprite = "golden_food";
        golden->backgroundSprite = "golden_background";
        golden->sparkleParticle = engine::GameObject::CreateTemplate("Sparkle");
        // The two lengths differ, so the time left after a start shows which of them was used.
        golden->goldenBurgerBoostTime = 30.0f;
        golden->goldenBurgerBoostTimeForUI = 60.0f;
        golden->onScreenBoostOnScreenTime = 20;
        golden->onScreenBoostAppearAgainTime = 60;
        golden->uiButtonConditionScore = threshold;
        golden->spawnedGoldenFoodCount = 5;

        engine::RectTransform* holder = Rect("GoldRush");
        holder->SetAnchoredPosition({GoldenBurgerBoostManager::ButtonHiddenX, 0.0f});
        golden->onScreenButtonRect = holder;
        engine::Button* advert = Button("OnScreenButton", holder->transform);
        goldenAd = advert->gameObject->AddComponent<UIGoldenBoostRewardedButton>();
        goldenAd->goldenBoostManager = golden;
        golden->onScreenButton = advert;
        golden->onScreenButtonText = Text("Text", advert->transform);
        golden->innerAdIcon = engine::GameObject::Create("AdIcon", advert->transform);
        engine::Button* free = Button("OnScreenButtonFirst", holder->transform);
        // Captures the fixture and not the manager, so a click reaches whatever golden points to
        // at that moment.
        free->onClick.AddListener([this] { golden->ActivateFromOnScreenButton(); });
        golden->onScreenButtonFirst = free;
        golden->onScreenButtonTextFirst = Text("Text", free->transform);

        engine::RectTransform* added = Rect("GoldAdded");
        golden->boostAddValueTextRect = added;
        golden->boostAddValueText = added->gameObject->AddComponent<engine::Text>();
        added->gameObject->SetActive(false);
        engine::RectTransform* top = Rect("GoldTotal");
        golden->totalGaineyMoneyOnTopBackground = top;
        golden->totalGainedMoneyOnTopText = Text("Text", top->transform);
        top->gameObject->SetActive(false);
        engine::GameObject* label = engine::GameObject::Create("Gained", player->transform);
        golden->totalGainedMoneyText = label->AddComponent<engine::Text>();
        label->SetActive(false);
        return golden;
    }

    SpeedBoostManager* MakeSpeed(int threshold = 0) {
        engine::Engine::BuildScope scope;
        speed = hub->gameObject->AddComponent<SpeedBoostManager>();
        speed->player = player;
        speed->playerTransform = player->transform;
        speed->speedBoostTime = 30.0f;
        // Three different values, so a test notices if one multiplier ends up in another's place.
        speed->playerSpeedBoostMultiplier = 1.5f;
        speed->waiterSpeedBoostMultiplier = 1.6f;
        speed->foodPickUpSpeedBoostMultiplier = 1.7f;
        speed->uiButtonConditionScore = threshold;
        speed->onScreenBoostOnScreenTime = 20;
        speed->onScreenBoostAppearAgainTime = 60;
        speed->waiterSpawnCount = 2;
        engine::GameObject* waiter = engine::GameObject::CreateTemplate("SpeedBoostWaiter");
        // Keeps spawned waiters passive: they do not begin serving by themselves, so tests can
        // hand them a customer and count them without interference.
        waiter->AddComponent<Waiter>()->activateStateMachineOnStart = false;
        speed->speedBoostWaiter = waiter;

        engine::RectTransform* holder = Rect("VipDay");
        holder->SetAnchoredPosition({SpeedBoostManager::ButtonHiddenX, 0.0f});
        speed->onScreenButtonRect = holder;
        engine::Button* advert = Button("OnScreenButton", holder->transform);
        speedAd = advert->gameObject->AddComponent<UISpeedBoostRewardedButton>();
        speedAd->speedBoostManager = speed;
        speed->onScreenButton = advert;
        speed->onScreenButtonText = Text("Text", advert->transform);
        speed->innerAdIcon = engine::GameObject::Create("AdIcon", advert->transform);
        // The ad button starts hidden while the free first button stays active, the state before
        // any boost was used.
        advert->gameObject->SetActive(false);
        engine::Button* free = Button("OnScreenButtonFirst", holder->transform);
        // No click listener is attached here, unlike the golden counterpart, so tests call
        // ActivateFromOnScreenButton themselves.
        speed->onScreenButtonFirst = free;
        speed->onScreenButtonFirstText = Text("Text", free->transform);
        engine::RectTransform* added = Rect("VipAdded");
        speed->boostAddValueTextRect = added;
        speed->boostAddValueText = added->gameObject->AddComponent<engine::Text>();
        added->gameObject->SetActive(false);

        // The particle sits under a holder that starts inactive. Tests look at the holder's active
        // state, so the extra level must stay.
        engine::GameObject* trailHolder = engine::GameObject::Create("Trail", player->transform);
        speed->playerTrailParticle = engine::GameObject::Create("Particle", trailHolder->transform)
                                         ->AddComponent<engine::ParticleSystem>();
        trailHolder->SetActive(false);
        speed->playerSpeedLootParticle = engine::GameObject::Create("Loot", player->transform);
        speed->playerFeatherParticle = engine::GameObject::Create("Feathers", player->transform);
        speed->playerFeatherParticle->SetActive(false);
        speed->playerMaterial = std::make_shared<engine::Material>("Player");
        speed->playerMaterialStartColor = engine::Color::white();
        // A single entry keeps the chosen colour predictable. The start colours below are set
        // separately from the materials and are what the end of a boost restores.
        speed->playerColors = {engine::Color::red()};
        speed->blueWaiterMaterial = std::make_shared<engine::Material>("Blue");
        speed->pinkWaiterMaterial = std::make_shared<engine::Material>("Pink");
        speed->blueWaiterStartColor = engine::Color::black();
        speed->pinkWaiterStartColor = engine::Color::white();
        speed->waiterSpeedColor = engine::Color::red();
        return speed;
    }

    // A platform with a waiter spawn point, listed for boost waiters.
    Platform* AddPlatform(const std::string& name, bool active = true) {
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create(name);
        auto* platform = object->AddComponent<Platform>();
        platform->waiterSpawnPosition =
            engine::GameObject::Create("WaiterSpawn", object->transform);
        object->SetActive(active);
        // Without a speed manager the platform is created but not listed, so call MakeSpeed first.
        // Passing active as false gives a locked platform, which gets no boost waiters.
        if (speed) speed->allPlatforms.emplace_back(platform);
        return platform;
    }

    // Starts what was made: Start runs, and the per-second routine waits for its first tick.
    void Wake() { engine->StepFrames(1, kQuarter); }
    // Four frames of 0.25 s make one second, so Ticks(3) runs 12 frames. A quarter is exact in
    // binary floating point, so the sum does not drift.
    void Ticks(int n) { engine->StepFrames(4 * n, kQuarter); }

    // Food whose destruction was requested can still be in the list until the engine removes it,
    // so it is left out along with empty references. GoldenOnTray applies the same filter before
    // it looks at the tag.
    int TrayCount() const {
        int n = 0;
        for (const auto& food : player->foodOnTray)
            if (food && !food->IsDestroyRequested()) ++n;
        return n;
    }
    int GoldenOnTray() const {
        int n = 0;
        for (const auto& food : player->foodOnTray)
            if (food && !food->IsDestroyRequested() &&
                food->CompareTag(FoodMaterialChangeToGold::GoldenFoodTag))
                ++n;
        return n;
    }
    // Reads with at, so a land without an entry is an error and not a silent 0.
    float GoldLeft(LandType land = LandType::BurgerLand) const {
        return golden->landBoostDurations.at(land);
    }
    float HolderX(const engine::Ref<engine::RectTransform>& rect) const {
        return rect->AnchoredPosition().x;
    }

    // Raises the hub's event directly, so a test can collect a boost of a given style without a
    // pickup in the scene.
    static void Collect(BoostStyle style) {
        BoostManager::onBoostActivated.Invoke(BoostSettings::WithStyle(style));
    }

    // Null until the matching Make method runs, and AddPlatform relies on that for speed.
    // GoogleTest creates a new fixture object per test, so no pointer carries over.
    GoldenBurgerBoostManager* golden = nullptr;
    UIGoldenBoostRewardedButton* goldenAd = nullptr;
    SpeedBoostManager* speed = nullptr;
    UISpeedBoostRewardedButton* speedAd = nullptr;
};

}  // namespace boost_test
