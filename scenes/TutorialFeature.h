#pragma once

namespace scenes {

struct GameplayScene;

// The tutorial's scene: its settings, the direction arrow on the player, the
// marker arrows and targets over what each step teaches, the locks the steps
// lift (first burger extension pad, cafe and sushi pay tiles), the places
// hidden until their step (reception, upgrade station, daily-quest button,
// decoration shop pad, the resource level's kitchen, the land levels' portal)
// and the button highlights. Runs after every feature whose objects it uses.
void BuildTutorial(GameplayScene& scene);

}  // namespace scenes
