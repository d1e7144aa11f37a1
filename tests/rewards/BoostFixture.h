/*
 * Builds in code the small scene the boost tests run in: a canvas named HUD with the panel and its
 * buttons, the hub, and chest and magnet managers added to the hub's own object. Static events,
 * timers and active lands are shared state, so they are cleared on both sides of a test. The order
 * of calls matters: MakeHub comes first, because MakeChest and MakeMagnet use hub and look up the
 * HUD canvas, and MakePlayer comes before those two if they are to know the player. A frame must
 * then pass so that the new components wake.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/CarryingFixture.h"
#include "ads/BoostActivateRewardedButton.h"
#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/ChestBoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"
#include "sdk/Tarvelon.h"

namespace boost_test {

using carrying_test::kFrame;

// A boost world on top of the carrying one: the hub with its middle panel,
// and, on request, the chest and magnet managers with their pickup
// templates. Every static of the boosts is put back around each test.
class BoostTest : public carrying_test::CarryingTest {
protected:
    // The base sets up first and tears down last, so both resets run inside the carrying test's
    // world.
    void SetUp() override {
        CarryingTest::SetUp();
        ResetBoosts();
    }

    void TearDown() override {
        ResetBoosts();
        CarryingTest::TearDown();
    }

    // Tests subscribe lambdas that capture their own locals by reference, so a handler left in a
    // static event would write to dead variables in a later test. A leftover timer or active land
    // would also make IsAnyBoostActive answer true from the start.
    static void ResetBoosts() {
        BoostManager::ResetStatics();
        MagnetBoostManager::onMagnetBoostActivated.Clear();
        MagnetBoostManager::magnetBoostRemainingTime = 0.0f;
        ChestBoostManager::onChestBoostActivated.Clear();
        SpeedBoostManager::speedBoostRemainingTime = 0.0f;
        SpeedBoostManager::onSpeedBoostActivated.Clear();
        GoldenBurgerBoostManager::goldenBurgerActiveLands.clear();
        GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Clear();
        WheelOfFortuneManager::onMagnetBoostClaimed.Clear();
    }

    engine::Button* Button(const std::string& name, engine::Transform* parent) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        engine::EnsureRectTransform(object);
        return object->AddComponent<engine::Button>();
    }

    engine::Text* Text(const std::string& name, engine::Transform* parent) {
        return engine::GameObject::Create(name, parent)->AddComponent<engine::Text>();
    }

    // The hub with its middle panel; woken by the next frame. `configure`
    // sets scene values before the hub wakes.
    template <class F>
    BoostManager* MakeHub(F configure) {
        // Stays open to the end of the function, so the tree and its links are complete before
        // anything in it wakes.
        engine::Engine::BuildScope scope;
        engine::GameObject* canvas = engine::GameObject::Create("HUD");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* object = engine::GameObject::Create("BoostManager");
        hub = object->AddComponent<BoostManager>();
        hub->boostSpawnRow = {BoostStyle::Chest, BoostStyle::Magnet};
        engine::GameObject* panel = engine::GameObject::Create("BoostPanelMid", canvas->transform);
        engine::EnsureRectTransform(panel);
        hub->boostPanelMid = panel;
        hub->headerMid = Text("HeaderMid", panel->transform);
        hub->explanationMid = Text("ExplanationMid", panel->transform);
        hub->firstCollectButtonMid = Button("FirstCollectButtonMid", panel->transform);
        engine::Button* withAd = Button("CollectWithAdButton", panel->transform);
        hub->collectWithAdButton = withAd;
        // The ad script and the hub point at each other, and tests reach the script through the
        // hub to feed it ad results.
        auto* adButton = withAd->gameObject->AddComponent<BoostActivateRewardedButton>();
        adButton->boostManager = hub;
        hub->rewardedButtonScript = adButton;
        engine::Button* decline = Button("NoThanksButtonMid", panel->transform);
        decline->onClick.AddListener([this] { hub->CloseButtonClick(); });
        hub->noThanksButtonMid = decline;
        engine::GameObject* combo = engine::GameObject::Create("Combo", canvas->transform);
        hub->boostComboText = engine::EnsureRectTransform(combo);
        // The banner and the panel start switched off: PanelOpen reads this state, and the tests
        // take a closed panel as their starting point.
        combo->SetActive(false);
        panel->SetActive(false);
        // Runs last so that a test can override the defaults above, such as the Chest, Magnet row.
        configure(*hub);
        return hub;
    }
    BoostManager* MakeHub() {
        return MakeHub([](BoostManager&) {});
    }

    // A pickup template of the kind's tag, as the scene builds them.
    static engine::GameObject* PickupTemplate(const std::string& tag) {
        engine::GameObject* t = engine::GameObject::CreateTemplate(tag + "Pickup");
        t->tag = tag;
        // Tests expect exact landing and bobbing heights, so the body is kinematic and the
        // collider a trigger: scripts move the pickup, not gravity or collisions.
        t->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* trigger = t->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 1.0f;
        t->AddComponent<BoostSpawnPositionAndLifeTimeManager>();
        return t;
    }

    // Needs MakeHub to have run, since hub and the HUD canvas are used directly. The player is
    // optional: if MakePlayer has not run yet, playerTransform keeps its default.
    ChestBoostManager* MakeChest() {
        engine::Engine::BuildScope scope;
        chest = hub->gameObject->AddComponent<ChestBoostManager>();
        chest->chestPrefab = PickupTemplate("Chest");
        if (player) chest->playerTransform = player->transform;
        chest->moneyIconUI = engine::GameObject::CreateTemplate("MoneyIcon");
        engine::EnsureRectTransform(chest->moneyIconUI.Get())->SetSizeDelta({100.0f, 100.0f});
        engine::GameObject* canvas = engine::GameObject::Find("HUD");
        chest->moneySpawnCanvas = canvas;
        chest->moneyAimPosition =
            engine::EnsureRectTransform(engine::GameObject::Create("Aim", canvas->transform));
        chest->moneyAimPosition->SetAnchoredPosition({-460.0f, 860.0f});
        return chest;
    }

    // Has the same preconditions as MakeChest. The boost time can be chosen by the test, while the
    // multiplier is fixed at 2.
    MagnetBoostManager* MakeMagnet(float boostTime = 30.0f) {
        engine::Engine::BuildScope scope;
        magnet = hub->gameObject->AddComponent<MagnetBoostManager>();
        magnet->magnetPrefab = PickupTemplate("Magnet");
        if (player) magnet->playerTransform = player->transform;
        magnet->magnetBoostTime = boostTime;
        magnet->magnetBoostMultiplier = 2.0f;
        engine::GameObject* canvas = engine::GameObject::Find("HUD");
        engine::GameObject* button = engine::GameObject::Create("MagnetTimer", canvas->transform);
        magnet->onScreenButtonRect = engine::EnsureRectTransform(button);
        // Placed with the manager's own hidden X rather than a copied number, so the fixture
        // follows if that constant changes.
        magnet->onScreenButtonRect->SetAnchoredPosition(
            {MagnetBoostManager::ButtonHiddenX, 400.0f});
        magnet->onScreenButtonText = Text("TimeText", button->transform);
        engine::GameObject* added = engine::GameObject::Create("AddValue", canvas->transform);
        magnet->boostAddValueTextRect = engine::EnsureRectTransform(added);
        magnet->boostAddValueText = added->AddComponent<engine::Text>();
        added->SetActive(false);
        return magnet;
    }

    // A served VIP customer's stand-in object.
    engine::GameObject* Customer(engine::Vector3 at) {
        engine::GameObject* c = engine::GameObject::Create("VipCustomer");
        c->transform->SetPosition(at);
        return c;
    }

    static std::vector<std::string> Tracked() {
        std::vector<std::string> names;
        for (const auto& report : Tarvelon::Reports()) names.push_back(report.type);
        return names;
    }

    // One report of the type is enough; its position, its parameters and any repeats are ignored.
    static bool WasTracked(const std::string& name) {
        for (const auto& report : Tarvelon::Reports())
            if (report.type == name) return true;
        return false;
    }

    bool PanelOpen() const { return hub->boostPanelMid->ActiveInHierarchy(); }

    std::vector<engine::GameObject*> Pickups() const {
        std::vector<engine::GameObject*> out;
        // An object whose destruction is already requested can still be found, so it is filtered
        // out here and counts as gone. The templates must not turn up either, as tests expect an
        // empty list while both exist.
        for (auto* p : engine::FindObjectsOfType<BoostSpawnPositionAndLifeTimeManager>())
            if (!p->gameObject->IsDestroyRequested()) out.push_back(p->gameObject);
        return out;
    }

    // Null until the matching Make call. The fixture never deletes them.
    BoostManager* hub = nullptr;
    ChestBoostManager* chest = nullptr;
    MagnetBoostManager* magnet = nullptr;
};

}  // namespace boost_test
