#pragma once

namespace scenes {

struct GameplayScene;

// The resource-based level's kitchens: on each named platform two kitchen
// machines with their drop, pickup and upgrade pads, the supply area with
// its upgrade pad, the resource worker with its pad, and the supply truck
// on its road. Other level styles get nothing.
void BuildKitchen(GameplayScene& scene);

}  // namespace scenes
