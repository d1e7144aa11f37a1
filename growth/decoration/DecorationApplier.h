#pragma once

#include "core/GameTypes.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/DecorationManagerFinder.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

// Which change event and which in-use query an applier of decoration kind D follows.
template <class D>
struct DecorationApplierKind;

template <>
struct DecorationApplierKind<WallDecorationObject> {
    static auto& Event() { return DecorationManager::onChangeWall; }
    static const WallDecorationObject* InUse(const DecorationManager& m) {
        return m.GetWallInUse();
    }
};

template <>
struct DecorationApplierKind<FloorDecorationObject> {
    static auto& Event() { return DecorationManager::onChangeFloor; }
    static const FloorDecorationObject* InUse(const DecorationManager& m) {
        return m.GetFloorInUse();
    }
};

template <>
struct DecorationApplierKind<FlowerDecorationObject> {
    static auto& Event() { return DecorationManager::onChangeFlower; }
    static const FlowerDecorationObject* InUse(const DecorationManager& m) {
        return m.GetFlowerInUse();
    }
};

// What the wall, floor and flower appliers share: they listen to their kind's
// change event while active, find their platform's manager when they start
// and then show its decoration in use. Without a manager they keep their
// scene look and follow only the previews of their platform.
template <class D>
class DecorationApplier : public engine::Component {
public:
    PlatformType platformType = PlatformType::Burger;
    // Found when it starts; may be absent.
    engine::Ref<DecorationManager> decorationManager;

    void OnEnable() override {
        changeHandle =
            Kind::Event().Subscribe(this, [this](PlatformType type, const D* asset, bool preview) {
                OnChange(type, asset, preview);
            });
    }
    void OnDisable() override { Kind::Event().Unsubscribe(changeHandle); }
    void Start() override {
        decorationManager = DecorationManagerFinder::GetDecorationManager(platformType);
        if (decorationManager) OnChange(platformType, Kind::InUse(*decorationManager), false);
    }

protected:
    using Kind = DecorationApplierKind<D>;

    // What an event of `type` shows here: none for another platform; a
    // preview's own decoration; otherwise the one in use (the manager saves
    // it before it applies, so both agree after a purchase). None keeps the look.
    const D* Resolve(PlatformType type, const D* asset, bool isPreview) const {
        if (type != platformType) return nullptr;
        if (isPreview) return asset;
        return decorationManager ? Kind::InUse(*decorationManager) : nullptr;
    }

    virtual void OnChange(PlatformType type, const D* asset, bool isPreview) = 0;

private:
    engine::EventHandle changeHandle;
};
