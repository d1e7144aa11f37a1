#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// The game's sounds. Only the events raised so far exist; the sound
// component that answers them comes with the sound settings.
class SoundManager : public engine::Component {
public:
    // A panel's close button was pressed. Process-wide: tests Clear() it.
    static inline engine::Event<> onButtonCloseClick;
};
