#pragma once

#include "platform/Component.h"

namespace engine {

class GameObject;

// Fades and locks a whole UI subtree. An enabled group's alpha multiplies the
// alpha of everything below it; with `interactable` clear no widget below it
// reacts (clicks, value changes from the user); with `blocksRaycasts` clear
// nothing below it catches pointers, so the pointer passes through to what
// lies beneath. A group with `ignoreParentGroups` stops the groups above it
// from having an effect on its subtree.
class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

    // The combined effect of the enabled groups on `object` and above it.
    static float GroupAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
