#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"

// The reception pad where waiters are bought.
class Reception : public engine::Component {
public:
    // A waiter was bought for the platform of this type.
    static inline engine::Event<PlatformType> onWaiterBought;
    // The waiter panel opened or closed; the camera closes in on it meanwhile.
    static inline engine::Event<> onWaiterPanelOpenForCamera;
    static inline engine::Event<> onWaiterPanelCloseForCamera;
};
