#pragma once

#include <string_view>

#include "growth/decoration/DecorationBase.h"

// A table look of a platform; each table shows its variant made for it
// (the child whose TableSettings names this asset).
class TableDecorationObject : public DecorationBase {
public:
    enum class TableStyle {
        Default = 0,
        Classic = 1,
        Wooden = 2,
        Modern = 3,
        Classic2 = 4,
        Modern2 = 5
    };

    TableStyle style = TableStyle::Default;

    std::string_view AssetTypeName() const override { return "TableDecorationObject"; }
    DecorationType GetDecorationType() const override { return DecorationType::Table; }
    int GetPrice() const override;
    void Apply(PlatformType p, bool isPreview) const override;
};

template <>
struct EnumNames<TableDecorationObject::TableStyle> {
    static constexpr std::array<std::string_view, 6> names = {"Default", "Classic",  "Wooden",
                                                              "Modern",  "Classic2", "Modern2"};
};
