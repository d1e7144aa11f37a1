#include "platform/nav/NavMeshAgent.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SameBits.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshSystem.h"

namespace engine {
namespace {

// Warp accepts a point this far (ground plane) from the walkable area.
constexpr float kWarpReach = 1.0f;
// A hand move smaller than this on the ground plane is float noise, not a
// move. Height is left out: paths lie on the ground plane, so a bob or a hop
// tweened on a walking agent must not cost a new path every frame.
constexpr float kMoved = 1e-4f;

float FlatDistance(Vector3 a, Vector3 b) {
    return Vector2::Distance({a.x, a.z}, {b.x, b.z});
}

// The largest squared ground distance whose root is not beyond kMoved. The
// root rounds correctly and never falls as its argument grows, so comparing
// the square with this decides as comparing the root with kMoved would, and
// every agent asks every frame.
float MovedSquared() {
    static const float limit = [] {
        float s = kMoved * kMoved;
        while (std::sqrt(s) > kMoved) s = std::nextafter(s, 0.0f);
        while (std::sqrt(std::nextafter(s, INFINITY)) <= kMoved) s = std::nextafter(s, INFINITY);
        return s;
    }();
    return limit;
}

// Whether the agent stands farther than kMoved from `last` on the ground
// plane: FlatDistance(now, last) > kMoved, without the root.
bool MovedFrom(Vector3 now, Vector3 last) {
    const Vector2 d{now.x - last.x, now.z - last.z};
    return d.SqrMagnitude() > MovedSquared();
}

}  // namespace

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      isStopped(other.isStopped),
      updateRotation(other.updateRotation) {}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("SetDestination needs an active and enabled agent; '" + Name() + "' is not");
        return false;
    }
    requested_ = destination_ = target;
    pending_ = true;
    Engine::Current().GetSystem<NavMeshSystem>().WakeAgent(this);
    return true;
}

void NavMeshAgent::ResetPath() {
    pending_ = false;
    hasPath_ = false;
    corners_.clear();
    next_ = 0;
    velocity_ = Vector3{};
    currentSpeed_ = 0.0f;
    remaining_ = 0.0f;
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavMeshHit hit;
    if (!Engine::Current().GetSystem<NavMeshSystem>().SamplePosition(position, kWarpReach, &hit))
        return false;
    ResetPath();
    transform->SetPosition(hit.position);
    lastPosition_ = transform->Position();
    return true;
}

float NavMeshAgent::RemainingDistance() const {
    if (pending_) return Vector3::Distance(transform->Position(), requested_);
    return remaining_;
}

std::vector<Vector3> NavMeshAgent::PathCorners() const {
    std::vector<Vector3> out;
    if (!hasPath_) return out;
    out.push_back(transform->Position());
    for (std::size_t i = next_; i < corners_.size(); ++i) out.push_back(corners_[i]);
    return out;
}

bool NavMeshAgent::IsOnNavMesh() const {
    NavMeshHit hit;
    return Engine::Current().GetSystem<NavMeshSystem>().SamplePosition(transform->Position(), 1e-3f,
                                                                       &hit);
}

void NavMeshAgent::OnEnable() {
    lastPosition_ = transform->Position();
    Engine::Current().GetSystem<NavMeshSystem>().AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    ResetPath();
    if (auto* system = Engine::Current().FindSystem<NavMeshSystem>()) system->RemoveAgent(this);
}

void NavMeshAgent::OnWalkableAreaChanged() {
    if (hasPath_) pending_ = true;
}

void NavMeshAgent::Arrive() {
    hasPath_ = false;
    corners_.clear();
    next_ = 0;
    velocity_ = Vector3{};
    currentSpeed_ = 0.0f;
}

