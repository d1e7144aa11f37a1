/*
 * Builds the small scene that purchase tests run in: a managers object carrying the wallet, a
 * player with a solid body, and makers for floor tiles and popup templates. The popup and camera
 * events are static, so handlers left on them would outlive a test; SetUp and TearDown both clear
 * them. A test moves the player with StandAt or StepOff and then has to step the engine before
 * physics can react to the new place.
 */
#pragma once

#include <memory>
#include <string>

#include "CoreFixture.h"
#include "ads/RewardedAdButtonBase.h"
#include "core/purchase/RewardedPopUp.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "sdk/RemoteConfig.h"

namespace purchase_test {

// A pay-tile world: the wallet, a player whose body collides with solid
// tiles, and the purchase events put back around each test.
class PurchaseTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Cleared before the world is built; the other way round would also drop handlers that the
        // new world's components had subscribed.
        ResetPurchaseEvents();
        CreateWorld();
    }

    // The managers, the wallet and the player; again after Restart.
    void CreateWorld() {
        managers = engine::GameObject::Create("Managers");
        managers->tag = "Managers";
        wallet = managers->AddComponent<Score>();
        player = engine::GameObject::Create("Player");
        player->tag = "Player";
        auto* body = player->AddComponent<engine::Rigidbody>();
        // With height and rotation frozen the body can neither fall nor tip, so it keeps the
        // height of 0.5 it is placed at.
        body->constraints = engine::RigidbodyConstraints::FreezePositionY |
                            engine::RigidbodyConstraints::FreezeRotation;
        // Radius 0.5 at height 0.5 puts the bottom of the sphere at y = 0, below the top (y = 0.1)
        // of a floor box centred at height 0, so the two touch.
        player->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        // Moved away before the first step, so that step doesn't run with the player at the
        // origin.
        StepOff();
        engine->Step(1 / 60.f);
    }

    void TearDown() override {
        ResetPurchaseEvents();
        CoreTest::TearDown();
    }

    static void ResetPurchaseEvents() {
        RewardedPopUp::onRewardedPopupOpened.Clear();
        RewardedPopUp::onRewardedPopupClosed.Clear();
        CameraOffsetChange::onCollideWithWall.Clear();
        CameraOffsetChange::onCameraOffsetToNormal.Clear();
    }

    static void EnablePopupMode(bool enabled) {
        // For true the stored text is {"value": {"moneyAndRewardedUIEnabled": true}}, with the
        // flag as a JSON boolean and not a string.
        RemoteConfig::GetInstance().SetValue(
            "ExtendAdConfig", std::string("{\"value\": {\"moneyAndRewardedUIEnabled\": ") +
                                  (enabled ? "true" : "false") + "}}");
    }

    // A solid floor tile at `at` that the player stands on when moved there.
    static void AddFloorCollider(engine::GameObject* tile) {
        auto* box = tile->AddComponent<engine::BoxCollider>();
        box->size = {2.0f, 0.2f, 2.0f};
    }

    // The height of the target is ignored; x and z alone choose the tile.
    void StandAt(engine::Vector3 at) { player->transform->SetPosition({at.x, 0.5f, at.z}); }
    void StepOff() { player->transform->SetPosition({40, 0.5f, 40}); }

    // A popup template whose popup names its own buttons; its ad button is of type B.
    template <class B>
    static engine::GameObject* PopupTemplate() {
        engine::GameObject* popup = engine::GameObject::CreateTemplate("Popup");
        auto* trigger = popup->AddComponent<engine::BoxCollider>();
        // A trigger reports the player without blocking it. At 3 wide it reaches 1.5 from the
        // centre, past the edge of a 2 wide floor tile.
        trigger->isTrigger = true;
        trigger->size = {3.0f, 2.0f, 3.0f};
        auto* rewardedPopup = popup->AddComponent<RewardedPopUp>();
        engine::GameObject* ad = engine::GameObject::Create("PopupButton", popup->transform);
        engine::EnsureRectTransform(ad);
        ad->AddComponent<engine::Image>();
        ad->AddComponent<engine::Button>();
        // B has to convert to the type of rewardedAdBase; the image and button are already on the
        // object when it is added.
        rewardedPopup->rewardedAdBase = ad->AddComponent<B>();
        // Both buttons start inactive, so one found active later was switched on after the
        // template was made.
        ad->SetActive(false);
        rewardedPopup->popupButton = ad;
        rewardedPopup->popupButtonText =
            engine::GameObject::Create("PopupButtonText", ad->transform)
                ->AddComponent<engine::Text>();
        engine::GameObject* freeImage =
            engine::GameObject::Create("UnlockFreeImage", ad->transform);
        freeImage->AddComponent<engine::Image>();
        rewardedPopup->unlockFreeImage = freeImage;
        engine::GameObject* money = engine::GameObject::Create("NormalBuyButton", popup->transform);
        engine::EnsureRectTransform(money);
        money->AddComponent<engine::Image>();
        rewardedPopup->normalBuyButton = money->AddComponent<engine::Button>();
        money->SetActive(false);
        rewardedPopup->normalBuyPriceText =
            engine::GameObject::Create("NormalBuyPriceText", money->transform)
                ->AddComponent<engine::Text>();
        return popup;
    }

    engine::GameObject* managers = nullptr;
    engine::GameObject* player = nullptr;
    Score* wallet = nullptr;
};

}  // namespace purchase_test
