#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "core/SaveRecords.h"
#include "growth/NewPlatformPart.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class PlatformParts;

// The slot builder on every part template: creates the part's table slots,
// its bonus waiter and its bonus items.
class PartSlotCreator : public engine::Component {
public:
    // Scene value, copied into every slot.
    PlatformType platformType = PlatformType::Burger;
    int _partIndex = 0;
    engine::Ref<PlatformParts> platformParts;
    // The slot points, local to the part (scene). The save record holds four
    // slots per part, so points past the fourth get no slot.
    std::vector<engine::Vector3> slotTransforms;
    // The saved parts, when rebuilt from the save file.
    std::vector<PlatformPart> savedPlatformPartList;

    void Create(int partIndex);
    void CreateSlots();
    void CreateBonusWaiter(const NewPlatformPart& description);
    void CreateBonusItems(const NewPlatformPart& description);
    void CreateSlot(const engine::GameObject* slotTemplate, int slotIndex, engine::Vector3 rotation,
                    bool unlocked, float yPos);
};
