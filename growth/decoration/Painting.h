#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"

class PaintingDecorationObject;

// A painting holder of a platform: of its direct children (each with its
// PaintingSettings) it shows the one made for the painting of each event of
// its platform, preview or not. It listens from its start until it is first
// disabled, and never asks the decoration manager.
class Painting : public engine::Component {
public:
    PlatformType platformType = PlatformType::Burger;

    void Start() override;
    void OnDisable() override;

    void ChangePaintingDecoration(PlatformType type, const PaintingDecorationObject* painting,
                                  bool isPreview);

private:
    engine::EventHandle changeHandle;
};
