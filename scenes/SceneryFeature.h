#pragma once

namespace scenes {

struct GameplayScene;

// The surroundings' ambient pieces: dance floors, spotlights with their
// beams, globes, balloons, basketball players and parked cars.
void BuildScenery(GameplayScene& scene);

}  // namespace scenes
