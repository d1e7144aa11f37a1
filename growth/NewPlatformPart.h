#pragma once

#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

// Scene descriptions of a platform's extension parts, one per part index.

// One table slot of a part.
struct NewPlatformPartSlot {
    // Absent: the platform's default slot template.
    engine::Ref<engine::GameObject> slotPart;
    engine::Vector3 rotation{};  // Euler degrees
    float positionY = 0.0f;      // added to the slot point's height
};

// Something a part brings along: a bonus waiter or a decoration item.
struct ExtendPartBonusItemBase {
    bool enabled = false;
    engine::Ref<engine::GameObject> item;
    engine::Vector3 spawnPosition{};  // local position on the part
    engine::Vector3 rotation{};       // Euler degrees, added to the local rotation

    // Creates the template at `spawnPosition` (as a world position) with the
    // template's own rotation; null without a template.
    engine::GameObject* Instantiate() const;
    engine::GameObject* InstantiateIfEnabled() const { return enabled ? Instantiate() : nullptr; }
};

struct ExtendPartBonusItem : ExtendPartBonusItemBase {};
struct ExtendPartBonusWaiter : ExtendPartBonusItemBase {};

struct NewPlatformPart {
    std::vector<NewPlatformPartSlot> slots;
    ExtendPartBonusWaiter extendPartBonusWaiter;
    std::vector<ExtendPartBonusItem> extendPartBonusItems;
};
