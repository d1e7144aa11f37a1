#pragma once

#include "platform/Component.h"

// The tutorial's camera shots.
class CameraTutorial : public engine::Component {
public:
    // True while a tutorial shot is shown; the player does not walk meanwhile.
    // Process-wide: tests set it back themselves.
    static inline bool isTutorialCamActive = false;

    void Start() override { isTutorialCamActive = false; }
};
