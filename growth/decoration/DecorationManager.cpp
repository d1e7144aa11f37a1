/*
 * Keeps which decorations a platform owns and uses, and carries a choice from the shop to the
 * scene. The save file is the authority: the in-use queries read it on each call, while the flags
 * on the shared assets are copies refreshed at load, after a delay and on a choice. SetCurrent
 * does the work of buying and choosing for walls, floors, tables and flowers, with Kind supplying
 * what differs. Previews raise the same change events but save nothing. Paintings are only
 * applied, without ownership or payment.
 */
#include "growth/decoration/DecorationManager.h"

#include <memory>
#include <vector>

#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/service/Table.h"
#include "growth/decoration/DecorationChangeAnimation.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "growth/decoration/DecorationUIHolder.h"
#include "growth/decoration/DecorationUIManager.h"
#include "growth/decoration/FloorDecorationChange.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/Flower.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/PaintingDecorationObject.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationChange.h"
#include "growth/decoration/WallDecorationObject.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"

namespace {

template <class D>
using List = std::vector<std::shared_ptr<D>>;

// What differs between the four kinds the shop sells.
template <class D>
struct Kind;

template <>
struct Kind<WallDecorationObject> {
    // Becomes part of the in-use save key, so changing it would lose players' saved choices.
    static constexpr const char* name = "Wall";
    static const List<WallDecorationObject>& Of(const DecorationUIManager& ui) {
        return ui.wallDecorationObjects;
    }
    static auto& ShopEvent() { return DecorationManager::onUIChangeWall; }
    using Applier = WallDecorationChange;
    // Selects the effect in PlayEffect: false for the rising burst with the cheer text, true for
    // the squash of the object itself.
    static constexpr bool objectAnimation = false;
};

template <>
struct Kind<FloorDecorationObject> {
    static constexpr const char* name = "Floor";
    static const List<FloorDecorationObject>& Of(const DecorationUIManager& ui) {
        return ui.floorDecorationObjects;
    }
    static auto& ShopEvent() { return DecorationManager::onUIChangeFloor; }
    using Applier = FloorDecorationChange;
    static constexpr bool objectAnimation = false;
};

template <>
struct Kind<TableDecorationObject> {
    static constexpr const char* name = "Table";
    static const List<TableDecorationObject>& Of(const DecorationUIManager& ui) {
        return ui.tableDecorationObjects;
    }
    static auto& ShopEvent() { return DecorationManager::onUIChangeTable; }
    using Applier = Table;
    static constexpr bool objectAnimation = true;
};

template <>
struct Kind<FlowerDecorationObject> {
    static constexpr const char* name = "Flower";
    static const List<FlowerDecorationObject>& Of(const DecorationUIManager& ui) {
        return ui.flowerDecorationObjects;
    }
    static auto& ShopEvent() { return DecorationManager::onUIChangeFlower; }
    using Applier = Flower;
    static constexpr bool objectAnimation = true;
};

// The static empty list lets this return a reference even without a UI manager; loops over it then
// do nothing.
template <class D>
const List<D>& CatalogueOf(const DecorationManager& manager) {
    static const List<D> none;
    return manager.uiManager ? Kind<D>::Of(*manager.uiManager) : none;
}

// Finds the asset whose save name is stored. Both a missing key and a name no longer in the
// catalogue lead to the first asset, and an empty catalogue gives null. The flags on the assets
// play no part, so the answer is right even before they are settled.
template <class D>
D* InUse(const DecorationManager& manager) {
    const List<D>& list = CatalogueOf<D>(manager);
    if (list.empty()) return nullptr;
    const std::string saved = engine::SaveFile().Load<std::string>(manager.InUseKey(Kind<D>::name),
                                                                   list.front()->GetSaveName());
    for (const auto& asset : list)
        if (asset->GetSaveName() == saved) return asset.get();
    return list.front().get();
}

// Sets the flags from the save. A bought asset is unlocked; one neither bought nor default has
// both flags cleared, since shared assets may carry values from an earlier scene; a default is
// unlocked without a bought key.
template <class D>
void LoadKind(const DecorationManager& manager) {
    engine::SaveFile save;
    const bool inUseSaved = save.KeyExists(manager.InUseKey(Kind<D>::name));
    for (const auto& asset : CatalogueOf<D>(manager)) {
        if (save.Load<bool>(manager.BoughtKey(*asset), false)) {
            asset->unlocked = true;
            if (!asset->defaultDecoration) continue;
        } else if (!asset->defaultDecoration) {
            asset->unlocked = false;
            asset->usingThis = false;
            continue;
        }
        asset->unlocked = true;
        // Only with no saved choice does the default count as in use here; otherwise SettleKind
        // decides later.
        if (!inUseSaved) asset->usingThis = true;
    }
}

// Compares addresses, so one asset at most ends up marked, and marks from an earlier choice are
// cleared.
template <class D>
void SettleKind(const DecorationManager& manager) {
    const D* inUse = InUse<D>(manager);
    for (const auto& asset : CatalogueOf<D>(manager)) asset->usingThis = asset.get() == inUse;
}

// The change effect on every active applier of the kind on this platform.
template <class D>
void PlayEffect(const DecorationManager& manager, bool isPreview) {
    DecorationChangeAnimation* anim = manager.decorationChangeAnim.Get();
    if (!anim) return;
    for (auto* applier : engine::FindObjectsOfType<typename Kind<D>::Applier>()) {
        if (applier->platformType != manager.platformType) continue;
        if constexpr (Kind<D>::objectAnimation)
            anim->ObjectAnimation(applier->gameObject, isPreview);
        else
            anim->NonObjectAnimation(applier->gameObject);
    }
}

// Buys the asset if it is locked, then stores it as the choice and shows it. With shouldPay false
// a locked asset is unlocked at no charge; an unlocked one is never charged.
template <class D>
void SetCurrent(DecorationManager& manager, D* asset, bool firstLoad, bool shouldPay) {
    if (!asset) return;
    engine::SaveFile save;
    engine::SaveFile::Batch oneWrite(save);
    if (!asset->unlocked) {
        // At a price of 500 and a wallet of 300 this returns before any change: nothing is
        // unlocked, saved or shown.
        const int price = shouldPay ? asset->GetPrice() : 0;
        // The buy button is only re-checked on some events; never overdraw the wallet.
        if (shouldPay && !Score::I()->CanPay(price)) {
            engine::Log::Warning("Decoration " + asset->GetSaveName() + " costs " +
                                 std::to_string(price) + "; the wallet cannot pay it");
            return;
        }
        asset->unlocked = true;
        save.Save(manager.BoughtKey(*asset), true);
        if (shouldPay) {
            Score::I()->DecreaseScore(price);
            // Within this batch: the decoration and the wallet in one write.
            SaveManager::I()->SavePurchase();
        }
    }
    // Must come before ApplyDecoration: on a change that is not a preview, wall, floor and flower
    // appliers ask the manager for the decoration in use, which is read from this key. In the
    // other order they would show the previous one.
    save.Save(manager.InUseKey(Kind<D>::name), asset->GetSaveName());
    manager.ApplyDecoration(asset, false);
    // A first load only restores the look: no shop event, sound or effect, and the usingThis flags
    // stay as they are.
    if (firstLoad) return;
    Kind<D>::ShopEvent().Invoke(manager.platformType, asset);
    DecorationManager::onDecorationChangeForSound.Invoke();
    // Set before the holders re-check their buttons, so that one reading usingThis sees the new
    // choice.
    for (const auto& other : CatalogueOf<D>(manager)) other->usingThis = other.get() == asset;
    manager.ChangeBuyButtonSprite();
    PlayEffect<D>(manager, false);
}

// Leaves the save, the wallet and the flags untouched, so DisablePreview can return to the saved
// choice.
template <class D>
void Preview(DecorationManager& manager, D* asset) {
    manager.ApplyDecoration(asset, true);
    PlayEffect<D>(manager, true);
}

}  // namespace

