#pragma once

#include <optional>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace app {

// The autopilot's answer to the SDK's popups: after a seeded pause it taps
// the primary button of the popup on screen (the terms' accept, the CCPA
// popup's submit with its checkbox as it is, the GDPR popup's agree, ...).
// A force-update or blocked notice is never answered: a player cannot get
// past it either.
class SdkPopupAutopilot {
public:
    void Tick();

private:
    engine::Ref<engine::GameObject> popup_;
    std::optional<double> tapAt_;  // real seconds since start-up
};

}  // namespace app
