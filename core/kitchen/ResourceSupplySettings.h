#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "platform/JsonRead.h"

// An element of the remote document "ResourceSupplySettings": upgradePrices[i]
// is the price from level i to i + 1 (its length is the last level) and
// capacities[i] the supply area's box capacity at level i.
struct ResourceSupplySettings {
    std::string platformType;  // a PlatformType name, compared exactly
    std::vector<int> upgradePrices;
    std::vector<int> capacities;
};
ENGINE_JSON_RECORD(ResourceSupplySettings, platformType, upgradePrices, capacities)

// The same document's first element read for the truck: its speed in units
// per second (absent reads as 0, which the truck does not accept).
struct ResourceSupplyDeliverySettings {
    float truckDistributeRate = 0.0f;
};
ENGINE_JSON_RECORD(ResourceSupplyDeliverySettings, truckDistributeRate)

// Present for the truck's scene data; holds nothing.
struct ResourceStock {};
