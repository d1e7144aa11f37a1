#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// One waiter row of a reception's panel: the parts a desk fills in and
// switches. Scene values of the row template; each may be absent.
class WaiterButtonProperties : public engine::Component {
public:
    engine::Ref<engine::Image> waiterImage;
    engine::Ref<engine::Text> waiterName;
    engine::Ref<engine::Text> waiterPriceText;
    engine::Ref<engine::Text> waiterPriceWithAdText;
    // Shown for hired waiters.
    engine::Ref<engine::GameObject> okButton;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Button> buyWithAdButton;
};
