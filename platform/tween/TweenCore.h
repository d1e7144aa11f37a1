#pragma once

// Private machinery of tweens, shared by the tween source files only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/MathArc.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/SameBits.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenHandle.h"

namespace engine::detail {

// Playheads are doubles so that endless loops keep their precision for days;
// this tolerance absorbs the rounding of sums of float durations.
inline constexpr double kTimeEpsilon = 1e-6;

// The default ease's curve, one definition for EaseValue and the inline path below.
inline float OutQuadCurve(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

struct EaseChoice {
    Ease kind = Ease::OutQuad;
    std::function<float(float)> custom;  // set: overrides `kind`

    bool IsLinear() const { return !custom && kind == Ease::Linear; }
    // A custom ease that yields NaN falls back to linear progress.
    float Apply(float t) const {
        if (!custom) {
            // Inside its ends, the default ease needs no call through the table.
            if (kind == Ease::OutQuad && t > 0.0f && t < 1.0f) return OutQuadCurve(t);
            return EaseValue(kind, t);
        }
        float v = custom(t);
        return std::isnan(v) ? t : v;
    }
};

class SequenceCore;

struct GotoOptions {
    bool silent = false;          // no callbacks (rewinding a restarted loop)
    bool stopAtCycleEnd = false;  // completing an endless tween
};

// One tween or sequence. Time runs through `Goto`, which moves the playhead
// (delay included) forward or backward, crossing loop boundaries one by one
// so that every loop's callbacks run even when a frame spans several.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    double duration = 0.0;  // one loop, seconds
    int loops = 1;          // < 0: endless
    LoopType loopType = LoopType::Restart;
    double delay = 0.0;
    EaseChoice ease;
    bool relative = false;
    bool ignoreTimeScale = false;
    Ref<const Object> target;  // absent once destroyed
    bool hasTarget = false;    // a target was given
    std::function<void()> onUpdate, onStepComplete, onComplete;

    // State.
    SequenceCore* parent = nullptr;  // the sequence that owns this one, if nested
    bool killed = false;
    bool completed = false;
    bool paused = false;
    bool began = false;        // start values read
    bool placed = false;       // the playhead was set at least once
    bool cycleDone = false;    // the end of `cycle` was reached and reported
    bool beforeStart = false;  // a zero-length tween moved back before its place
    bool busy = false;         // stepping: a Complete from its own callbacks waits
    bool completeRequested = false;
    double time = 0.0;  // playhead, delay included
    long long cycle = 0;
    // The object death count when no target reachable from here (nested
    // tweens included) was found gone; while the count stays, none can be.
    // Anything that adds a nested tween resets it on the root.
    uint64_t deathsChecked = kNeverChecked;
    static constexpr uint64_t kNeverChecked = ~uint64_t{0};
    // TargetBit of every target this tween and those nested in it have had:
    // a tree whose bits miss all of an object's has no tween aimed at it.
    // Bits are only ever added, so a tree may hold more than it needs.
    uint64_t targetBits = 0;

    virtual bool IsSequence() const { return false; }
    int Loops() const { return duration > 0.0 ? (loops == 0 ? 1 : loops) : 1; }
    // Delay plus every loop; infinite when endless.
    double Total() const;
    bool HasMoreCycles() const;
    // Killed, or inside a killed sequence.
    bool Dead() const;
    bool Live() const { return !Dead() && !completed; }
    TweenCore& Root();
    bool TargetLost() const { return hasTarget && !target; }
    // Aims at `object` from now on, with its bit on this tween and every
    // sequence above.
    void SetTarget(const Object* object);
    // The bits of a nested tween just added are now part of this tree too.
    void AddTargetBits(uint64_t bits);
    // This tween's length or place may differ from now on: every sequence
    // above it forgets what it kept of its timeline.
    void TimingChanged();

    // Most moves are a frame's step forward inside the loop under way; this
    // takes them without the general walk of GotoAcross, to the same effect.
    void Goto(double to, GotoOptions options = {}) {
        if (placed && began && to > time && to < Total() - kTimeEpsilon) {
            const double q = to - delay;
            const double cycleStart = static_cast<double>(cycle) * duration;
            if (q >= 0.0 && q < cycleStart + duration) {
                time = to;
                beforeStart = false;
                cycleDone = false;
                Render(cycle, q - cycleStart, options.silent);
                return;
            }
        }
        GotoAcross(to, options);
    }
    // Top-level: to the end with callbacks, then gone. Nested: the same for
    // this tween alone, then it stops while its sequence goes on.
    void CompleteNow();
    // Frees callbacks and captured state once nobody can run them.
    virtual void Release();

protected:
    // Any move: into or out of the delay, across loop ends, backward, to the end.
    void GotoAcross(double to, GotoOptions options);
    // Forgets what was kept of the nested tweens' timing.
    virtual void ForgetTimeline() {}
    // Reads the start values.
    virtual void Begin() {}
    // Entering the next loop going forward.
    virtual void BeginCycle() {}
    // Entering the previous loop going backward, at its end.
    virtual void EnterCycleFromEnd() {}
    // Shows `within` seconds (0..duration) into loop `cycle`.
    virtual void Render(long long cycle, double within, bool silent) = 0;
    // Linear progress 0..1 through a loop after the yoyo turn, before easing.
    float CycleProgress(long long n, double within) const {
        if (duration <= 0.0) return beforeStart ? 0.0f : 1.0f;
        double p = std::clamp(within / duration, 0.0, 1.0);
        if (loopType == LoopType::Yoyo && (n & 1)) p = 1.0 - p;
        return static_cast<float>(p);
    }
};

inline double TweenCore::Total() const {
    int n = Loops();
    if (n < 0) return std::numeric_limits<double>::infinity();
    return delay + duration * n;
}

// One of 64 bits for an object, spread by a multiplicative hash of its slot and generation
// so that objects made one after another rarely share one.
inline uint64_t TargetBit(ObjectId id) {
    const uint64_t key = (uint64_t(id.index) << 32) | id.generation;
    return uint64_t{1} << ((key * 0x9E3779B97F4A7C15ull) >> 58);
}

// Arithmetic of the value types a tween can move.
template <class T>
struct Algebra;

template <>
struct Algebra<float> {
    static float Add(float a, float b) { return a + b; }
    static float Change(float from, float to) { return to - from; }
    // Exact at both ends, unlike a + (b - a) * t.
    static float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
    static float Offset(float v, float change, long long n) {
        return v + change * static_cast<float>(n);
    }
};

template <>
struct Algebra<int> {
    static int Add(int a, int b) { return a + b; }
    static int Change(int from, int to) { return to - from; }
    static int Mix(int a, int b, float t) {
        return static_cast<int>(std::lround(double(a) * (1.0 - t) + double(b) * t));
    }
    static int Offset(int v, int change, long long n) {
        return static_cast<int>(v + static_cast<long long>(change) * n);
    }
};

template <>
struct Algebra<Vector2> {
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
    static Vector2 Change(Vector2 from, Vector2 to) { return to - from; }
    static Vector2 Mix(Vector2 a, Vector2 b, float t) {
        return {Algebra<float>::Mix(a.x, b.x, t), Algebra<float>::Mix(a.y, b.y, t)};
    }
    static Vector2 Offset(Vector2 v, Vector2 change, long long n) {
        return v + change * static_cast<float>(n);
    }
};

template <>
struct Algebra<Vector3> {
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
    static Vector3 Change(Vector3 from, Vector3 to) { return to - from; }
    static Vector3 Mix(Vector3 a, Vector3 b, float t) {
        return {Algebra<float>::Mix(a.x, b.x, t), Algebra<float>::Mix(a.y, b.y, t),
                Algebra<float>::Mix(a.z, b.z, t)};
    }
    static Vector3 Offset(Vector3 v, Vector3 change, long long n) {
        return v + change * static_cast<float>(n);
    }
};

template <>
struct Algebra<Color> {
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Change(Color from, Color to) {
        return {to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
    }
    static Color Mix(Color a, Color b, float t) {
        using F = Algebra<float>;
        return {F::Mix(a.r, b.r, t), F::Mix(a.g, b.g, t), F::Mix(a.b, b.b, t), F::Mix(a.a, b.a, t)};
    }
    static Color Offset(Color v, Color change, long long n) {
        float k = static_cast<float>(n);
        return {v.r + change.r * k, v.g + change.g * k, v.b + change.b * k, v.a + change.a * k};
    }
};

// Rotations: "adding" turns by the second rotation about the first's own axes.
template <>
struct Algebra<Quaternion> {
    static Quaternion Add(Quaternion a, Quaternion b) { return (a * b).Normalized(); }
    static Quaternion Change(Quaternion from, Quaternion to) {
        return (to * from.Inverse()).Normalized();
    }
    static Quaternion Mix(Quaternion a, Quaternion b, float t) {
        if (t <= 0.0f) return a;
        if (t >= 1.0f) return b;
        return Quaternion::Slerp(a, b, t);
    }
    // What Offset derives from the change alone: its axis and half angle.
    struct Turn {
        bool none = true;  // too small a turn to have an axis
        Vector3 axis;
        float halfAngle = 0.0f;
    };
    static Turn TurnOf(Quaternion change);
    static Quaternion Offset(Quaternion v, const Turn& turn, long long n);
    static Quaternion Offset(Quaternion v, Quaternion change, long long n) {
        return Offset(v, TurnOf(change), n);
    }
};

// Blends between a tween's two ends; most value types keep nothing between frames.
template <class T>
struct Mixer {
    T operator()(const T& a, const T& b, float t) { return Algebra<T>::Mix(a, b, t); }
};

// A rotation keeps the arc between its ends, which stay the same all loop.
template <>
struct Mixer<Quaternion> {
    Quaternion operator()(const Quaternion& a, const Quaternion& b, float t) {
        if (t <= 0.0f) return a;
        if (t >= 1.0f) return b;
        // Compared bit for bit: the arc must be the one Slerp would derive.
        if (!known_ || !SameBits(a, from_) || !SameBits(b, to_)) {
            arc_ = SlerpArc::Between(a, b);
            from_ = a;
            to_ = b;
            known_ = true;
        }
        return arc_.At(t);
    }

private:
    bool known_ = false;
    Quaternion from_, to_;  // the ends `arc_` was derived from
    SlerpArc arc_;
};

// Moves a value on by `n` loops' change; most value types keep nothing.
template <class T>
struct Stepper {
    T operator()(const T& v, const T& change, long long n) {
        return Algebra<T>::Offset(v, change, n);
    }
};

// A rotation keeps the turn of its change, the same every loop.
template <>
struct Stepper<Quaternion> {
    Quaternion operator()(const Quaternion& v, const Quaternion& change, long long n) {
        if (!known_ || !SameBits(change, change_)) {
            turn_ = Algebra<Quaternion>::TurnOf(change);
            change_ = change;
            known_ = true;
        }
        return Algebra<Quaternion>::Offset(v, turn_, n);
    }

private:
    bool known_ = false;
    Quaternion change_;  // the change `turn_` was derived from
    Algebra<Quaternion>::Turn turn_;
};

// A tween of one value through a getter and a setter.
template <class T>
class ValueCore : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};
    // When set, gives the end value from the start value as the tween begins.
    std::function<T(const T& start)> resolveEnd;

