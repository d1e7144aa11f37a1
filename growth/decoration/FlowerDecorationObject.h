#pragma once

#include <string_view>

#include "growth/decoration/DecorationBase.h"

// A flower of a platform's pots; each pot shows its child made for it (the
// child whose FlowerSettings names this asset).
class FlowerDecorationObject : public DecorationBase {
public:
    enum class FlowerStyle {
        DefaultFlower = 0,
        Flower1 = 1,
        Flower2 = 2,
        Flower3 = 3,
        Flower4 = 4,
        Flower5 = 5,
        Flower6 = 6,
        Flower7 = 7,
    };

    FlowerStyle style = FlowerStyle::DefaultFlower;

    std::string_view AssetTypeName() const override { return "FlowerDecorationObject"; }
    DecorationType GetDecorationType() const override { return DecorationType::Flower; }
    int GetPrice() const override;
    void Apply(PlatformType p, bool isPreview) const override;
};

template <>
struct EnumNames<FlowerDecorationObject::FlowerStyle> {
    static constexpr std::array<std::string_view, 8> names = {"DefaultFlower", "Flower1", "Flower2",
                                                              "Flower3",       "Flower4", "Flower5",
                                                              "Flower6",       "Flower7"};
};
