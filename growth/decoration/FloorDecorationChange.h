#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class DecorationManager;
class FloorDecorationObject;

// The floor surface of a platform: its renderer takes the material of the wall
// decoration its platform shows. Listens while active.
class FloorDecorationChange : public engine::Component {
public:
    PlatformType platformType = PlatformType::Burger;
    // Found when it starts; may be absent (the floor then follows previews only).
    engine::Ref<DecorationManager> decorationManager;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ChangeFloor(PlatformType type, const FloorDecorationObject* wall, bool isPreview);

private:
    engine::EventHandle changeHandle;
};
