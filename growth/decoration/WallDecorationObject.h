#pragma once

#include <memory>
#include <string_view>

#include "growth/decoration/DecorationBase.h"
#include "platform/render/Material.h"

// A wall look of a platform: the material put on its wall surfaces.
class WallDecorationObject : public DecorationBase {
public:
    // May be absent: the surfaces keep their material.
    std::shared_ptr<engine::Material> wallMaterial;

    std::string_view AssetTypeName() const override { return "WallDecorationObject"; }
    DecorationType GetDecorationType() const override { return DecorationType::Wall; }
    int GetPrice() const override;
    void Apply(PlatformType p, bool isPreview) const override;
};
