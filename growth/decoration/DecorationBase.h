#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "growth/decoration/DecorationPrices.h"

// An operation a decoration kind does not offer.
class NotImplementedError : public std::logic_error {
public:
    explicit NotImplementedError(const std::string& message = "The method is not implemented.")
        : std::logic_error(message) {}
};

// One choice of the decoration catalogue: a wall, floor, table, painting or
// flower asset of one platform. Each asset is one object shared by everything
// that refers to it for the whole run (tables find their variant by its
// address), so its two state flags outlive a scene until a decoration manager
// recomputes them.
class DecorationBase : public ScriptableBase {
public:
    enum class DecorationType { Wall = 0, Floor = 1, Table = 2, Painting = 3, Flower = 4 };

    // The asset's name: with the platform type's name in front, its save keys.
    std::string name;
    // Position in the kind's remote price list.
    int index = 0;
    // Sprite shown in the shop cell.
    std::string UIImage;
    bool defaultDecoration = false;
    // Owned (bought or default); set by the decoration manager.
    bool unlocked = false;
    // In use on its platform; set by the decoration manager.
    bool usingThis = false;
    PlatformType platformType = PlatformType::Burger;
    // Local price in money, used unless the remote price list has one.
    int price = 0;

    std::string_view AssetTypeName() const override { return "DecorationBase"; }

    virtual DecorationType GetDecorationType() const;
    virtual int GetPrice() const;
    // Raises the decoration manager's change event of the kind.
    virtual void Apply(PlatformType p, bool isPreview) const = 0;

    // The remote element at `index`, else the local price.
    int GetRemoteOrLocalPrice(const std::optional<std::vector<int>>& remotePrices, int index) const;
    // The price document of the asset's platform family, or none.
    std::optional<DecorationPrices> GetRemotePrices() const;
    // The platform type's name then the asset's name ("BurgerBrickWall").
    std::string GetSaveName() const;
    // "BurgerWallPricesBrickWall"; offered, not read.
    std::string GetRemoteKey() const;

    // The remote key of the price document for assets of that platform type.
    static std::string PricesDocumentKey(PlatformType type);

protected:
    DecorationBase() = default;
    // The price rule on the kind's remote list, read afresh on every call.
    int PriceFrom(std::optional<std::vector<int>> DecorationPrices::*list) const;
};

template <>
struct EnumNames<DecorationBase::DecorationType> {
    static constexpr std::array<std::string_view, 5> names = {"Wall", "Floor", "Table", "Painting",
                                                              "Flower"};
};