void NavMeshAgent::Plan() {
    pending_ = false;
    const Vector3 here = transform->Position();
    std::vector<Vector3> corners;
    status_ = Engine::Current().GetSystem<NavMeshSystem>().Plan(here, requested_, &corners);
    if (status_ == NavMeshPathStatus::PathInvalid || corners.empty()) {
        Log::Warning("NavMeshAgent '" + Name() + "' found no walkable area to plan a path on");
        ResetPath();
        status_ = NavMeshPathStatus::PathInvalid;
        return;
    }
    destination_ = status_ == NavMeshPathStatus::PathComplete ? corners.back() : requested_;
    // The walk starts where the agent stands, onto the area first when it is off it.
    if (FlatDistance(corners.front(), here) < 1e-4f)
        corners.front() = here;
    else
        corners.insert(corners.begin(), here);
    corners_ = std::move(corners);
    next_ = 1;
    remaining_ = 0.0f;
    legs_.assign(corners_.size(), 0.0f);
    for (std::size_t i = 1; i < corners_.size(); ++i) {
        legs_[i] = Vector3::Distance(corners_[i - 1], corners_[i]);
        remaining_ += legs_[i];
    }
    hasPath_ = true;
    if (remaining_ <= std::max(stoppingDistance, 0.0f) + 1e-6f) {
        if (stoppingDistance <= 0.0f) transform->SetPosition(corners_.back());
        Arrive();
    }
}

// Turns toward `facing`; each part is the same pure function of the same bits
// as the last time when its inputs hold, so it is taken from the memo. Setting
// a rotation the transform already holds is skipped by the transform itself.
void NavMeshAgent::Turn(Vector3 facing, float maxDegrees) {
    TurnMemo& m = turn_;
    if (!m.looked || !SameBits(facing, m.facing)) {
        m.look = Quaternion::LookRotation(facing);
        m.facing = facing;
        m.looked = true;
        m.turned = false;
    }
    const Quaternion from = transform->Rotation();
    if (!m.turned || !SameBits(from, m.from) || !SameBits(maxDegrees, m.maxDegrees)) {
        m.result = Quaternion::RotateTowards(from, m.look, maxDegrees);
        m.from = from;
        m.maxDegrees = maxDegrees;
        m.turned = true;
    }
    transform->SetRotation(m.result);
}

void NavMeshAgent::Step(float dt) {
    if (!IsActiveAndEnabled()) return;
    // An agent without a path or a plan to make stands still: its speed and
    // velocity were cleared as its path ended, and where it stood matters
    // only once it walks again, which starts with a plan from where it is.
    // Most agents idle, so the step leaves their transforms untouched.
    if (!hasPath_ && !pending_) return;
    if (hasPath_ && MovedFrom(transform->Position(), lastPosition_)) pending_ = true;
    if (pending_) Plan();
    if (!hasPath_ || isStopped || dt <= 0.0f) {
        velocity_ = Vector3{};
        if (dt > 0.0f) currentSpeed_ = 0.0f;
        lastPosition_ = transform->Position();
        return;
    }

    const float top = std::max(speed, 0.0f);
    currentSpeed_ =
        acceleration > 0.0f ? Mathf::MoveTowards(currentSpeed_, top, acceleration * dt) : top;
    const float stopAt = std::max(stoppingDistance, 0.0f);
    const float budget = currentSpeed_ * dt;
    const float allowed = std::max(remaining_ - stopAt, 0.0f);
    const bool finishing = budget >= allowed - 1e-5f;
    const Vector3 start = transform->Position();
    Vector3 pos = start;

    if (finishing && stopAt <= 0.0f) {
        pos = corners_.back();  // exactly, with no rounding left over
        next_ = corners_.size();
    } else {
        float travel = std::min(budget, allowed);
        while (travel > 0.0f && next_ < corners_.size()) {
            const Vector3 target = corners_[next_];
            const float d = Vector3::Distance(pos, target);
            if (d <= travel) {
                pos = target;
                travel -= d;
                ++next_;
            } else {
                pos = pos + (target - pos) * (travel / d);
                travel = 0.0f;
            }
        }
    }
    // Summed in the same order as ever; the legs beyond the next corner
    // are as they were measured when the path was planned.
    remaining_ = 0.0f;
    if (next_ < corners_.size()) remaining_ += Vector3::Distance(pos, corners_[next_]);
    for (std::size_t i = next_ + 1; i < corners_.size(); ++i) remaining_ += legs_[i];

    transform->SetPosition(pos);
    velocity_ = (pos - start) / dt;
    Vector3 flat{pos.x - start.x, 0.0f, pos.z - start.z};
    if (updateRotation && angularSpeed > 0.0f && flat.SqrMagnitude() > 1e-12f)
        Turn(flat.Normalized(), angularSpeed * dt);
    if (finishing) Arrive();
    lastPosition_ = transform->Position();
}

}  // namespace engine
