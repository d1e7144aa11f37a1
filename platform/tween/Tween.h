#pragma once

#include <functional>

#include "platform/Math.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

class Object;
class Transform;

// The functions that start tweens. Each starts a playing tween registered
// with the engine's tween system (it advances in the frame loop after Update
// and timed routines) and returns its handle. A null transform or a missing
// engine gives an empty handle and a log line.
//
// Other parts of the platform add their own shortcuts to this namespace on
// top of the value tweens (a fade of a UI image is a Float tween of its alpha
// with the image as target). Inside the namespace `Color` names the function:
// spell the type engine::Color.
namespace Tween {

// Transforms; the transform is the target.
TweenHandle Move(Transform* transform, Vector3 to, float duration);
TweenHandle MoveX(Transform* transform, float to, float duration);
TweenHandle MoveY(Transform* transform, float to, float duration);
TweenHandle MoveZ(Transform* transform, float to, float duration);
TweenHandle MoveLocal(Transform* transform, Vector3 to, float duration);
TweenHandle MoveLocalX(Transform* transform, float to, float duration);
TweenHandle MoveLocalY(Transform* transform, float to, float duration);
TweenHandle MoveLocalZ(Transform* transform, float to, float duration);
// Moves in world space to `to` while hopping `jumps` times, each hop rising
// `power` units above the straight line.
TweenHandle Jump(Transform* transform, Vector3 to, float power, int jumps, float duration);
TweenHandle Scale(Transform* transform, Vector3 to, float duration);
TweenHandle Scale(Transform* transform, float to, float duration);
TweenHandle ScaleX(Transform* transform, float to, float duration);
TweenHandle ScaleY(Transform* transform, float to, float duration);
TweenHandle ScaleZ(Transform* transform, float to, float duration);
TweenHandle Rotate(Transform* transform, Vector3 eulerDegrees, float duration,
                   RotateMode mode = RotateMode::Shortest);
TweenHandle RotateLocal(Transform* transform, Vector3 eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Shortest);
// Turns the forward axis toward a world point (the direction taken when it begins).
TweenHandle LookAt(Transform* transform, Vector3 worldPoint, float duration,
                   Vector3 up = Vector3::up());
// Kicks the value by `punch` and swings back to rest: `vibrato` swings over
// the duration, each swing back going `elasticity` (0..1) as far past the rest
// value as the swing out went. The first swing reaches the full punch.
TweenHandle PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
TweenHandle PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
// Random jolts of up to `strength` per axis, about `vibrato` per second, each
// turning up to `randomness` degrees away from the reverse of the last;
// shrinking toward the end with `fadeOut`; ends at rest. The jolts are drawn
// from engine::Random when the shake begins.
TweenHandle ShakePosition(Transform* transform, float duration, float strength = 1.0f,
                          int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakeScale(Transform* transform, float duration, float strength = 1.0f,
                       int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true);

// Values through a getter and a setter; `target` (may be null) is the object
// whose death ends the tween. The getter is read once, when the tween begins;
// the setter is never called once the target is destroyed.
TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration, const Object* target = nullptr);
// Rounds to the nearest whole number on the way.
TweenHandle Int(std::function<int()> getter, std::function<void(int)> setter, int to,
                float duration, const Object* target = nullptr);
TweenHandle Vector(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                   float duration, const Object* target = nullptr);
TweenHandle Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                   float duration, const Object* target = nullptr);
TweenHandle Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                  engine::Color to, float duration, const Object* target = nullptr);
TweenHandle Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                  const Object* target = nullptr);
TweenHandle Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                  bool fadeOut = true, const Object* target = nullptr);

// Kills every tween whose target is `target` (for a game object, also its
// transform's), nested ones included: a nested tween stops alone and its
// sequence goes on. With `complete`, each jumps to its end first. Returns how
// many were reached.
int Kill(const Object* target, bool complete = false);
bool IsTweening(const Object* target);

}  // namespace Tween
}  // namespace engine