// The events and the finder's list are static and outlive a single manager. This drops every
// subscriber, so components that are still active would hear no more changes until they subscribe
// again.
void DecorationManager::ResetStatics() {
    onChangeWall.Clear();
    onChangeFloor.Clear();
    onChangeTable.Clear();
    onChangePainting.Clear();
    onChangeFlower.Clear();
    onUIChangeWall.Clear();
    onUIChangeFloor.Clear();
    onUIChangeTable.Clear();
    onUIChangeFlower.Clear();
    onUIChangePainting.Clear();
    onDecorationChangeForSound.Clear();
    DecorationManagerFinder::decorationManagers.clear();
}

// Uses the manager's platform type, which For also stamps on the assets, so the key equals the
// asset's GetSaveName.
std::string DecorationManager::BoughtKey(const DecorationBase& asset) const {
    return EnumName(platformType) + asset.name;
}

// For walls on Burger the key is "BurgerusingWall", and its value is a save name such as
// "BurgerBrickWall".
std::string DecorationManager::InUseKey(const char* kind) const {
    return EnumName(platformType) + "using" + kind;
}

// The UI manager and its lists must be in place by now; without them no flag is set.
void DecorationManager::Awake() {
    LoadOwnership();
}

void DecorationManager::LoadOwnership() {
    LoadKind<WallDecorationObject>(*this);
    LoadKind<FloorDecorationObject>(*this);
    LoadKind<TableDecorationObject>(*this);
    LoadKind<FlowerDecorationObject>(*this);
}

