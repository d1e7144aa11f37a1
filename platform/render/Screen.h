#pragma once

#include "platform/Event.h"

namespace engine {

// The device's screen in pixels. Each engine starts with a portrait phone
// screen; a front end or a test sets the real size. Without a running engine
// the default size is reported.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 440.0f;

    static int width();
    static int height();
    static float dpi();
    static float aspect() { return height() > 0 ? float(width()) / float(height()) : 1.0f; }

    // Sizes below one pixel are refused with a log line.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);

    // Raised after the resolution changed (width, height); canvases refit on it.
    // Needs a running engine.
    static Event<int, int>& resolutionChanged();
};

}  // namespace engine
