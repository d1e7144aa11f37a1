#include "app/Runner.h"

#include <cstdio>

#include "platform/Engine.h"

namespace app {

int RunGame(int, char**) {
    engine::Engine engine;
    engine.StepFrames(60);
    std::printf("{\"frames\": 60}\n");
    return 0;
}

}  // namespace app
