#pragma once

#include <string>
#include <vector>

#include "core/LevelStyle.h"

class CameraTutorial;
class Tutorial;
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

// A camera shot a tutorial step asks for, and the object the step is about
// (null when the scene lacks it).
struct TutorialShot {
    std::string name;
    const engine::GameObject* subject = nullptr;
};
// The shots the scene's tutorial can ask for: those of the steps its chain
// reaches in the scene's style, each where the step has its object to show.
std::vector<TutorialShot> TutorialShotsAsked(const Tutorial& t, LevelStyle style);
// Throws std::runtime_error naming the layout and every asked-for shot that
// `shots` lacks: a lesson must not point at a place it never shows.
void RequireTutorialShots(const Tutorial& t, const CameraTutorial& shots, LevelStyle style,
                          const std::string& layoutName);

// A highlight of `button` on an overlay under `layer`, dimming with
// `background` (may be null).
TutorialButtonAnimation* BuildTutorialHighlight(const std::string& name, engine::Transform* layer,
                                                engine::Button* button,
                                                engine::GameObject* background);

}  // namespace scenes
