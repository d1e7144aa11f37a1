#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "core/SaveRecords.h"
#include "platform/Component.h"

// Which extension part and table slot a created table slot stands for; the
// table pay tile builds its saved-price key from it and records its unlock.
class SlotAndPartIndex : public engine::Component {
public:
    int partIndex = 0;
    int slotIndex = 0;
    std::vector<PlatformPart> platformPartList;  // not used
    PlatformType platformType = PlatformType::Burger;
};
