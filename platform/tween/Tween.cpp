/*
 * Starts tweens and edits them through their handles. A starter such as Move builds a core from a
 * getter, a setter and an end value; TweenAccess::Start then gives it its duration and target and
 * adds it to the engine's TweenSystem. Handle and system work on the same core, so the setters on
 * the handle reach a tween that is already registered: they fetch it through Live, which gives
 * null for a finished or empty handle, and report the change through Edited. Jump, punch and shake
 * use cores of their own that override how the value is computed.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/AnimationCurve.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenSystem.h"

namespace engine {
namespace {

using detail::TweenCore;
using detail::ValueCore;

// Hops along the straight line, each a parabola `power` high at its middle.
class JumpCore final : public ValueCore<Vector3> {
public:
    float power = 0.0f;
    // Jump passes at least 1; with 0 the path would be a plain straight line.
    int jumps = 1;

protected:
    // The base class supplies the point on the line and the hop is added to y alone, so hops rise
    // along the y axis whatever the direction of travel.
    Vector3 Compute(float e, long long n) const override {
        Vector3 v = ValueCore::Compute(e, n);
        // No hop at or past the ends: the tween lands exactly on the base value, and an ease that
        // overshoots slides along the line there.
        if (e <= 0.0f || e >= 1.0f) return v;
        float u = e * static_cast<float>(jumps);
        float f = u - std::floor(u);
        // f(1 - f) peaks at 1/4, hence the 4. With 2 jumps, e = 0.25 gives u = 0.5 and f = 0.5,
        // the full `power`; e = 0.5 gives u = 1 and f = 0, back on the line between the hops.
        v.y += power * 4.0f * f * (1.0f - f);
        return v;
    }
};

// Swings about the start value; rests there at the end, whatever the ease.
class PunchCore final : public ValueCore<Vector3> {
public:
    Vector3 punch;
    int vibrato = 10;
    // Scales only the swings against the punch: 1 swings back as far as the decay allows, 0 not at
    // all.
    float elasticity = 1.0f;

protected:
    // Sets the end to the start, so the tween has no net change. `start_` must have been read by
    // now.
    void OnBegin() override {
        end_ = start_;
        change_ = Vector3::zero();
    }
    Vector3 Compute(float e, long long /*n*/) const override {
        // At least one swing; a `vibrato` of 0 would divide by zero in the envelope.
        const float n = static_cast<float>(std::max(vibrato, 1));
        // A linear decay, scaled so the first crest reaches the full punch.
        const float envelope = std::min(1.0f, (1.0f - e) / (1.0f - 1.0f / (4.0f * n)));
        // One full sine per swing, so the first crest is at e = 1/(4n). For n = 10 that is 0.025,
        // where the envelope is 0.975 / 0.975 = 1; at e = 0.5 it has fallen to about 0.51, and at
        // e = 1 it is 0.
        float wave = std::sin(2.0f * Mathf::PI * n * e);
        if (wave < 0.0f) wave *= elasticity;
        return start_ + punch * (envelope * wave);
    }
};

