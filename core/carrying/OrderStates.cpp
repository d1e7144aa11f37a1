/*
 * Shows or hides the player's tray and sets the carrying animation as items come and go. Each
 * Update asks the player whether the tray is empty and returns the other state once the answer
 * changes.
 */
#include "core/carrying/OrderStates.h"

#include "ads/AdManager.h"
#include "ads/AdRemoteConfig.h"
#include "core/carrying/Player.h"
#include "platform/render/Animator.h"

namespace v2::order {

void IdleState::Start() {
    // If the tray is the player object itself, hiding it would switch off the whole player.
    if (p->tray && p->tray.Get() != p->gameObject) p->tray->SetActive(false);
    if (p->animator) p->animator->SetBool("isCarryingFood", false);
}

std::shared_ptr<IState> IdleState::Update() {
    if (!p->IsTrayEmpty()) return std::make_shared<ServeState>(p);
    return nullptr;
}

void ServeState::Start() {
    if (p->tray && p->tray.Get() != p->gameObject) p->tray->SetActive(true);
    if (p->animator) p->animator->SetBool("isCarryingFood", true);
}

std::shared_ptr<IState> ServeState::Update() {
    if (!p->IsTrayEmpty()) return nullptr;
    const auto& config = AdRemoteConfig::I()->remoteData;
    // Without remote data no ad is shown, but the state still changes.
    if (config && config->interstitial.showOnLastFoodServed &&
        AdManager::I()->interstitialCounter <= 0.0f)
        AdManager::I()->ShowInterstitial();
    return std::make_shared<IdleState>(p);
}

}  // namespace v2::order
