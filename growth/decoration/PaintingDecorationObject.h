#pragma once

#include <string_view>

#include "growth/decoration/DecorationBase.h"

// A painting of a platform. Paintings exist in the data model only: the shop
// builds no painting cells, so nothing asks a painting for its price (which
// it does not have).
class PaintingDecorationObject : public DecorationBase {
public:
    std::string_view AssetTypeName() const override { return "PaintingDecorationObject"; }
    DecorationType GetDecorationType() const override { return DecorationType::Painting; }
    void Apply(PlatformType p, bool isPreview) const override;
};