void DecorationManager::Start() {
    decorationChangeAnim = GetComponent<DecorationChangeAnimation>();
    StartCoroutine(SettleInUse());
}

// Walls settle after 2 seconds, floors at 2.25, tables at 2.5 and flowers at 2.75. A choice made
// while this waits is kept, because each step reads the save only when it runs.
engine::Routine DecorationManager::SettleInUse() {
    co_await engine::WaitForSeconds(2.0);
    SettleKind<WallDecorationObject>(*this);
    co_await engine::WaitForSeconds(0.25);
    SettleKind<FloorDecorationObject>(*this);
    co_await engine::WaitForSeconds(0.25);
    SettleKind<TableDecorationObject>(*this);
    co_await engine::WaitForSeconds(0.25);
    SettleKind<FlowerDecorationObject>(*this);
}

// Like the three getters below, gives null when the kind has no assets.
WallDecorationObject* DecorationManager::GetWallInUse() const {
    return InUse<WallDecorationObject>(*this);
}
FloorDecorationObject* DecorationManager::GetFloorInUse() const {
    return InUse<FloorDecorationObject>(*this);
}
TableDecorationObject* DecorationManager::GetTableInUse() const {
    return InUse<TableDecorationObject>(*this);
}
FlowerDecorationObject* DecorationManager::GetFlowerInUse() const {
    return InUse<FlowerDecorationObject>(*this);
}

void DecorationManager::SetCurrentWall(WallDecorationObject* wall, bool firstLoad, bool shouldPay) {
    SetCurrent(*this, wall, firstLoad, shouldPay);
}
void DecorationManager::SetCurrentFloor(FloorDecorationObject* floor, bool firstLoad,
                                        bool shouldPay) {
    SetCurrent(*this, floor, firstLoad, shouldPay);
}
void DecorationManager::SetCurrentTable(TableDecorationObject* table, bool firstLoad,
                                        bool shouldPay) {
    SetCurrent(*this, table, firstLoad, shouldPay);
}
void DecorationManager::SetCurrentFlower(FlowerDecorationObject* flower, bool firstLoad,
                                         bool shouldPay) {
    SetCurrent(*this, flower, firstLoad, shouldPay);
}

// Ignores both flags and goes straight to the change event, with no saving or charging.
void DecorationManager::SetCurrentPainting(PaintingDecorationObject* painting, bool, bool) {
    ApplyDecoration(painting, false);
}

void DecorationManager::PreviewWall(WallDecorationObject* wall) {
    Preview(*this, wall);
}
void DecorationManager::PreviewFloor(FloorDecorationObject* floor) {
    Preview(*this, floor);
}
void DecorationManager::PreviewTable(TableDecorationObject* table) {
    Preview(*this, table);
}
void DecorationManager::PreviewFlower(FlowerDecorationObject* flower) {
    Preview(*this, flower);
}

// Passes the manager's platform type instead of the asset's own, and does nothing for null.
void DecorationManager::ApplyDecoration(const DecorationBase* asset, bool isPreview) {
    if (asset) asset->Apply(platformType, isPreview);
}

// Closing the shop must never buy: what is in use is owned, and nothing is charged.
void DecorationManager::DisablePreview() {
    engine::SaveFile save;
    // Spans the batches that the four setters open in turn.
    engine::SaveFile::Batch oneWrite(save);
    SetSavedWalls();
    SetSavedFloors();
    SetSavedTables();
    SetSavedFlowers();
}

// Applying the saved wall as a normal change replaces a previewed one. The arguments mean first
// load, hence no sound or effect, and no payment; the three setters below do the same.
void DecorationManager::SetSavedWalls() {
    SetCurrentWall(GetWallInUse(), true, false);
}
void DecorationManager::SetSavedFloors() {
    SetCurrentFloor(GetFloorInUse(), true, false);
}
void DecorationManager::SetSavedTables() {
    SetCurrentTable(GetTableInUse(), true, false);
}
void DecorationManager::SetSavedFlowers() {
    SetCurrentFlower(GetFlowerInUse(), true, false);
}

// Takes no money and saves nothing; that happens in SetCurrent.
void DecorationManager::BuyDecoration(const DecorationBase* asset) {
    ApplyDecoration(asset, false);
}

// Empty holder references are skipped; the others re-check both their button and their price, as a
// purchase changes the wallet too.
void DecorationManager::ChangeBuyButtonSprite() {
    for (const engine::Ref<DecorationUIHolder>& holder : uiHolders) {
        if (!holder) continue;
        holder->CheckSaveButtonChange();
        holder->CheckPrice();
    }
}
