#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class Text;
}  // namespace engine

// The cheer shown after a wall or floor change: each time its object shows,
// a random line rises, swells and shrinks away, then the object hides. Its
// scale and height stay where the effect left them.
class DecorationChangeTextRandom : public engine::Component {
public:
    // Scene value.
    std::vector<std::string> texts;
    // Its label; taken from its own object when absent.
    engine::Ref<engine::Text> text;
    engine::TweenHandle animationSequence;
    engine::Vector3 startScale{1, 1, 1};

    void OnEnable() override;
};
