/*
 * Counts decorations in two independent ways for the run's summary. The bought count reads the
 * catalogues: unlocked, non-default entries in the four lists of each manager's panel. The shown
 * count reads the scene instead: walls and floors are judged by the material they draw, tables and
 * pots by their active variant child. A wall or floor reaches its catalogue through its platform
 * type, so one without a matching manager adds nothing.
 */
#include "app/DecorationSummary.h"

#include <memory>
#include <vector>

#include "core/service/Table.h"
#include "growth/TableSettings.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationUIManager.h"
#include "growth/decoration/FloorDecorationChange.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/Flower.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/FlowerSettings.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationChange.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Renderer.h"

namespace app {
namespace {

template <class D>
int Bought(const std::vector<std::shared_ptr<D>>& list) {
    int n = 0;
    // The whole && test picks 1 or 0, so a default decoration is left out even when it is
    // unlocked.
    for (const auto& asset : list) n += asset->unlocked && !asset->defaultDecoration ? 1 : 0;
    return n;
}

// Whether the surface draws the material of one of these non-default decorations.
template <class D, class M>
bool ShowsNonDefault(const engine::Renderer* surface, const std::vector<std::shared_ptr<D>>& list,
                     M D::*material) {
    if (!surface) return false;
    // An entry's material must be set before it is compared; otherwise a surface without a
    // material would equal an entry without one and count as decorated.
    for (const auto& asset : list)
        if (!asset->defaultDecoration && (*asset).*material &&
            surface->GetSharedMaterial() == (*asset).*material)
            return true;
    return false;
}

// Inactive managers are searched too, unlike the walls and floors that ask. A manager without a
// panel is passed over, so another of the same type can still answer; null when none does.
const DecorationUIManager* CatalogueOf(PlatformType type) {
    for (const DecorationManager* manager : engine::FindObjectsOfType<DecorationManager>(true))
        if (manager->platformType == type && manager->uiManager) return manager->uiManager.Get();
    return nullptr;
}

// The decoration of the variant child a table or pot shows now, when it is not a default.
template <class Settings, class D>
bool ShowsNonDefaultVariant(const engine::Transform* holder, const D* Settings::*asset) {
    for (const engine::Transform* child : holder->Children()) {
        // ActiveSelf reads the child's own switch, which tells the chosen variant from its
        // siblings whatever the state of the parents.
        if (!child->gameObject->ActiveSelf()) continue;
        const auto* variant = child->gameObject->GetComponent<Settings>();
        if (variant && variant->*asset && !(variant->*asset)->defaultDecoration) return true;
    }
    return false;
}

// Each wall, floor, pot or table adds 1 or 0, so this can exceed the bought count: one bought
// decoration showing on three tables gives 3 here against 1 there.
int Shown() {
    int n = 0;
    for (const WallDecorationChange* wall : engine::FindObjectsOfType<WallDecorationChange>())
        if (const DecorationUIManager* ui = CatalogueOf(wall->platformType))
            n += ShowsNonDefault(wall->GetComponent<engine::Renderer>(), ui->wallDecorationObjects,
                                 &WallDecorationObject::wallMaterial);
    for (const FloorDecorationChange* floor : engine::FindObjectsOfType<FloorDecorationChange>())
        if (const DecorationUIManager* ui = CatalogueOf(floor->platformType))
            n += ShowsNonDefault(floor->GetComponent<engine::Renderer>(),
                                 ui->floorDecorationObjects, &FloorDecorationObject::floorMaterial);
    for (const Flower* pot : engine::FindObjectsOfType<Flower>())
        n += ShowsNonDefaultVariant(pot->transform, &FlowerSettings::flowerDecorationObject);
    for (const Table* table : engine::FindObjectsOfType<Table>())
        n += ShowsNonDefaultVariant(table->transform, &TableSettings::tableDecorationObject);
    return n;
}

}  // namespace

void AddDecorationSummaryFields(nlohmann::ordered_json& summary) {
    // Both keys stay out when no engine runs or no manager exists, so a missing key differs from a
    // count of 0.
    if (!engine::Engine::TryCurrent()) return;
    const auto managers = engine::FindObjectsOfType<DecorationManager>(true);
    if (managers.empty()) return;
    int bought = 0;
    for (const DecorationManager* manager : managers) {
        const DecorationUIManager* ui = manager->uiManager.Get();
        if (!ui) continue;
        bought += Bought(ui->wallDecorationObjects) + Bought(ui->floorDecorationObjects) +
                  Bought(ui->tableDecorationObjects) + Bought(ui->flowerDecorationObjects);
    }
    summary["decorationsBought"] = bought;
    summary["decorationsShown"] = Shown();
}

}  // namespace app
