#pragma once

#include <string>

#include "platform/Component.h"

// The drag hint: seen in the first run that loads it, never again.
class DragGestures : public engine::Component {
public:
    static inline const std::string ShownKey = "DragGestureShown";

    void Start() override;
};
