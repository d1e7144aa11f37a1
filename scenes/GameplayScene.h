#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/LevelStyle.h"
#include "platform/GameObject.h"
#include "scenes/SceneLayout.h"
#include "scenes/Scenes.h"

class MapTransition;
class Platform;
class UIManager;

namespace engine {
class Button;
}  // namespace engine

namespace scenes {

// What one gameplay scene is to be.
struct GameplaySceneDesc {
    LevelStyle style = LevelStyle::singleLevel;
    // The file under assets/scenes/ without ".json".
    std::string layoutName;
    // The lands the scene holds, each a root object with its Land marker.
    std::vector<LandType> lands;
    // Land-based levels say where the player starts; others start in BurgerLand.
    std::optional<LandType> startLand;
};

// The gameplay scene as built so far, handed to every feature that adds its
// objects to it. Pointers are valid while the builder runs; components that
// keep them store engine::Ref.
struct GameplayScene {
    GameplayScene(const SceneOptions& o, const GameplaySceneDesc& s, const SceneLayout& l)
        : options(o), desc(s), layout(l) {}

    const SceneOptions& options;
    const GameplaySceneDesc& desc;
    const SceneLayout& layout;

    // Tagged "Managers": the scene's singletons and managers live here.
    engine::GameObject* managers = nullptr;
    // The screen-space HUD canvas.
    engine::GameObject* hud = nullptr;
    // Tagged "Player", at the player start, with a kinematic body and a collider.
    engine::GameObject* player = nullptr;
    engine::GameObject* mainCamera = nullptr;
    // Each land's root object, with its Land marker.
    std::map<LandType, engine::GameObject*> lands;
    // Inactive group of the rival restaurants, shown when the map first opens.
    engine::GameObject* rivalPlatforms = nullptr;
    engine::GameObject* worldMap = nullptr;
    engine::GameObject* mapStation = nullptr;
    // The world map's screen canvas, with a canvas group.
    engine::GameObject* mapCanvas = nullptr;
    MapTransition* map = nullptr;
    UIManager* ui = nullptr;

    // The land's root, or null when the scene has no such land.
    engine::GameObject* Land(LandType land) const;
};

// A HUD element under `parent`: a rect of `size` at `anchoredPosition`; the
// button has an image to be pressed on.
engine::GameObject* UiObject(const std::string& name, engine::Transform* parent,
                             engine::Vector2 anchoredPosition, engine::Vector2 size);
engine::Button* UiButton(const std::string& name, engine::Transform* parent,
                         engine::Vector2 anchoredPosition, engine::Vector2 size);

// The scene's platform of `type`, active or not; null when it has none.
Platform* PlatformOfType(PlatformType type);

// A feature's part of every gameplay scene. Features run in list order after
// the common objects are built; each reads its own entries from the layout.
using GameplayFeature = void (*)(GameplayScene& scene);
const std::vector<GameplayFeature>& GameplayFeatures();

// Builds a gameplay scene: managers, HUD, player, lands, map station and
// world map, then every feature.
void BuildGameplayScene(const SceneOptions& options, const GameplaySceneDesc& desc);

}  // namespace scenes
