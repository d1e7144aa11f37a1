#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Text.h"

// The animated label over a rival's next expansion area: its four texts in
// turn, one every half second, for as long as it is shown.
class RivalAreaIndicator : public engine::Component {
public:
    static constexpr double StepSeconds = 0.5;

    // A text label in the world; may be absent.
    engine::Ref<engine::Text> expandingText;
    std::array<std::string, 4> expandingTexts;

    void Start() override;

private:
    engine::Routine Animate();
};
