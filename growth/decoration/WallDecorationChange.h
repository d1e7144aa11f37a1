#pragma once

#include "growth/decoration/DecorationApplier.h"
#include "growth/decoration/WallDecorationObject.h"

// A wall surface of a platform: its renderer takes the material of the wall
// decoration its platform shows.
class WallDecorationChange : public DecorationApplier<WallDecorationObject> {
public:
    void ChangeWall(PlatformType type, const WallDecorationObject* wall, bool isPreview);

protected:
    void OnChange(PlatformType type, const WallDecorationObject* wall, bool isPreview) override {
        ChangeWall(type, wall, isPreview);
    }
};
