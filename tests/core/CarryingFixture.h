/*
 * Builds on the core fixture to give tests of players, waiters and food stations a small running
 * scene. SetUp lets the base create the engine, clears the carriers' statics, then makes the
 * managers and runs one frame so they have started before a test begins. A test then calls
 * MakePlayer, fills trays through Carry or gives a station a Template, and moves time on with
 * Frames. The pointers kept here refer to objects of the current engine, so they must not be used
 * once it has been reset.
 */
#pragma once

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "ads/AdRemoteConfig.h"
#include "core/UIManager.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneyValuePopup.h"
#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "core/carrying/Server.h"
#include "growth/MapTransition.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"
#include "presentation/camera/CameraTutorial.h"
#include "rewards/BoostManager.h"
#include "rewards/ChestBoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"

namespace carrying_test {

constexpr float kFrame = 1.0f / 60.0f;

// A carrying world: the wallet and HUD managers, the stick, and a player with
// a dynamic body, a model child holding a tray turned with its local z up, a
// sway and a money label; every process-wide value of the carriers is put
// back around each test.
class CarryingTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The statics are cleared before any component is made, because the Clear calls would also
        // drop handlers that a new component had subscribed.
        ResetCarrying();
        // The layer name is registered only when the lookup fails, which it reports with a
        // negative index. Template relies on this having run, since it looks the layer up by name.
        if (engine::LayerMask::NameToLayer("Food") < 0) engine::LayerMask::SetLayerName(8, "Food");
        managers = engine::GameObject::Create("Managers");
        managers->tag = "Managers";
        wallet = managers->AddComponent<Score>();
        ui = managers->AddComponent<UIManager>();
        stick = engine::GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
        // The wallet reads its saved amount when it starts.
        engine->Step(kFrame);
    }

    // Runs in the reverse order of SetUp: handlers go first, while the engine still exists, and
    // only then does the base destroy the engine. Handlers that captured locals of a finished test
    // body are thus gone from these events before objects are torn down.
    void TearDown() override {
        ResetCarrying();
        CoreTest::TearDown();
    }

    // Called on both sides of a test, so a test that fails halfway leaves nothing in these values
    // for the next one. A new static flag or event used by the carriers belongs in this list.
    static void ResetCarrying() {
        v2::Player::ResetStatics();
        Server::onServe.Clear();
        MapTransition::isMapOn = false;
        MapTransition::currentLand = LandType::BurgerLand;
        CameraTutorial::isTutorialCamActive = false;
        WheelOfFortuneManager::isWheelActive = false;
        GoldenBurgerBoostManager::isBurgerGold = false;
        GoldenBurgerBoostManager::isBBQGold = false;
        GoldenBurgerBoostManager::isWineGold = false;
        GoldenBurgerBoostManager::onGoldenBurgerMoneyGet.Clear();
        GoldenBurgerBoostManager::onGoldenBurgerPickUpByPlayer.Clear();
        GoldenBurgerBoostManager::onGoldenBurgerPickUpByWaiter.Clear();
        MagnetBoostManager::onMagnetPickUpByPlayer.Clear();
        ChestBoostManager::onChestPickUpByPlayer.Clear();
        BoostManager::onPlayerExitBoost.Clear();
    }

    // The player at `position`; started by the next frame.
    v2::Player* MakePlayer(engine::Vector3 position = {}) {
        engine::GameObject* object = engine::GameObject::Create("Player");
        object->tag = "Player";
        object->transform->SetPosition(position);
        auto* body = object->AddComponent<engine::Rigidbody>();
        // The body stays dynamic, but its height and rotation are locked, so gravity and contacts
        // cannot sink it or tip the tray over.
        body->constraints = engine::RigidbodyConstraints::FreezePositionY |
                            engine::RigidbodyConstraints::FreezeRotation;
        object->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        engine::GameObject* model = engine::GameObject::Create("Model", object->transform);
        model->AddComponent<engine::Animator>();
        engine::GameObject* trayObject = engine::GameObject::Create("Tray", model->transform);
        trayObject->transform->SetLocalPosition({0.0f, 1.0f, 0.0f});
        // With this turn a food's local x and y are its offsets across the tray and local z runs
        // along the stack. Tests therefore expect x and y near 0 for a landed food and read its
        // height from the world position.
        trayObject->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        engine::GameObject* label = engine::GameObject::Create("MoneyPopup", object->transform);
        label->AddComponent<engine::Text>();
        auto* popup = label->AddComponent<MoneyValuePopup>();
        label->SetActive(false);

        // The references below are filled in before the next frame starts the component, so its
        // start already finds the tray, stick and label in place.
        auto* p = object->AddComponent<v2::Player>();
        p->tray = trayObject;
        p->joystick = stick;
        p->moneyPopupObj = label;
        p->moneyValuePopup = popup;
        auto* swing = object->AddComponent<PlayerFoodSwing>();
        // A straight line from 0 to 1, so the curve returns its input and adds no shape of its own
        // to the sway.
        swing->curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        swing->plateSwingLerpRatio = 2.0f;
        p->foodSwing = swing;
        player = p;
        return p;
    }

    // A carried food with the tag, already a child of the carrier's tray.
    engine::GameObject* Carry(Server* carrier, const std::string& tag) {
        // The carrier's tray must be set before this call, as the food is created directly under
        // it. No jump is played, so the food counts as carried at once.
        engine::GameObject* food =
            engine::GameObject::Create(tag + "Food", carrier->tray->transform);
        food->tag = tag;
        carrier->AddFoodOnTray(food);
        return food;
    }

    // Makes the object a station copies its foods from. The tag matters most, because tests
    // recognise a handed-out food by the tag it took from here.
    engine::GameObject* Template(const std::string& tag) {
        engine::GameObject* t = engine::GameObject::CreateTemplate(tag);
        t->tag = tag;
        t->layer = engine::LayerMask::NameToLayer("Food");
        return t;
    }

    // The "AdConfig" document, read by a fresh ad configuration.
    static void UseAdConfig(const std::string& document) {
        // The document is stored first and the old reader removed second, so a reader made after
        // this call finds the new text. Removal is immediate rather than at the end of a frame,
        // which keeps a lookup right after this call from returning the old one.
        RemoteConfig::GetInstance().SetValue("AdConfig", document);
        if (auto* existing = engine::FindObjectOfType<AdRemoteConfig>(true))
            engine::DestroyImmediate(existing->gameObject);
    }

    void Frames(int n) { engine->StepFrames(n, kFrame); }

    // All but the player are set in SetUp. The player stays null until MakePlayer runs, and a
    // second call makes this point to the newer one.
    engine::GameObject* managers = nullptr;
    Score* wallet = nullptr;
    UIManager* ui = nullptr;
    engine::Joystick* stick = nullptr;
    v2::Player* player = nullptr;
};

}  // namespace carrying_test