    void Release() override {
        TweenCore::Release();
        getter = nullptr;
        setter = nullptr;
        resolveEnd = nullptr;
    }

protected:
    T start_{}, end_{}, change_{};
    // The ends of incremental loop `offsetLoop_` (0: none yet), which every
    // frame of that loop would otherwise derive again from the same values.
    mutable long long offsetLoop_ = 0;
    mutable T offsetStart_{}, offsetEnd_{};
    mutable Mixer<T> mix_;
    mutable Stepper<T> step_;

    void Begin() override {
        if (TargetLost() || !getter) return;
        start_ = getter();
        if (resolveEnd)
            end_ = resolveEnd(start_);
        else
            end_ = relative ? Algebra<T>::Add(start_, endValue) : endValue;
        change_ = Algebra<T>::Change(start_, end_);
        OnBegin();
        offsetLoop_ = 0;
    }
    virtual void OnBegin() {}

    // The value at eased progress `e` of loop `n`.
    virtual T Compute(float e, long long n) const {
        if (loopType == LoopType::Incremental && n > 0) {
            if (n != offsetLoop_) {
                offsetStart_ = step_(start_, change_, n);
                offsetEnd_ = step_(end_, change_, n);
                offsetLoop_ = n;
            }
            return mix_(offsetStart_, offsetEnd_, e);
        }
        return mix_(start_, end_, e);
    }

