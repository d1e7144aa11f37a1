#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class DecorationManager;
class FlowerDecorationObject;

// A flower pot of a platform: of its direct children (each with its
// FlowerSettings) it shows the one made for the flower its platform shows.
// Listens while active.
class Flower : public engine::Component {
public:
    PlatformType platformType = PlatformType::Burger;
    // Found when it starts; may be absent (the pot then follows previews only).
    engine::Ref<DecorationManager> decorationManager;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ChangeFlowerDecoration(PlatformType type, const FlowerDecorationObject* flower,
                                bool isPreview);

private:
    engine::EventHandle changeHandle;
};
