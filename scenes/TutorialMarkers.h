#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"

// The small scene objects the tutorial's set-up adds beside what its steps
// teach: targets, particles and marker arrows.
namespace scenes::tutorial_scene {

// Marker arrows float this high over what they mark.
inline constexpr float kMarkerHeight = 3.0f;

inline engine::GameObject* Node(const std::string& name, engine::Transform* parent,
                                engine::Vector3 local = {}, bool active = true) {
    engine::GameObject* node = engine::GameObject::Create(name, parent);
    node->transform->SetLocalPosition(local);
    node->SetActive(active);
    return node;
}

// Hidden until its step shows it.
inline engine::GameObject* Marker(const std::string& name, engine::Transform* parent,
                                  float height = kMarkerHeight) {
    return Node(name, parent, {0.0f, height, 0.0f}, false);
}

}  // namespace scenes::tutorial_scene
