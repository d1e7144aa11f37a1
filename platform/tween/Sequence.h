#pragma once

#include <functional>

#include "platform/tween/TweenHandle.h"

namespace engine {

// A timeline of tweens, intervals and callbacks that plays as one tween.
//
// Append places a tween at the end; Join places it where the last appended
// or inserted tween (or interval) starts, so the two play together; Insert
// places it at a time. A nested tween's delay shifts it on the timeline. Each
// nested tween reads its start value when the playhead reaches it, so a tween
// starts where the one before it left the value.
//
// Callbacks run when the playhead crosses them, in timeline order with the
// tweens, also while a yoyo loop plays back (then in reverse order). A loop
// that restarts puts the nested values back to their starts without callbacks.
//
// A sequence is fixed once it has begun playing: later additions are refused
// with a warning, as are tweens that already play or sit in another sequence.
class Sequence : public BasicTween<Sequence> {
public:
    Sequence() = default;

    static Sequence Create();

    Sequence& Append(TweenHandle tween);
    Sequence& Join(TweenHandle tween);
    Sequence& Insert(float atSeconds, TweenHandle tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    // A sequence can be kept, nested or killed as a plain tween handle.
    operator TweenHandle() const;

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : BasicTween(std::move(core)) {}
    enum class Place { End, WithLast, At };
    void Add(TweenHandle tween, Place place, float at);
    friend struct detail::TweenAccess;
};

}  // namespace engine
