#pragma once

namespace scenes {

struct GameplayScene;

// The BBQ and Wine lands' tiles on the world map, each with its sale sign,
// lock (off: the lands are for sale unless the tutorial locks them), buy
// panel and rewarded button, the land's restaurant building revealed at the
// purchase, and the land's objects it switches on.
void BuildLands(GameplayScene& scene);

}  // namespace scenes
