#pragma once

#include "platform/Component.h"

namespace engine {
class GameObject;
}

// The floating labels over the restaurants of the world map. For now only the
// entry the land purchase calls; the labels come with the rival restaurants.
class MapIndicatorsUI : public engine::Component {
public:
    // Gives `target` a label of its own.
    void AddTargetIndicator(engine::GameObject* target) { (void)target; }
};
