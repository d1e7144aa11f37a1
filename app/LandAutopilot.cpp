/*
 * Sorts places in the scene by the land they belong to, and finds and buys new land tiles. The
 * filter is a snapshot: it records the top-level land markers and the player's land once, then
 * compares items or positions against them. Buying takes two calls, one giving the position to tap
 * and one answering the panel that is then open.
 */
#include "app/LandAutopilot.h"

#include <limits>

#include "app/AutopilotSearch.h"
#include "core/SaveManager.h"
#include "growth/BuyNewLand.h"
#include "growth/Land.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"

namespace app {

// The roots must be collected before the player's land is looked up, because that lookup falls
// back on them.
LandFilter LandFilter::ForPlayer() {
    LandFilter filter;
    for (const Land* land : engine::FindObjectsOfType<Land>(true))
        if (!land->transform->Parent())
            filter.roots_.push_back({land->landType, land->transform->Position()});
    if (const engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
        filter.player_ = filter.LandOf(player->transform);
    return filter;
}

LandType LandFilter::LandOf(const engine::Transform* item) const {
    // A marker among the item's parents outranks distance, even when another land's root is
    // nearer.
    if (const Land* marker = item->gameObject->GetComponentInParent<Land>())
        return marker->landType;
    return LandAt(item->Position());
}

LandType LandFilter::LandAt(engine::Vector3 at) const {
    LandType best = LandType::BurgerLand;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Root& root : roots_) {
        const float d = autopilot::FlatDistance(root.at, at);
        // On a tie the root recorded first wins; without roots the initial BurgerLand is returned.
        if (d < bestDistance) {
            bestDistance = d;
            best = root.land;
        }
    }
    return best;
}

bool LandFilter::Keeps(const engine::Transform* item) const {
    // A scene without top-level markers filters nothing out.
    return roots_.empty() || LandOf(item) == player_;
}

bool LandFilter::Keeps(engine::Vector3 at) const {
    return roots_.empty() || LandAt(at) == player_;
}

namespace {

bool CanBuy(const BuyNewLand* tile, int money) {
    // Money equal to the price is enough here, with no reserve as for upgrades.
    const auto* box = tile->gameObject->GetComponent<engine::BoxCollider>();
    return tile->gameObject->ActiveInHierarchy() && !tile->gameObject->IsDestroyRequested() &&
           tile->GetState() == BuyNewLand::State::ForSale && box && box->Enabled() &&
           !SaveManager::I()->LoadNewLand(tile->landType) && money >= tile->newLandPrice;
}

}  // namespace

// Takes the first tile that qualifies in search order, not the nearest, and writes tapAt only on
// success.
bool FindLandTile(int money, engine::Vector3& tapAt) {
    for (BuyNewLand* tile : engine::FindObjectsOfType<BuyNewLand>())
        if (CanBuy(tile, money)) {
            tapAt = tile->transform->Position();
            return true;
        }
    return false;
}

bool AnswerLandPanel() {
    for (BuyNewLand* tile : engine::FindObjectsOfType<BuyNewLand>()) {
        if (!tile->newLandPanel || !tile->newLandPanel->ActiveInHierarchy()) continue;
        engine::Button* buy = tile->buyNewLandButton.Get();
        // A button that is missing, hidden, disabled or refuses the click closes the panel
        // instead. Either way the answer is true, as a panel was dealt with.
        if (!(buy && buy->gameObject->ActiveInHierarchy() && buy->interactable && buy->Click()))
            tile->CloseNewLandPanel();
        return true;
    }
    return false;
}

}  // namespace app
