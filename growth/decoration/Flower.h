#pragma once

#include "growth/decoration/DecorationApplier.h"
#include "growth/decoration/FlowerDecorationObject.h"

// A flower pot of a platform: of its direct children (each with its
// FlowerSettings) it shows the one made for the flower its platform shows.
class Flower : public DecorationApplier<FlowerDecorationObject> {
public:
    void ChangeFlowerDecoration(PlatformType type, const FlowerDecorationObject* flower,
                                bool isPreview);

protected:
    void OnChange(PlatformType type, const FlowerDecorationObject* flower,
                  bool isPreview) override {
        ChangeFlowerDecoration(type, flower, isPreview);
    }
};
