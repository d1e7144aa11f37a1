#pragma once

#include <memory>
#include <string_view>

#include "growth/decoration/DecorationBase.h"
#include "platform/render/Material.h"

// A floor look of a platform: the material put on its floor surfaces.
class FloorDecorationObject : public DecorationBase {
public:
    // May be absent: the surfaces keep their material.
    std::shared_ptr<engine::Material> floorMaterial;

    std::string_view AssetTypeName() const override { return "FloorDecorationObject"; }
    DecorationType GetDecorationType() const override { return DecorationType::Floor; }
    int GetPrice() const override;
    void Apply(PlatformType p, bool isPreview) const override;
};