    void Render(long long n, double within, bool silent) override {
        if (TargetLost() || !setter) return;
        setter(Compute(ease.Apply(CycleProgress(n, within)), n));
        if (!silent && onUpdate) onUpdate();
    }
};

// A timeline of nested tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0.0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
    };

    std::vector<Item> items;  // sorted by start; equal starts keep insertion order
    double joinAt = 0.0;      // where Join places the next tween
    // Playhead on the timeline; negative at the start of a loop, so callbacks
    // at time 0 run when it first moves.
    double position = -1.0;
    bool movingBack = false;

    SequenceCore() { ease.kind = Ease::Linear; }
    bool IsSequence() const override { return true; }
    void Insert(Item item);
    // Whether a nested tween's part is still to come, in this loop or a later one.
    bool StillNeeds(const Item& item) const;
    void Release() override;

protected:
    void ForgetTimeline() override;
    void BeginCycle() override;
    void EnterCycleFromEnd() override;
    void Render(long long cycle, double within, bool silent) override;
    void MovePlayhead(double to, bool silent);
    void MoveStraight(double to, bool silent);
    // The nearest mark (an item's start or end) past `position`, or infinity.
    double NextMarkAfter(double position) const;

private:
    // No mark lies strictly between `markFrom_` and `markNext_`, itself a
    // mark or infinity, so a forward move from anywhere in [markFrom_,
    // markNext_) cuts at `markNext_` or not at all. A looping sequence moves
    // through the same span frame after frame; only a nested tween's new
    // length or place moves its marks. Empty (from > next) when unknown.
    double markFrom_ = 1.0, markNext_ = 0.0;
};

