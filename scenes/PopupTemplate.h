/*
 * Assembles a popup template whose root carries a trigger box and whose children are two hidden
 * buttons, one for a rewarded ad and one for money. PopupTemplate builds the parts first, then
 * adds a RewardedPopUp to the root and hands it references to them, so that one component can
 * reach both offers. The type B has to be a component with a spinner field that can be assigned to
 * RewardedPopUp's rewardedAdBase.
 */
#pragma once

#include <string>

#include "core/purchase/RewardedPopUp.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace scenes {

// How far a rewarded popup floats above its tile.
constexpr float kPopupHeight = 3.0f;

// Must stay inline: several sources may include this header, and each would otherwise define the
// function again.
inline engine::GameObject* PopupChild(const std::string& name, engine::Transform* parent,
                                      engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

// The popup over a pay tile: an ad panel holding a rewarded button of type B
// and a money button floating above the tile, shown while the player stands
// in its trigger.
template <class B>
engine::GameObject* PopupTemplate(const std::string& name) {
    engine::GameObject* popup = engine::GameObject::CreateTemplate(name);
    auto* trigger = popup->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // The trigger belongs to the root, which is not switched off here; only the two button objects
    // are, so hiding them does not disable the detection.
    trigger->size = {3.0f, 2.0f, 3.0f};

    engine::GameObject* ad =
        PopupChild("PopupButton", popup->transform, {0.0f, kPopupHeight, 0.0f});
    engine::EnsureRectTransform(ad)->SetSizeDelta({360.0f, 200.0f});
    ad->AddComponent<engine::Image>()->sprite = "rewarded_button";
    ad->AddComponent<engine::Button>();
    auto* rewarded = ad->AddComponent<B>();
    // A template of its own and not a child of the ad panel, so hiding the panel does not touch
    // it; B receives it by reference.
    engine::GameObject* spinner = engine::GameObject::CreateTemplate(name + "Spinner");
    engine::EnsureRectTransform(spinner)->SetSizeDelta({80.0f, 80.0f});
    spinner->AddComponent<engine::Image>()->sprite = "spinner";
    rewarded->spinner = spinner;
    auto* adText = PopupChild("PopupButtonText", ad->transform)->AddComponent<engine::Text>();
    engine::GameObject* freeImage = PopupChild("UnlockFreeImage", ad->transform);
    freeImage->AddComponent<engine::Image>()->sprite = "unlock_free";
    ad->SetActive(false);

    // Placed at 3.0 - 1.0 = 2.0 units above the root, one unit below the ad panel, so that both
    // offers can be seen together.
    engine::GameObject* money =
        PopupChild("NormalBuyButton", popup->transform, {0.0f, kPopupHeight - 1.0f, 0.0f});
    engine::EnsureRectTransform(money)->SetSizeDelta({360.0f, 200.0f});
    money->AddComponent<engine::Image>()->sprite = "money_button";
    auto* moneyButton = money->AddComponent<engine::Button>();
    auto* moneyText =
        PopupChild("NormalBuyPriceText", money->transform)->AddComponent<engine::Text>();
    money->SetActive(false);

    auto* rewardedPopup = popup->AddComponent<RewardedPopUp>();
    rewardedPopup->popupButton = ad;
    rewardedPopup->popupButtonText = adText;
    rewardedPopup->unlockFreeImage = freeImage;
    rewardedPopup->rewardedAdBase = rewarded;
    rewardedPopup->normalBuyButton = moneyButton;
    rewardedPopup->normalBuyPriceText = moneyText;
    return popup;
}

}  // namespace scenes
