#pragma once

namespace scenes {

struct GameplayScene;

// The rival restaurants on the world map (each with its food station, parts
// and markers, tables, customers and waiters, and its side platform), their
// characters walking the map, and the label canvas over every restaurant.
void BuildRivals(GameplayScene& scene);

}  // namespace scenes
