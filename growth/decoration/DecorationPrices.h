#pragma once

#include <optional>
#include <vector>

#include "platform/JsonRead.h"

// A platform family's remote price lists, indexed by the decorations'
// `index`; any list may be absent.
struct DecorationPrices {
    std::optional<std::vector<int>> floorPrices;
    std::optional<std::vector<int>> flowerPrices;
    std::optional<std::vector<int>> tablePrices;
    std::optional<std::vector<int>> wallPrices;
};

// Read only (a remote document): a missing list stays absent, a list of the
// wrong shape throws the checked reader's type_error.
inline void from_json(const nlohmann::json& json, DecorationPrices& prices) {
    engine::json::RequireObject(json);
    prices = DecorationPrices{};
    engine::json::Member(json, "floorPrices", prices.floorPrices);
    engine::json::Member(json, "flowerPrices", prices.flowerPrices);
    engine::json::Member(json, "tablePrices", prices.tablePrices);
    engine::json::Member(json, "wallPrices", prices.wallPrices);
}