inline bool TweenCore::Dead() const {
    for (const TweenCore* c = this; c; c = c->parent)
        if (c->killed) return true;
    return false;
}

// Whether a tween must die because a target is gone, `lost(core)` telling
// for one core with a target. A sequence forgets nested tweens whose part is
// over instead of dying for them.
template <class Lost>
bool MustDie(TweenCore& core, const Lost& lost) {
    if (core.hasTarget && lost(core)) return true;
    if (!core.IsSequence()) return false;
    auto& sequence = static_cast<SequenceCore&>(core);
    for (auto& item : sequence.items) {
        if (!item.tween || item.tween->killed) continue;
        if (!MustDie(*item.tween, lost)) continue;
        if (sequence.StillNeeds(item)) return true;
        item.tween->killed = true;
    }
    return false;
}

// The way from handles to their tweens and back, for the tween sources only.
struct TweenAccess {
    template <class Self>
    static const std::shared_ptr<TweenCore>& Core(const BasicTween<Self>& handle) {
        return handle.core_;
    }
    static TweenHandle Handle(std::shared_ptr<TweenCore> core) {
        return TweenHandle(std::move(core));
    }
    static Sequence SequenceHandle(std::shared_ptr<TweenCore> core) {
        return Sequence(std::move(core));
    }
    // Registers a new tween with the running engine's tween system.
    static TweenHandle Start(std::shared_ptr<TweenCore> core, float duration, const Object* target);
};

}  // namespace engine::detail