// Jolts through random offsets drawn when the shake begins, back to rest at the end.
class ShakeCore final : public ValueCore<Vector3> {
public:
    Vector3 strength;
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;

protected:
    // Draws the whole path of the shake up front, so Compute gives the same offset for the same
    // progress however often it is asked. It needs `duration` and `start_` to be set already.
    void OnBegin() override {
        end_ = start_;
        change_ = Vector3::zero();
        const Vector3 mask{strength.x != 0.0f ? 1.0f : 0.0f, strength.y != 0.0f ? 1.0f : 0.0f,
                           strength.z != 0.0f ? 1.0f : 0.0f};
        // Drops the axes without strength and stretches the rest back to unit length. With
        // strength on x alone, each direction becomes plus or minus x instead of a weak slanted
        // jolt.
        const auto masked = [&mask](Vector3 v) { return Vector3::Scale(v, mask).Normalized(); };
        const auto randomDirection = [&] {
            // The tries are bounded because a strength of zero on all axes can never give a
            // direction; the zero vector then leaves the value at rest.
            for (int attempt = 0; attempt < 4; ++attempt) {
                Vector3 d = masked(Random::OnUnitSphere());
                if (d.SqrMagnitude() > 0.0f) return d;
            }
            return Vector3::zero();
        };
        // `vibrato` counts jolts per second: 10 over 0.5 s makes 5. Very short shakes still get
        // two.
        const int count = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
        // Assigning also throws away the points of an earlier beginning.
        points_.assign(1, Vector3::zero());
        Vector3 previous = randomDirection();
        for (int i = 1; i <= count; ++i) {
            Vector3 dir = previous;
            // The first jolt takes the random direction as it is; each later one starts from the
            // reverse of the one before, which makes the value swing across its rest point.
            if (i > 1) {
                Vector3 back = -previous;
                Vector3 axis = Vector3::Cross(back, Random::OnUnitSphere()).Normalized();
                // The cross product vanishes when the random vector lies along `back`, and there
                // would be no axis to turn about.
                if (axis.SqrMagnitude() == 0.0f)
                    axis = Vector3::Cross(back, Vector3::up()).Normalized();
                float angle = Random::Range(-randomness, randomness);
                dir = masked(Quaternion::AngleAxis(angle, axis) * back);
                // The turn can move the direction wholly onto masked axes, for example a quarter
                // turn when only x has strength. The plain reverse is used then.
                if (dir.SqrMagnitude() == 0.0f) dir = masked(back);
            }
            previous = dir;
            // With 5 jolts the factors are 1, 0.8, 0.6, 0.4 and 0.2. The last jolt is still above
            // zero; the rest point added after the loop closes the path.
            float fade =
                fadeOut ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(count) : 1.0f;
            points_.push_back(Vector3::Scale(dir, strength) * fade);
        }
        points_.push_back(Vector3::zero());
    }
    // Walks the points in straight lines, each stretch taking an equal share of the progress. With
    // 5 jolts there are 7 points and 6 stretches, so e = 0.25 gives u = 1.5: halfway from point 1
    // to point 2.
    Vector3 Compute(float e, long long /*n*/) const override {
        if (points_.size() < 2 || e <= 0.0f || e >= 1.0f) return start_;
        float u = e * static_cast<float>(points_.size() - 1);
        // For e just under 1 the product can round up to the last index; the cap keeps `i + 1`
        // inside the vector.
        std::size_t i = std::min(static_cast<std::size_t>(u), points_.size() - 2);
        float f = u - static_cast<float>(i);
        return start_ + detail::Algebra<Vector3>::Mix(points_[i], points_[i + 1], f);
    }

private:
    std::vector<Vector3> points_;  // offsets, from rest back to rest
};

// Null stands for "no tween" and can be handed straight to Start, which turns it into an empty
// handle.
template <class T>
std::shared_ptr<TweenCore> ValueOf(std::function<T()> getter, std::function<void(T)> setter, T to) {
    if (!getter || !setter) {
        Log::Warning("A value tween needs both a getter and a setter; none was started");
        return nullptr;
    }
    auto core = std::make_shared<ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = to;
    return core;
}

bool Present(const Transform* t) {
    if (t) return true;
    Log::Warning("A tween of a missing transform was ignored");
    return false;
}

using GetVector = Vector3 (Transform::*)() const;
using SetVector = void (Transform::*)(Vector3);

// The accessors are template arguments so that each frame's call inlines them.
template <GetVector get, SetVector set>
std::shared_ptr<TweenCore> VectorOf(Transform* t, Vector3 to) {
    return ValueOf<Vector3>([t] { return (t->*get)(); }, [t](Vector3 v) { (t->*set)(v); }, to);
}

// One axis alone, so tweens of the other axes can run at the same time.
template <GetVector get, SetVector set, float Vector3::*axis>
std::shared_ptr<TweenCore> AxisOf(Transform* t, float to) {
    return ValueOf<float>([t] { return (t->*get)().*axis; },
                          [t](float x) {
                              // The vector is read afresh on each call, not kept from the
                              // beginning, so what others wrote to the other two axes since then
                              // survives.
                              Vector3 v = (t->*get)();
                              v.*axis = x;
                              (t->*set)(v);
                          },
                          to);
}

