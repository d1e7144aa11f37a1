#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class Platform;

// An object shown or hidden once a platform has a given extension part.
class DestructableArrowBoard : public engine::Component {
public:
    // A platform type and the index of the part just added or rebuilt.
    // Process-wide: tests Clear() it.
    static inline engine::Event<PlatformType, int> onExtend;

    // Scene values.
    engine::Ref<engine::GameObject> objectToShow;
    bool showWithExtend = false;
    bool hideWithExtend = false;
    int showExtendIndex = 0;
    int hideExtendIndex = 0;
    engine::Ref<Platform> platform;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CheckWhenExtend(PlatformType pType, int index);

private:
    engine::EventHandle extendHandle;
};
