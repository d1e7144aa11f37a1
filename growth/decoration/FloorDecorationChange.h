#pragma once

#include "growth/decoration/DecorationApplier.h"
#include "growth/decoration/FloorDecorationObject.h"

// The floor surface of a platform: its renderer takes the material of the
// floor decoration its platform shows. Every event it hears is logged.
class FloorDecorationChange : public DecorationApplier<FloorDecorationObject> {
public:
    void ChangeFloor(PlatformType type, const FloorDecorationObject* floor, bool isPreview);

protected:
    void OnChange(PlatformType type, const FloorDecorationObject* floor, bool isPreview) override {
        ChangeFloor(type, floor, isPreview);
    }
};
