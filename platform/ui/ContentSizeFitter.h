#pragma once

#include "platform/Component.h"

namespace engine {

// Sizes its rectangle to its content along the axes asked for. Content here is
// the object's text label: its preferred width is its longest line, its
// preferred height the lines it needs at the current width; an object without
// a label keeps its size. The minimum size of a label is zero. Fitters apply
// after every frame's late updates and at once on
// LayoutRebuilder::ForceRebuildLayoutImmediate.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
