#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

namespace engine {

class AnimationCurve;
class Object;
namespace detail {
class TweenCore;
struct TweenAccess;
}  // namespace detail

enum class LoopType {
    Restart,      // every loop plays from the start again
    Yoyo,         // every second loop plays backwards
    Incremental,  // every loop goes on from where the last one ended (a sequence restarts)
};

enum class RotateMode {
    Shortest,   // the shortest way to the end orientation; never a full turn
    Beyond360,  // the Euler angles themselves move, so 0 to 720 makes two turns
    AddLocal,   // the angles are added about the object's own axes
    AddWorld,   // the angles are added about the world (parent) axes
};

// What every tween handle offers: settings (chainable) and control.
//
// A handle is a shared reference to the tween, safe to keep after the tween
// died: once it completed or was killed, settings are ignored, controls do
// nothing and IsActive reads false, also after the engine itself is gone.
// Settings apply before the tween begins (a tween begins on the first frame
// after its delay, and reads its start value then); configure a tween fully
// before adding it to a sequence.
//
// A tween has an optional target object and dies with it: a destroyed target
// never receives a value and a killed tween's callbacks never run (Complete,
// or Kill with `complete`, runs them first). A sequence dies with its own
// target, and also when a nested tween's target is destroyed while that tween
// still has a part to play (a part it played for good does not matter).
template <class Self>
class BasicTween {
public:
    // The default is the tween system's default ease (OutQuad); sequences are linear.
    Self& SetEase(Ease ease);
    // A curve over 0..1 drawn by a designer; values outside 0..1 overshoot.
    Self& SetEase(const AnimationCurve& curve);
    Self& SetEase(std::function<float(float)> ease);
    // `loops` < 0 loops until killed or completed; 0 counts as 1. Inside a
    // sequence an endless tween plays once. Loops of a zero-length tween are ignored.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the first loop; inside a sequence, an offset from its place.
    Self& SetDelay(float seconds);
    // The end value is added to the start value read when the tween begins.
    Self& SetRelative(bool relative = true);
    // Steps with real time, so a time scale of 0 does not stop it (top-level tweens only).
    Self& SetIgnoreTimeScale(bool ignore = true);
    // The object whose death ends the tween and whose Kill(target) reaches it.
    Self& SetTarget(const Object* target);

    // After every change of value (every frame while playing).
    Self& OnUpdate(std::function<void()> callback);
    // At the end of every loop.
    Self& OnStepComplete(std::function<void()> callback);
    // Once, after the last loop (never for an endless tween unless completed).
    Self& OnComplete(std::function<void()> callback);

    // With `complete`, jumps to the end first, as Complete does.
    void Kill(bool complete = false);
    // Jumps to the end of the last loop (an endless tween: of the current
    // loop), giving every value its end and running every callback on the
    // way, OnComplete included; then the tween is gone.
    void Complete();
    void Pause();
    void Play();

    // Neither completed nor killed (nor dead with its target).
    bool IsActive() const;
    // Active and not paused, delays included.
    bool IsPlaying() const;
    bool IsComplete() const;
    // One loop, in seconds, without the delay.
    float Duration() const;
    // Seconds played since the delay ended, loops included.
    float Elapsed() const;

    bool operator==(const BasicTween& other) const { return core_ == other.core_; }

protected:
    BasicTween() = default;
    explicit BasicTween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    detail::TweenCore* Live() const;
    Self& Me() { return static_cast<Self&>(*this); }

    // Null for an empty handle.
    std::shared_ptr<detail::TweenCore> core_;

    friend struct detail::TweenAccess;
};

// A handle to a tween or a sequence, as the functions of engine::Tween return
// them; empty when default-made.
class TweenHandle : public BasicTween<TweenHandle> {
public:
    TweenHandle() = default;

private:
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : BasicTween(std::move(core)) {}
    friend struct detail::TweenAccess;
};

}  // namespace engine
