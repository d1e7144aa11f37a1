#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"

class TableDecorationObject;

// What one platform has bought and uses of the decoration catalogue.
class DecorationManager : public engine::Component {
public:
    // The table decoration changed: platform, decoration, whether only previewed.
    static inline engine::Event<PlatformType, const TableDecorationObject*, bool> onChangeTable;

    PlatformType platformType = PlatformType::Burger;
    // May be absent: no table decoration chosen yet.
    const TableDecorationObject* tableDecorationInUse = nullptr;

    const TableDecorationObject* GetTableDecorationInUse() const { return tableDecorationInUse; }
};
