#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "growth/decoration/FlowerDecorationObject.h"
#include "growth/decoration/PaintingDecorationObject.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/decoration/WallDecorationObject.h"

// The decoration assets of one platform, in shop order, read from
// assets/settings/Decorations/<PlatformType>.json. Every asset it holds is
// the one object the whole run shares; the platform's default of each kind
// comes first.
class DecorationCatalogue : public ScriptableBase {
public:
    PlatformType platformType = PlatformType::Burger;
    std::vector<std::shared_ptr<WallDecorationObject>> walls;
    std::vector<std::shared_ptr<FloorDecorationObject>> floors;
    std::vector<std::shared_ptr<TableDecorationObject>> tables;
    std::vector<std::shared_ptr<PaintingDecorationObject>> paintings;
    std::vector<std::shared_ptr<FlowerDecorationObject>> flowers;

    std::string_view AssetTypeName() const override { return "DecorationCatalogue"; }

    // The catalogue of a platform type; a missing file gives an empty one.
    // Every asset belongs to that platform type, whatever the file says.
    static std::shared_ptr<DecorationCatalogue> For(PlatformType type);
};

void from_json(const nlohmann::json& json, DecorationCatalogue& catalogue);
