#pragma once

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/tween/Ease.h"

namespace engine {

class Object;
namespace detail {
class TweenCore;
}

// Steps every playing tween once per frame, after Update and timed routines,
// with the frame's game time (or real time for tweens that ignore the time
// scale), and ends the tweens of destroyed objects. Created with the first
// tween; see Tween and Sequence for the public surface.
class TweenSystem final : public System {
public:
    TweenSystem() = default;
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void Update() override;
    void OnDestroyObject(GameObject* object) override;

    // The ease new tweens start with.
    Ease defaultEase = Ease::OutQuad;

    // Top-level tweens and sequences still playing (paused or delayed ones too).
    int ActiveCount() const;

    // Used by Tween and Sequence.
    void Add(std::shared_ptr<detail::TweenCore> tween);
    int KillTweensOf(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;

private:
    void Sweep();

    // Top-level tweens in creation order; a tween moved into a sequence, or
    // finished, leaves at the end of the next step.
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
