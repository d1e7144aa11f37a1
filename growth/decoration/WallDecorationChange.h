#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class DecorationManager;
class WallDecorationObject;

// A wall surface of a platform: its renderer takes the material of the wall
// decoration its platform shows. Listens while active.
class WallDecorationChange : public engine::Component {
public:
    PlatformType platformType = PlatformType::Burger;
    // Found when it starts; may be absent (the wall then follows previews only).
    engine::Ref<DecorationManager> decorationManager;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ChangeWall(PlatformType type, const WallDecorationObject* wall, bool isPreview);

private:
    engine::EventHandle changeHandle;
};
