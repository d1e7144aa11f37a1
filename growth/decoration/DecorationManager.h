#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class DecorationBase;
class DecorationChangeAnimation;
class DecorationUIHolder;
class DecorationUIManager;
class FloorDecorationObject;
class FlowerDecorationObject;
class PaintingDecorationObject;
class TableDecorationObject;
class WallDecorationObject;

// What one platform owns of its decoration catalogue and which decoration of
// each kind it uses; saves both, applies decorations (for good or as a
// preview), charges purchases and announces every change. The catalogue is
// the lists of its shop panel (`uiManager`), which must be set before the
// manager is created: ownership is loaded then, before anything starts.
//
// A kind whose list is empty resolves to no decoration; whoever asks keeps
// its own look.
class DecorationManager : public engine::Component {
public:
    // The look of a kind changed: platform, decoration, whether only previewed.
    // Raised by the decorations' Apply. Process-wide (see ResetStatics).
    static inline engine::Event<PlatformType, const WallDecorationObject*, bool> onChangeWall;
    static inline engine::Event<PlatformType, const FloorDecorationObject*, bool> onChangeFloor;
    static inline engine::Event<PlatformType, const TableDecorationObject*, bool> onChangeTable;
    static inline engine::Event<PlatformType, const PaintingDecorationObject*, bool>
        onChangePainting;
    static inline engine::Event<PlatformType, const FlowerDecorationObject*, bool> onChangeFlower;
    // The player bought or chose a decoration in the shop.
    static inline engine::Event<PlatformType, const WallDecorationObject*> onUIChangeWall;
    static inline engine::Event<PlatformType, const FloorDecorationObject*> onUIChangeFloor;
    static inline engine::Event<PlatformType, const TableDecorationObject*> onUIChangeTable;
    static inline engine::Event<PlatformType, const FlowerDecorationObject*> onUIChangeFlower;
    // Declared for paintings; never raised.
    static inline engine::Event<PlatformType, const PaintingDecorationObject*> onUIChangePainting;
    // Right after each of the four shop events above.
    static inline engine::Event<> onDecorationChangeForSound;

    // Taken from this object when the manager starts; may be absent (no effects).
    engine::Ref<DecorationChangeAnimation> decorationChangeAnim;
    // Scene value: the platform's shop panel, holder of the catalogue.
    engine::Ref<DecorationUIManager> uiManager;
    PlatformType platformType = PlatformType::Burger;
    // The shop's cells of this platform, added as the shop builds them.
    std::vector<engine::Ref<DecorationUIHolder>> uiHolders;

    void Awake() override;
    void Start() override;

    // The decoration in use of a kind: the saved one, else the list's first;
    // none when the list is empty.
    WallDecorationObject* GetWallInUse() const;
    FloorDecorationObject* GetFloorInUse() const;
    TableDecorationObject* GetTableInUse() const;
    FlowerDecorationObject* GetFlowerInUse() const;

    // Buys the decoration if it is locked (charging its price when `shouldPay`,
    // and only when the wallet covers it), makes it the one in use, saves and
    // applies it; unless `firstLoad`, also announces it and plays the effects.
    void SetCurrentWall(WallDecorationObject* wall, bool firstLoad, bool shouldPay);
    void SetCurrentFloor(FloorDecorationObject* floor, bool firstLoad, bool shouldPay);
    void SetCurrentTable(TableDecorationObject* table, bool firstLoad, bool shouldPay);
    void SetCurrentFlower(FlowerDecorationObject* flower, bool firstLoad, bool shouldPay);
    // Applies the painting for good; nothing is bought or saved.
    void SetCurrentPainting(PaintingDecorationObject* painting, bool firstLoad, bool shouldPay);

    // Shows the decoration with its effects; nothing is bought, saved or announced.
    void PreviewWall(WallDecorationObject* wall);
    void PreviewFloor(FloorDecorationObject* floor);
    void PreviewTable(TableDecorationObject* table);
    void PreviewFlower(FlowerDecorationObject* flower);

    // Raises the asset's change event for this platform; a missing asset does nothing.
    void ApplyDecoration(const DecorationBase* asset, bool isPreview);
    // The shop closed: re-applies what is in use, with no event, effect or charge.
    void DisablePreview();
    // The same for one kind each; offered, not called.
    void SetSavedWalls();
    void SetSavedFloors();
    void SetSavedTables();
    void SetSavedFlowers();
    // Applies the asset for good; offered, not called.
    void BuyDecoration(const DecorationBase* asset);
    // Every cell refreshes its buy button and its affordability.
    void ChangeBuyButtonSprite();

    // Clears every event above and the finder's list, as a new process starts. For tests.
    static void ResetStatics();

    // The save keys: P + asset name (bought) and P + "using<Kind>" (in use).
    std::string BoughtKey(const DecorationBase& asset) const;
    std::string InUseKey(const char* kind) const;

private:
    void LoadOwnership();
    engine::Routine SettleInUse();
};
