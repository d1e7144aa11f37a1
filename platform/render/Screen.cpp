/*
 * Keeps the screen size and density in a system of the current engine, reached through State().
 * Reads fall back to the default constants when no engine runs, while SetResolution logs and drops
 * the change and SetDpi drops it silently.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {
namespace {

// Per engine, so every run (and every test) starts from the default screen.
struct ScreenState : System {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    Event<int, int> resolutionChanged;
};

ScreenState* State() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->GetSystem<ScreenState>() : nullptr;
}

}  // namespace

int Screen::width() {
    ScreenState* s = State();
    return s ? s->width : kDefaultWidth;
}

int Screen::height() {
    ScreenState* s = State();
    return s ? s->height : kDefaultHeight;
}

float Screen::dpi() {
    ScreenState* s = State();
    return s ? s->dpi : kDefaultDpi;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen resolution " + std::to_string(width) + "x" + std::to_string(height) +
                   " refused");
        return;
    }
    ScreenState* s = State();
    if (!s) {
        Log::Error("Screen resolution set without a running engine");
        return;
    }
    // Setting the size already in force raises nothing, so listeners run only on a real change.
    if (s->width == width && s->height == height) return;
    s->width = width;
    s->height = height;
    // Raised after both fields are stored, so a listener that reads Screen gets the new size.
    s->resolutionChanged.Invoke(width, height);
}

void Screen::SetDpi(float dpi) {
    if (ScreenState* s = State(); s && dpi > 0) s->dpi = dpi;
}

Event<int, int>& Screen::resolutionChanged() {
    return Engine::Current().GetSystem<ScreenState>().resolutionChanged;
}

}  // namespace engine
