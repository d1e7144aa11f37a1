/*
 * Finds the cheapest locked decoration the wallet covers twice over, among the shop pads of the
 * player's land, and gives back that pad's position as the walking goal. The choice is made afresh
 * on each call and no state is kept here between calls. Once the player stands at the pad with its
 * panel open, the same call also presses buttons: the decoration's tab first, then its buy button
 * on a later call that finds the tab's page active.
 */
#include "app/DecorationAutopilot.h"

#include <limits>
#include <memory>
#include <vector>

#include "app/AutopilotSearch.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationUIHolder.h"
#include "growth/decoration/DecorationUIManager.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace app {
namespace {

constexpr float kOnPad = 0.6f;
constexpr long long kCover = 2;

struct Pick {
    ShopPanelOpener* pad = nullptr;
    DecorationUIManager* panel = nullptr;
    const DecorationBase* asset = nullptr;
    int tab = 0;
    int price = std::numeric_limits<int>::max();
};

template <class D>
void Consider(const std::vector<std::shared_ptr<D>>& list, int tab, int money, ShopPanelOpener* pad,
              DecorationUIManager* panel, Pick& best) {
    for (const auto& asset : list) {
        if (asset->unlocked) continue;
        const int price = asset->GetPrice();
        // With money 500, a price of 250 passes (500 is not above 500) and 251 does not (502). The
        // product is taken in long long, so a large price cannot overflow. At equal prices the
        // earlier find stays.
        if (static_cast<long long>(price) * kCover > money || price >= best.price) continue;
        best = {pad, panel, asset.get(), tab, price};
    }
}

bool Press(engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->interactable &&
           button->Click();
}

void Buy(const Pick& pick) {
    DecorationUIManager& panel = *pick.panel;
    if (!panel.gameObject->ActiveInHierarchy() || !panel.decorationManager) return;
    // A tab index past the end of the list leaves the page null, and the cells are then searched
    // without a tab switch.
    engine::GameObject* page = pick.tab < static_cast<int>(panel.panels.size())
                                   ? panel.panels[static_cast<std::size_t>(pick.tab)].Get()
                                   : nullptr;
    if (page && !page->ActiveSelf()) {
        if (pick.tab < static_cast<int>(panel.buttons.size()))
            Press(panel.buttons[static_cast<std::size_t>(pick.tab)].Get());
        return;  // the cells pop in before their buttons can be pressed
    }
    // Cells are matched by address, so a holder must share the very object the panel's list holds;
    // a copy with equal values would not match.
    for (const engine::Ref<DecorationUIHolder>& cell : panel.decorationManager->uiHolders)
        if (cell && cell->decorationObject.get() == pick.asset) Press(cell->buyButton.Get());
}

}  // namespace

bool PlanDecoration(engine::Vector3 from, int money, autopilot::KeptLands& kept,
                    DecorationGoal& out) {
    Pick best;
    // Every bought land has its pads: only those of the land the player stands in.
    const LandFilter& lands = kept.Get();
    for (ShopPanelOpener* pad : engine::FindObjectsOfType<ShopPanelOpener>()) {
        if (!lands.Keeps(pad->transform)) continue;
        DecorationUIManager* panel =
            pad->shopPanel ? pad->shopPanel->GetComponent<DecorationUIManager>() : nullptr;
        if (!panel) continue;
        Consider(panel->wallDecorationObjects, DecorationUIManager::WallTab, money, pad, panel,
                 best);
        Consider(panel->floorDecorationObjects, DecorationUIManager::FloorTab, money, pad, panel,
                 best);
        Consider(panel->tableDecorationObjects, DecorationUIManager::TableTab, money, pad, panel,
                 best);
        Consider(panel->flowerDecorationObjects, DecorationUIManager::FlowerTab, money, pad, panel,
                 best);
    }
    if (!best.pad) return false;
    // The radius handed out below, 0.3, lies inside kOnPad's 0.6, so a player who has arrived
    // passes this test too.
    if (autopilot::FlatDistance(from, best.pad->transform->Position()) <= kOnPad &&
        best.pad->panelOpened)
        Buy(best);
    // Filled in even when Buy has just run: after a tab switch the player must still be on the pad
    // for the buying call.
    out = {best.pad->transform->Position(), 0.3f};
    return true;
}

}  // namespace app