// Picks what is interpolated, since that decides the path of the turn. `local` selects the local
// or the world rotation for both reading and writing.
std::shared_ptr<TweenCore> RotationOf(Transform* t, Vector3 euler, RotateMode mode, bool local) {
    switch (mode) {
        case RotateMode::Shortest: {
            // A quaternion holds an orientation and no count of turns: 370 degrees about an axis
            // ends up as 10.
            auto core = ValueOf<Quaternion>(
                [t, local] { return local ? t->LocalRotation() : t->Rotation(); },
                [t, local](Quaternion q) { local ? t->SetLocalRotation(q) : t->SetRotation(q); },
                Quaternion::Euler(euler));
            return core;
        }
        case RotateMode::Beyond360:
            // The angles are tweened as plain numbers, so going from 0 to 720 makes two full
            // turns.
            return ValueOf<Vector3>(
                [t, local] { return local ? t->LocalEulerAngles() : t->EulerAngles(); },
                [t, local](Vector3 e) { local ? t->SetLocalEulerAngles(e) : t->SetEulerAngles(e); },
                euler);
        case RotateMode::AddLocal:
        case RotateMode::AddWorld: {
            // The angles grow from zero on top of the rotation read when the tween begins.
            auto base = std::make_shared<Quaternion>();
            const bool world = mode == RotateMode::AddWorld;
            // The getter does more than read: it stores the rotation in `base` and reports zero
            // angles. It has to run before the first setter call, which builds on `base`; the two
            // closures share ownership of it.
            return ValueOf<Vector3>(
                [t, local, base] {
                    *base = local ? t->LocalRotation() : t->Rotation();
                    return Vector3::zero();
                },
                [t, local, world, base](Vector3 e) {
                    Quaternion q = Quaternion::Euler(e);
                    // The turn on the left acts about the outer axes, on the right about the
                    // object's own. When the local rotation is written, the outer axes are those
                    // of the parent.
                    Quaternion r = world ? q * *base : *base * q;
                    local ? t->SetLocalRotation(r) : t->SetRotation(r);
                },
                euler);
        }
    }
    return nullptr;
}

// Passes `core` through, telling the tween system that a tween may now step
// differently, so it does not skip the tweens while game time stands still,
// and, when `leaving`, that it may leave the list outside its own step.
TweenCore* Edited(TweenCore* core, bool leaving = false) {
    // Takes the result of Live directly, so a null here means there is nothing to edit and the
    // system is not told.
    if (!core) return nullptr;
    if (Engine* engine = Engine::TryCurrent())
        if (auto* system = engine->FindSystem<TweenSystem>()) system->NoteChange(leaving);
    return core;
}

