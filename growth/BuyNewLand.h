#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"

// A land tile of the world map that sells one further land. For now the
// purchase itself: saved, charged and announced; the tile's panel and its
// animations come with the map's land sale.
class BuyNewLand : public engine::Component {
public:
    // A land was bought. Process-wide: tests Clear() it.
    static inline engine::Event<LandType> onLandUnlocked;

    LandType landType = LandType::BBQLand;
    // Money, charged after a rewarded ad.
    int newLandPriceWithAd = 0;

    // When the wallet covers `price`: saves the land as bought, charges it and
    // announces the new land; otherwise nothing.
    void BuyNewShopAnimation(int price);
};
