/*
 * Sets up a hireable waiter on each platform for which the layout has an entry. BuildBonusWaiters
 * goes through the platform types, places a stand under the platform, and passes it to BuildWaiter
 * and then BuildPopup. The last step links waiter and popup button to each other. The platforms
 * must already be in the scene, as they are looked up and used as parents.
 */
#include "scenes/BonusWaiterFeature.h"

#include <string>

#include "ads/BonusWaiterRewardedPopupButton.h"
#include "core/ScriptableBase.h"
#include "core/WaiterUpgrades.h"
#include "core/service/Platform.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "rewards/BonusWaiter.h"
#include "scenes/GameplayScene.h"
#include "scenes/PopupTemplate.h"

namespace scenes {
namespace {

// Scene value of the hire time when no remote document gives one.
constexpr float kHireSeconds = 120.0f;

// Gives the first platform of the type, or null, which the caller has to check. Passing true takes
// in inactive platforms as well.
Platform* PlatformOf(PlatformType type) {
    for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
        if (platform->platformType == type) return platform;
    return nullptr;
}

engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// The waiter standing at the stand: its agent stays off until it is hired.
BonusWaiter* BuildWaiter(const std::string& name, engine::GameObject* stand, Platform* platform) {
    engine::GameObject* object = Child(name, stand->transform, {});
    object->tag = "Waiter";
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->SetEnabled(false);
    // Kinematic, so forces do not push the waiter about.
    object->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* body = object->AddComponent<engine::BoxCollider>();
    // A centre at y 1 with a height of 2 makes the box reach from 0 to 2, so it stands on the
    // object's origin.
    body->center = {0.0f, 1.0f, 0.0f};
    body->size = {1.0f, 2.0f, 1.0f};
    Child("Body", object->transform, {})->AddComponent<engine::Animator>();
    engine::GameObject* tray = Child("Tray", object->transform, {0.0f, 1.2f, 0.6f});
    // Local z up, as the stations stack foods along the tray's local z.
    tray->transform->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* waiter = object->AddComponent<BonusWaiter>();
    waiter->tray = tray;
    waiter->upgrades = ScriptableBase::Load<WaiterUpgrades>();
    waiter->platform = platform;
    // Reads through the platform pointer, so it must not be null; BuildBonusWaiters skips the type
    // before it gets here.
    waiter->land = platform->land;
    waiter->duration = kHireSeconds;
    engine::GameObject* particle = Child("HiredParticle", object->transform, {0.0f, 2.2f, 0.0f});
    particle->SetActive(false);
    waiter->activateParticle = particle;
    waiter->standGO = stand;
    return waiter;
}

// The popup over the stand: only its ad panel, whose text the waiter writes.
void BuildPopup(const std::string& name, engine::GameObject* stand, BonusWaiter* waiter) {
    engine::GameObject* model = PopupTemplate<BonusWaiterRewardedPopupButton>(name + "Popup");
    engine::GameObject* popup = engine::Instantiate(model, stand->transform);
    auto* rewardedPopup = popup->GetComponent<RewardedPopUp>();
    rewardedPopup->isCustomText = true;
    rewardedPopup->overrideDontShowPriceButton = true;
    if (rewardedPopup->unlockFreeImage) rewardedPopup->unlockFreeImage->SetActive(false);
    // The popup holds its button as a base type. If it is of another kind the cast gives null, the
    // waiter's popupRewardedButton is null too, and the text and popup links are still set.
    auto* button =
        dynamic_cast<BonusWaiterRewardedPopupButton*>(rewardedPopup->rewardedAdBase.Get());
    if (button) button->bonusWaiter = waiter;
    waiter->popupRewardedButton = button;
    waiter->popupText = rewardedPopup->popupButtonText;
    waiter->rewardedPopup = popup;
}

}  // namespace

void BuildBonusWaiters(GameplayScene& scene) {
    for (std::size_t i = 0; i < EnumNames<PlatformType>::names.size(); ++i) {
        // Turning the index into a type relies on the names being listed in enum order, with
        // values that start at 0 and have no gaps.
        const auto type = static_cast<PlatformType>(i);
        const std::string name = EnumName(type) + "BonusWaiter";
        // No entry simply means no waiter here, so nothing is logged. An entry whose platform is
        // absent does get a warning.
        if (!scene.layout.Has(name)) continue;
        Platform* platform = PlatformOf(type);
        if (!platform) {
            engine::Log::Warning("Rewards: the scene has no " + EnumName(type) +
                                 " platform for its bonus waiter");
            continue;
        }
        engine::GameObject* stand = scene.layout.Place(name, platform->transform);
        // For the Burger type the stand is "BurgerBonusWaiter", the waiter "BurgerWaiter" and the
        // popup's template "BurgerBonusWaiterPopup".
        BonusWaiter* waiter = BuildWaiter(EnumName(type) + "Waiter", stand, platform);
        BuildPopup(name, stand, waiter);
    }
}

}  // namespace scenes
