#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace app {

// The autopilot in popup mode (remote "ExtendAdConfig" enabling money
// buttons), where pads do not drain the wallet: it walks onto the nearest
// extension or platform pad it can pay for and presses the popup's money
// button. The popup decides that button's state once, when it opens, so a
// popup that opened while the wallet was short is closed by stepping back
// and opened again.
class PopupPadLeg {
public:
    // False outside popup mode or with nothing to pay for; else `where` is
    // where to stand this frame.
    bool Plan(engine::Vector3 from, int money, engine::Vector3& where);

private:
    engine::Ref<engine::Component> pad_;
    // Set while stepping back to close a popup whose money button is off.
    bool reopening_ = false;
    // Game time it has stood on the pad with the popup shut.
    std::optional<double> waitingSince_;
};

}  // namespace app
