/*
 * Supplies the save keys and the price rule that decoration kinds share. A price is sought in the
 * platform's remote document, then in the kind's list there, then at the asset's index; where a
 * step finds nothing, the local price stands.
 */
#include "growth/decoration/DecorationBase.h"

#include "core/RemoteConfigUtils.h"

DecorationBase::DecorationType DecorationBase::GetDecorationType() const {
    throw NotImplementedError("Set Decoration Type!");
}

int DecorationBase::GetPrice() const {
    throw NotImplementedError();
}

// Platform types without a case of their own use the burger document; Sushi gives
// "SushiDecorationPrices".
std::string DecorationBase::PricesDocumentKey(PlatformType type) {
    switch (type) {
        case PlatformType::Sushi:
        case PlatformType::Cafe:
        case PlatformType::Pizza:
            return EnumName(type) + "DecorationPrices";
        default:
            return "BurgerDecorationPrices";
    }
}

std::optional<DecorationPrices> DecorationBase::GetRemotePrices() const {
    return RemoteConfigUtils::GetRemoteJSONValue<DecorationPrices>(PricesDocumentKey(platformType));
}

// With three remote prices, indexes 0 to 2 read the list, while 3 or -1 gives the local price.
int DecorationBase::GetRemoteOrLocalPrice(const std::optional<std::vector<int>>& remotePrices,
                                          int at) const {
    if (remotePrices && at >= 0 && static_cast<std::size_t>(at) < remotePrices->size())
        return (*remotePrices)[static_cast<std::size_t>(at)];
    return price;
}

int DecorationBase::PriceFrom(std::optional<std::vector<int>> DecorationPrices::*list) const {
    std::optional<DecorationPrices> remote = GetRemotePrices();
    if (!remote) return price;
    return GetRemoteOrLocalPrice((*remote).*list, index);
}

std::string DecorationBase::GetSaveName() const {
    return EnumName(platformType) + name;
}

std::string DecorationBase::GetRemoteKey() const {
    return EnumName(platformType) + EnumName(GetDecorationType()) + "Prices" + name;
}
