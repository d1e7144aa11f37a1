#pragma once

#include <string>

class TutorialButtonAnimation;
namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

struct GameplayScene;

// The tutorial's scene: its settings, the direction arrow on the player, the
// marker arrows and targets over what each step teaches, the locks the steps
// lift (first burger extension pad, cafe and sushi pay tiles), the places
// hidden until their step (reception, upgrade station, daily-quest button,
// decoration shop pad, the resource level's kitchen, the land levels' portal)
// and the button highlights. Runs after every feature whose objects it uses.
void BuildTutorial(GameplayScene& scene);

// A highlight of `button` on an overlay under `layer`, dimming with
// `background` (may be null).
TutorialButtonAnimation* BuildTutorialHighlight(const std::string& name, engine::Transform* layer,
                                                engine::Button* button,
                                                engine::GameObject* background);

}  // namespace scenes