// NaN, infinite and negative lengths become 0. SetDelay uses it for delays too.
float SafeDuration(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

// ---- BasicTween ----

template <class Self>
detail::TweenCore* BasicTween<Self>::Live() const {
    // The raw pointer is borrowed from `core_` and is meant for use within the calling method
    // only.
    return core_ && core_->Live() ? core_.get() : nullptr;
}

template <class Self>
Self& BasicTween<Self>::SetEase(Ease ease) {
    if (auto* c = Edited(Live())) {
        c->ease.kind = ease;
        // Drops a curve or function set earlier, so the named ease is the only one left in force.
        c->ease.custom = nullptr;
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetEase(const AnimationCurve& curve) {
    // The closure holds its own copy of the curve, so the caller's object need not outlive the
    // tween.
    if (auto* c = Edited(Live())) c->ease.custom = [curve](float t) { return curve.Evaluate(t); };
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetEase(std::function<float(float)> ease) {
    if (auto* c = Edited(Live())) c->ease.custom = std::move(ease);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetLoops(int loops, LoopType type) {
    if (auto* c = Edited(Live())) {
        // Sequence::Add applies the same rule on joining; checking here too keeps a tween from
        // becoming endless after it has joined.
        if (loops < 0 && c->parent) {
            Log::Warning("A tween inside a sequence cannot loop endlessly; it plays once");
            loops = 1;
        }
        // Any negative count is stored as -1, the single mark for endless.
        c->loops = loops < 0 ? -1 : loops;
        c->loopType = type;
        // Loops change how long the tween takes, which matters to a sequence around it; SetDelay
        // does this for the same reason.
        c->TimingChanged();
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetDelay(float seconds) {
    if (auto* c = Edited(Live())) {
        c->delay = SafeDuration(seconds);
        c->TimingChanged();
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetRelative(bool relative) {
    if (auto* c = Edited(Live())) c->relative = relative;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetIgnoreTimeScale(bool ignore) {
    if (auto* c = Edited(Live())) c->ignoreTimeScale = ignore;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetTarget(const Object* target) {
    if (auto* c = Edited(Live())) {
        c->SetTarget(target);
        // The mark sits on the root because the whole tree is checked for dead targets together;
        // resetting it makes the new target count.
        c->Root().deathsChecked = TweenCore::kNeverChecked;
        if (Engine* engine = Engine::TryCurrent(); engine && target)
            engine->GetSystem<TweenSystem>().NoteTarget(target);
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnUpdate(std::function<void()> callback) {
    // There is one slot per event: a second callback replaces the first, and an empty function
    // removes it. The same holds for OnStepComplete and OnComplete.
    if (auto* c = Edited(Live())) c->onUpdate = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnStepComplete(std::function<void()> callback) {
    if (auto* c = Edited(Live())) c->onStepComplete = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnComplete(std::function<void()> callback) {
    if (auto* c = Edited(Live())) c->onComplete = std::move(callback);
    return Me();
}

template <class Self>
void BasicTween<Self>::Kill(bool complete) {
    // `true` tells the system that the tween may leave its list outside the system's own step.
    // Without `complete` the core is merely flagged and the value stays where it is.
    auto* c = Edited(Live(), true);
    if (!c) return;
    if (complete)
        c->CompleteNow();
    else
        c->killed = true;
}

template <class Self>
void BasicTween<Self>::Complete() {
    // Has the same effect as Kill(true).
    if (auto* c = Edited(Live(), true)) c->CompleteNow();
}

template <class Self>
void BasicTween<Self>::Pause() {
    auto* c = Edited(Live());
    if (!c) return;
    // Only the root's flag counts for a nested tween, as IsPlaying shows, so setting it here would
    // have no meaning.
    if (c->parent) {
        Log::Warning("A tween inside a sequence follows its sequence; pause the sequence instead");
        return;
    }
    c->paused = true;
}

template <class Self>
void BasicTween<Self>::Play() {
    // For a nested tween this does nothing, without the warning that Pause gives.
    if (auto* c = Edited(Live()); c && !c->parent) c->paused = false;
}

template <class Self>
bool BasicTween<Self>::IsActive() const {
    return Live() != nullptr;
}

template <class Self>
bool BasicTween<Self>::IsPlaying() const {
    auto* c = Live();
    // Asks the outermost sequence, so a nested tween counts as playing even before the playhead
    // has reached it.
    return c && !c->Root().paused;
}

template <class Self>
bool BasicTween<Self>::IsComplete() const {
    // Reads the core without going through Live, so the answer is still there after the tween has
    // ended. Duration and Elapsed do the same.
    return core_ && core_->completed;
}

template <class Self>
float BasicTween<Self>::Duration() const {
    return core_ ? static_cast<float>(core_->duration) : 0.0f;
}

template <class Self>
float BasicTween<Self>::Elapsed() const {
    // `time` includes the delay: with a delay of 0.5, a time of 1.5 gives 1 elapsed, and during
    // the delay the result stays 0.
    return core_ ? static_cast<float>(std::max(0.0, core_->time - core_->delay)) : 0.0f;
}

// The member templates are defined in this source file, so a further handle type needs its own
// line here or it will not link.
template class BasicTween<TweenHandle>;
template class BasicTween<Sequence>;

TweenHandle detail::TweenAccess::Start(std::shared_ptr<TweenCore> core, float duration,
                                       const Object* target) {
    if (!core) return {};
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Log::Error("A tween was started without a running engine; it does nothing");
        return {};
    }
    // A sequence's length comes from its contents, so the argument must not overwrite it.
    if (!core->IsSequence()) core->duration = SafeDuration(duration);
    if (target) core->SetTarget(target);
    // `core` is moved into the handle only after the system has been given it; swapping the two
    // would register a null.
    engine->GetSystem<TweenSystem>().Add(core);
    return TweenHandle(std::move(core));
}

// ---- Tween ----

namespace Tween {
namespace {

TweenHandle Start(std::shared_ptr<TweenCore> core, float duration, const Object* target) {
    return detail::TweenAccess::Start(std::move(core), duration, target);
}

}  // namespace

// The accessors keep a raw pointer to the transform. Passing it as the target as well is what ends
// the tween when the transform is destroyed; the other transform starters rely on this too.
TweenHandle Move(Transform* t, Vector3 to, float duration) {
    if (!Present(t)) return {};
    return Start(VectorOf<&Transform::Position, &Transform::SetPosition>(t, to), duration, t);
}

TweenHandle MoveX(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(AxisOf<&Transform::Position, &Transform::SetPosition, &Vector3::x>(t, to),
                 duration, t);
}

TweenHandle MoveY(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(AxisOf<&Transform::Position, &Transform::SetPosition, &Vector3::y>(t, to),
                 duration, t);
}

TweenHandle MoveZ(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(AxisOf<&Transform::Position, &Transform::SetPosition, &Vector3::z>(t, to),
                 duration, t);
}

TweenHandle MoveLocal(Transform* t, Vector3 to, float duration) {
    if (!Present(t)) return {};
    return Start(VectorOf<&Transform::LocalPosition, &Transform::SetLocalPosition>(t, to), duration,
                 t);
}

TweenHandle MoveLocalX(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(
        AxisOf<&Transform::LocalPosition, &Transform::SetLocalPosition, &Vector3::x>(t, to),
        duration, t);
}

TweenHandle MoveLocalY(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(
        AxisOf<&Transform::LocalPosition, &Transform::SetLocalPosition, &Vector3::y>(t, to),
        duration, t);
}

TweenHandle MoveLocalZ(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(
        AxisOf<&Transform::LocalPosition, &Transform::SetLocalPosition, &Vector3::z>(t, to),
        duration, t);
}

TweenHandle Jump(Transform* t, Vector3 to, float power, int jumps, float duration) {
    if (!Present(t)) return {};
    // Filled in by hand because VectorOf makes a plain ValueCore, which has no hops.
    auto core = std::make_shared<JumpCore>();
    core->getter = [t] { return t->Position(); };
    core->setter = [t](Vector3 v) { t->SetPosition(v); };
    core->endValue = to;
    core->power = power;
    core->jumps = std::max(jumps, 1);
    return Start(std::move(core), duration, t);
}

TweenHandle Scale(Transform* t, Vector3 to, float duration) {
    if (!Present(t)) return {};
    return Start(VectorOf<&Transform::LocalScale, &Transform::SetLocalScale>(t, to), duration, t);
}

TweenHandle Scale(Transform* t, float to, float duration) {
    return Scale(t, Vector3{to, to, to}, duration);
}

TweenHandle ScaleX(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(AxisOf<&Transform::LocalScale, &Transform::SetLocalScale, &Vector3::x>(t, to),
                 duration, t);
}

TweenHandle ScaleY(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(AxisOf<&Transform::LocalScale, &Transform::SetLocalScale, &Vector3::y>(t, to),
                 duration, t);
}

TweenHandle ScaleZ(Transform* t, float to, float duration) {
    if (!Present(t)) return {};
    return Start(AxisOf<&Transform::LocalScale, &Transform::SetLocalScale, &Vector3::z>(t, to),
                 duration, t);
}

// `mode` chooses the kind of turn; the `false` makes it act on the world rotation, where
// RotateLocal passes `true`.
TweenHandle Rotate(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode) {
    if (!Present(t)) return {};
    return Start(RotationOf(t, eulerDegrees, mode, false), duration, t);
}

TweenHandle RotateLocal(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode) {
    if (!Present(t)) return {};
    return Start(RotationOf(t, eulerDegrees, mode, true), duration, t);
}

TweenHandle LookAt(Transform* t, Vector3 worldPoint, float duration, Vector3 up) {
    if (!Present(t)) return {};
    auto core = std::make_shared<ValueCore<Quaternion>>();
    core->getter = [t] { return t->Rotation(); };
    core->setter = [t](Quaternion q) { t->SetRotation(q); };
    // The end cannot be fixed now, since the transform may move before the tween begins, for
    // instance while it waits in a sequence.
    core->resolveEnd = [t, worldPoint, up](const Quaternion& start) {
        Vector3 dir = worldPoint - t->Position();
        // Closer than about 0.00001 units there is no usable direction; the end is then the start,
        // and the tween runs without turning.
        return dir.SqrMagnitude() < 1e-10f ? start : Quaternion::LookRotation(dir, up);
    };
    return Start(std::move(core), duration, t);
}

TweenHandle PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato,
                          float elasticity) {
    if (!Present(t)) return {};
    // Uses the local position, so the swing rides along with a moving parent.
    return Punch([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                 punch, duration, vibrato, elasticity, t);
}

TweenHandle PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!Present(t)) return {};
    return Punch([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch,
                 duration, vibrato, elasticity, t);
}

TweenHandle ShakePosition(Transform* t, float duration, float strength, int vibrato,
                          float randomness, bool fadeOut) {
    // Spreads the strength over all three axes and leaves the null check to the overload it calls.
    return ShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness,
                         fadeOut);
}

TweenHandle ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato,
                          float randomness, bool fadeOut) {
    if (!Present(t)) return {};
    return Shake([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                 duration, strength, vibrato, randomness, fadeOut, t);
}

TweenHandle ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
    return ShakeScale(t, duration, Vector3{strength, strength, strength}, vibrato, randomness,
                      fadeOut);
}

TweenHandle ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato,
                       float randomness, bool fadeOut) {
    if (!Present(t)) return {};
    return Shake([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, duration,
                 strength, vibrato, randomness, fadeOut, t);
}

TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration, const Object* target) {
    return Start(ValueOf<float>(std::move(getter), std::move(setter), to), duration, target);
}

TweenHandle Int(std::function<int()> getter, std::function<void(int)> setter, int to,
                float duration, const Object* target) {
    return Start(ValueOf<int>(std::move(getter), std::move(setter), to), duration, target);
}

TweenHandle Vector(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                   float duration, const Object* target) {
    return Start(ValueOf<Vector2>(std::move(getter), std::move(setter), to), duration, target);
}

TweenHandle Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                   float duration, const Object* target) {
    return Start(ValueOf<Vector3>(std::move(getter), std::move(setter), to), duration, target);
}

TweenHandle Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                  engine::Color to, float duration, const Object* target) {
    return Start(ValueOf<engine::Color>(std::move(getter), std::move(setter), to), duration,
                 target);
}

TweenHandle Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  Vector3 punch, float duration, int vibrato, float elasticity,
                  const Object* target) {
    // ValueOf makes this check for plain values; punches and shakes build their own cores and so
    // repeat it.
    if (!getter || !setter) {
        Log::Warning("A punch needs both a getter and a setter; none was started");
        return {};
    }
    auto core = std::make_shared<PunchCore>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->punch = punch;
    core->vibrato = vibrato;
    // Beyond 1 the swing back would go further than the swing out. `vibrato` is passed on as
    // given, since PunchCore raises it to 1 itself.
    core->elasticity = Mathf::Clamp01(elasticity);
    return Start(std::move(core), duration, target);
}

TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                  const Object* target) {
    if (!getter || !setter) {
        Log::Warning("A shake needs both a getter and a setter; none was started");
        return {};
    }
    auto core = std::make_shared<ShakeCore>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->strength = strength;
    core->vibrato = vibrato;
    // The angle is drawn from minus to plus this value, so 180 already covers a full circle and 0
    // makes each jolt the exact reverse of the last.
    core->randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    core->fadeOut = fadeOut;
    return Start(std::move(core), duration, target);
}

int Kill(const Object* target, bool complete) {
    Engine* engine = Engine::TryCurrent();
    TweenSystem* system = engine ? engine->FindSystem<TweenSystem>() : nullptr;
    // With no engine or no tween system there is nothing to kill, and the count is 0; IsTweening
    // answers false in the same case.
    return system ? system->KillTweensOf(target, complete) : 0;
}

bool IsTweening(const Object* target) {
    Engine* engine = Engine::TryCurrent();
    TweenSystem* system = engine ? engine->FindSystem<TweenSystem>() : nullptr;
    return system && system->IsTweening(target);
}

}  // namespace Tween
}  // namespace engine
