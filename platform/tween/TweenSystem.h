#pragma once

#include <cstdint>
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
    // A tween was given `target` after it started.
    void NoteTarget(const Object* target);
    int KillTweensOf(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    // A tween's settings, state or place changed from outside a step (a
    // handle, a sequence being built): the next step looks at every tween.
    // `leaving`: a tween may leave the list outside its own step (a handle
    // kills or completes it, or it joins a sequence), so the next sweep looks
    // at every tween, not only from the first that left in its own turn.
    void NoteChange(bool leaving = false) {
        changed_ = true;
        if (leaving) sweepFrom_ = 0;
    }

private:
    // Takes out the finished and nested tweens from index `from` on.
    void Sweep(std::size_t from);
    void NoteTarget(ObjectId id);
    bool Noted(uint64_t key) const;
    // Whether a tween may aim at one of `ids`; false means none does.
    bool MayAim(const std::vector<ObjectId>& ids) const;

    // Top-level tweens in creation order; a tween moved into a sequence, or
    // finished, leaves at the end of the next step.
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    // Every target a tween reachable from `tweens_` (nested ones included)
    // has had since the list was last rebuilt, so an object outside it has no
    // tween to end and destroying it costs no walk over every tween. Keys as
    // Object::GetInstanceID, sorted up to `targetsSorted_`, the few newest
    // after that. It only grows between rebuilds, which happen once it has
    // doubled, so a rebuild costs little per tween started. A flat list, not
    // a node-based set: its nodes would scatter the tweens' own allocations.
    std::vector<uint64_t> targets_;
    std::size_t targetsSorted_ = 0;
    std::size_t targetsAtRebuild_ = 0;
    std::vector<ObjectId> destroyedIds_;  // scratch for OnDestroyObject

    // Set by NoteChange and by kills from outside a step; cleared when a step
    // has looked at every tween.
    bool changed_ = false;
    // Where the next sweep must start at the latest, for tweens that left
    // the list outside their own turn; SIZE_MAX when none did since the last.
    std::size_t sweepFrom_ = SIZE_MAX;
    // After the last step every tween was paused, or placed and moved by game
    // time with no completion pending, with `settledCount_` tweens and
    // `settledDeaths_` object deaths. While that holds, nothing changed and no
    // game time passes, a step would find nothing to do for any of them.
    bool settled_ = false;
    std::size_t settledCount_ = 0;
    uint64_t settledDeaths_ = 0;
};

}  // namespace engine
