#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The effects that accompany a decoration change: a squash with a burst (and,
// for a purchase, a floating label) on tables and flower pots, and a rising
// burst with the cheer text on walls and floors. Every template may be
// absent; its part of the effect is then skipped.
class DecorationChangeAnimation : public engine::Component {
public:
    engine::Ref<engine::GameObject> newDesignText;
    engine::Ref<engine::GameObject> changeParticle;
    engine::Ref<engine::GameObject> nonObjectChangeParticle;
    engine::Ref<engine::GameObject> nonObjectChangeParticle2;
    // The screen's cheer text (a DecorationChangeTextRandom), shown by walls and floors.
    engine::Ref<engine::GameObject> changeTextCanvas;
    // Strength of the squash.
    float animPower = 1.0f;
    // Uniform scale of the burst.
    float particleScale = 1.0f;

    // Objects are expected at a uniform scale of 1 at rest: the squash ends
    // with x and z at 1 and y at the object's former x scale.
    void ObjectAnimation(engine::GameObject* object, bool isPreview);
    void NonObjectAnimation(engine::GameObject* object);
};
