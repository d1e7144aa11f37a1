/*
 * Places the decorative objects of a scene and gives each kind its sprite and behaviour. For every
 * kind, EachNumbered looks up names counted from 1 in the layout, creates each object found and
 * hands it, with its JSON entry, to a small builder that adds the components. Missing settings
 * fall back to defaults in the builders, so an entry needs little more than a name and a position.
 * The kinds are independent of one another and could be built in any order.
 */
#include "scenes/SceneryFeature.h"

#include <string>

#include "growth/scenery/BaloonMovement.h"
#include "growth/scenery/BasketballPlayer.h"
#include "growth/scenery/CarManager.h"
#include "growth/scenery/DancingArea.h"
#include "growth/scenery/Earth.h"
#include "growth/scenery/SpotLight.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GameplayScene.h"

namespace scenes {
namespace {

// Layout entries read here, numbered from 1 per kind (a layout without
// "<Kind>1" has none of that kind):
//   {"name": "DancingArea1", "position": [0, 0, -30], "rotateSpeed": 30}
//   {"name": "SpotLight1", "position": [-6, 5, -30], "endValue": [60, 0, 0],
//    "right": [60, 0, 40], "left": [60, 0, -40], "rotSpeed": 1, "lightDist": 12}
//   {"name": "Earth1", "position": [8, 3, -32]}
//   {"name": "Baloon1", "position": [-12, 6, -30]}     under no parent: heights are world heights
//   {"name": "BasketballPlayer1", "position": [14, 0, -30], "isDribbling": true}
//   {"name": "CarManager1", "position": [0, 0, -38], "cars": [[-4, 0, 0], [0, 0, 0], [4, 0, 0]]}
// Spotlight angles are the turning node's local Euler angles; car positions
// are local to their manager.

engine::Vector3 ReadVector(const nlohmann::json& v, engine::Vector3 fallback = {}) {
    // All three elements are checked before any is converted, so a malformed vector gives the
    // whole fallback and not a mix of both.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        return fallback;
    return {engine::json::Get<float>(v[0]), engine::json::Get<float>(v[1]),
            engine::json::Get<float>(v[2])};
}

// A missing field and a malformed one both give zero, without a warning.
engine::Vector3 Field(const nlohmann::json& entry, const char* name) {
    return entry.contains(name) ? ReadVector(entry[name]) : engine::Vector3{};
}

engine::GameObject* Child(const std::string& name, engine::Transform* parent,
                          engine::Vector3 local = {}) {
    engine::GameObject* child = engine::GameObject::Create(name, parent);
    child->transform->SetLocalPosition(local);
    return child;
}

template <class Build>
void EachNumbered(const SceneLayout& layout, const std::string& kind, Build build) {
    // Counting stops at the first missing number: with "Earth1", "Earth2" and "Earth4" in the
    // layout, the first two are built and the fourth is ignored. Has is used for the test because
    // it does not warn, while Place would warn and create an object for the absent name.
    for (int i = 1; layout.Has(kind + std::to_string(i)); ++i) {
        const std::string name = kind + std::to_string(i);
        build(layout.Place(name), layout.Entry(name));
    }
}

void BuildSpotLight(engine::GameObject* object, const nlohmann::json& entry) {
    auto* light = object->AddComponent<SpotLight>();
    engine::GameObject* lamp = Child("Lamp", object->transform);
    // A child of the lamp, half a unit ahead of it, so the start of the beam follows when the lamp
    // turns. The line renderer itself sits on the root object, which does not turn with the lamp.
    engine::GameObject* start = Child("LightStartPoint", lamp->transform, {0.0f, 0.0f, 0.5f});
    light->spotLight = lamp->transform;
    light->lightStartPoint = start->transform;
    light->lightRenderer = object->AddComponent<engine::LineRenderer>();
    // The three angles have no defaults of their own: any left out of the entry is zero, unlike
    // the speed and distance below.
    light->endValue = Field(entry, "endValue");
    light->endRotateValueRight = Field(entry, "right");
    light->endRotateValueLeft = Field(entry, "left");
    light->rotSpeed = engine::json::Value(entry, "rotSpeed", 1.0f);
    light->lightDist = engine::json::Value(entry, "lightDist", 12.0f);
}

void BuildCars(engine::GameObject* object, const nlohmann::json& entry) {
    auto* manager = object->AddComponent<CarManager>();
    // An entry without "cars" gives null here, so the check below leaves a manager with an empty
    // car list.
    const nlohmann::json& cars = entry.contains("cars") ? entry["cars"] : nlohmann::json();
    if (!cars.is_array()) return;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // A malformed position puts the car at the manager's origin instead of dropping it, so car
        // numbers always match the list: element 0 is "Car1".
        engine::GameObject* car =
            Child("Car" + std::to_string(i + 1), object->transform, ReadVector(cars[i]));
        car->AddComponent<engine::SpriteRenderer>()->sprite = "parked_car";
        manager->cars.emplace_back(car);
    }
}

}  // namespace

void BuildScenery(GameplayScene& scene) {
    const SceneLayout& layout = scene.layout;
    EachNumbered(layout, "DancingArea", [](engine::GameObject* o, const nlohmann::json& e) {
        o->AddComponent<engine::SpriteRenderer>()->sprite = "dance_floor";
        o->AddComponent<DancingArea>()->rotateSpeed = engine::json::Value(e, "rotateSpeed", 30.0f);
    });
    EachNumbered(layout, "SpotLight", BuildSpotLight);
    EachNumbered(layout, "Earth", [](engine::GameObject* o, const nlohmann::json&) {
        o->AddComponent<engine::SpriteRenderer>()->sprite = "globe";
        o->AddComponent<Earth>();
    });
    EachNumbered(layout, "Baloon", [](engine::GameObject* o, const nlohmann::json&) {
        o->AddComponent<engine::SpriteRenderer>()->sprite = "balloon";
        o->AddComponent<BaloonMovement>();
    });
    EachNumbered(layout, "BasketballPlayer", [](engine::GameObject* o, const nlohmann::json& e) {
        // The ball is the player's child, 1 up and 0.6 ahead, so it starts in front of the player
        // whichever way the layout turns him.
        engine::GameObject* ball = Child("Ball", o->transform, {0.0f, 1.0f, 0.6f});
        ball->AddComponent<engine::SpriteRenderer>()->sprite = "basketball";
        auto* player = o->AddComponent<BasketballPlayer>();
        player->ball = ball;
        player->isDribbling = engine::json::Value(e, "isDribbling", false);
    });
    EachNumbered(layout, "CarManager", BuildCars);
}

}  // namespace scenes
