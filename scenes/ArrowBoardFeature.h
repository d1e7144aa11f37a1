#pragma once

namespace scenes {

struct GameplayScene;

// The food signs of every platform that grows by extension parts: one sign
// beside the platform's open end, on the side its pad entry names, that each
// new part moves along and the last part removes.
void BuildArrowBoards(GameplayScene& scene);

}  // namespace scenes
