#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "platform/JsonRead.h"

// Records kept in the save file, stored by their field names.

// One extension part of a platform and which of its table slots are unlocked.
struct PlatformPart {
    static constexpr int MaxParts = 10;
    static constexpr int SlotsPerPart = 4;

    int partIndex = 0;
    // [part index][table slot index]; true when the slot is unlocked.
    std::array<std::array<bool, SlotsPerPart>, MaxParts> unlockedSlots{};
};

struct PlatformData {
    PlatformType platformType = PlatformType::Burger;
    std::vector<PlatformPart> UnlockedParts;
};

struct ResourceProcessorLevelData {
    PlatformType platformType = PlatformType::Burger;
    // Food tag of the processor to its level.
    std::map<std::string, int> resourceProcessors;
    int resourceSupplyLevel = 0;
};

// A stored slot grid of another size is read as far as it fits; the rest stays locked.
void to_json(nlohmann::json& json, const PlatformPart& part);
void from_json(const nlohmann::json& json, PlatformPart& part);

ENGINE_JSON_RECORD(PlatformData, platformType, UnlockedParts)
ENGINE_JSON_RECORD(ResourceProcessorLevelData, platformType, resourceProcessors,
                   resourceSupplyLevel)
