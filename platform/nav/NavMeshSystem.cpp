#include "platform/nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/WalkableArea.h"

namespace engine {

struct NavMeshSystem::Impl {
    std::vector<NavMeshAgent*> agents;
    // Beside each agent, whether it may have a step to take. Most agents
    // stand idle, and reading this spares a look at each of them.
    std::vector<unsigned char> busy;
    std::vector<WalkableArea*> areas;
    std::vector<NavMeshObstacle*> obstacles;
    float agentRadius = 0.5f;
    detail::NavWorld world;
    // Everything the region was built from, to notice when any of it moves.
    std::vector<float> builtFrom;
    bool built = false;
    // What the signature was last derived from: each area's and obstacle's
    // transform stamp and own fields. While it holds, so does the signature,
    // and the outlines need not be derived again. Kept apart from the
    // signature, as a stamp may move while the outlines end up the same.
    // Fields compare as numbers (0 equals -0, NaN equals nothing).
    struct Source {
        uint64_t stamp = 0;
        Vector3 center, size;
        std::vector<Vector3> outline;  // areas only
    };
    struct Sources {
        bool read = false;
        float agentRadius = 0.0f;
        std::vector<Source> areas, obstacles;
    };
    Sources sources;
    // While agents step the region holds still, so planning skips the check.
    bool stepping = false;

    std::vector<float> Signature() const;
    bool SourcesHold() const;
    void ReadSources();
    bool Unchanged();
    void Rebuild();
};

namespace {

void Append(std::vector<float>& out, Vector3 v) {
    out.insert(out.end(), {v.x, v.y, v.z});
}

detail::NavPoint Flat(Vector3 v) {
    return {v.x, v.z};
}

}  // namespace

std::vector<float> NavMeshSystem::Impl::Signature() const {
    std::vector<float> s;
    s.push_back(agentRadius);
    s.push_back(static_cast<float>(areas.size()));
    for (const WalkableArea* a : areas) {
        std::vector<Vector3> outline = a->WorldOutline();
        s.push_back(static_cast<float>(outline.size()));
        for (Vector3 p : outline) Append(s, p);
    }
    s.push_back(static_cast<float>(obstacles.size()));
    for (const NavMeshObstacle* o : obstacles)
        for (Vector3 p : o->WorldCorners()) Append(s, p);
    return s;
}

namespace {

bool Equal(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

template <class Part, class Held>
bool PartHolds(const Part* part, const Held& held) {
    return part->transform->WorldStamp() == held.stamp && Equal(part->center, held.center) &&
           Equal(part->size, held.size);
}

}  // namespace

bool NavMeshSystem::Impl::SourcesHold() const {
    if (!sources.read || !(sources.agentRadius == agentRadius) ||
        sources.areas.size() != areas.size() || sources.obstacles.size() != obstacles.size())
        return false;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const WalkableArea* a = areas[i];
        const Source& held = sources.areas[i];
        if (!PartHolds(a, held) || a->outline.size() != held.outline.size()) return false;
        for (std::size_t j = 0; j < held.outline.size(); ++j)
            if (!Equal(a->outline[j], held.outline[j])) return false;
    }
    for (std::size_t i = 0; i < obstacles.size(); ++i)
        if (!PartHolds(obstacles[i], sources.obstacles[i])) return false;
    return true;
}

void NavMeshSystem::Impl::ReadSources() {
    sources.read = true;
    sources.agentRadius = agentRadius;
    sources.areas.resize(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const WalkableArea* a = areas[i];
        sources.areas[i] = {a->transform->WorldStamp(), a->center, a->size, a->outline};
    }
    sources.obstacles.resize(obstacles.size());
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const NavMeshObstacle* o = obstacles[i];
        sources.obstacles[i] = {o->transform->WorldStamp(), o->center, o->size, {}};
    }
}

// Whether the region still stands as built. Checked every frame, so the
// sources are compared where they are read, and only read again when they differ.
bool NavMeshSystem::Impl::Unchanged() {
    if (SourcesHold()) return true;
    ReadSources();
    return Signature() == builtFrom;
}

void NavMeshSystem::Impl::Rebuild() {
    std::vector<detail::NavAreaInput> areaInputs;
    for (const WalkableArea* a : areas) {
        detail::NavAreaInput in;
        double ySum = 0.0;
        std::vector<Vector3> outline = a->WorldOutline();
        for (Vector3 p : outline) {
            in.outline.push_back(Flat(p));
            ySum += p.y;
        }
        in.y = outline.empty() ? 0.0 : ySum / static_cast<double>(outline.size());
        areaInputs.push_back(std::move(in));
    }
    std::vector<std::vector<detail::NavPoint>> obstacleInputs;
    for (const NavMeshObstacle* o : obstacles) {
        std::vector<detail::NavPoint> pts;
        for (Vector3 p : o->WorldCorners()) pts.push_back(Flat(p));
        obstacleInputs.push_back(std::move(pts));
    }
    world.Build(areaInputs, obstacleInputs, agentRadius);
    builtFrom = Signature();
    ReadSources();
    built = true;
}

NavMeshSystem::NavMeshSystem() : impl_(std::make_unique<Impl>()) {}
NavMeshSystem::~NavMeshSystem() = default;

void NavMeshSystem::AddAgent(NavMeshAgent* agent) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), agent) == impl_->agents.end()) {
        impl_->agents.push_back(agent);
        impl_->busy.push_back(1);
    }
}
void NavMeshSystem::RemoveAgent(NavMeshAgent* agent) {
    auto& s = *impl_;
    auto it = std::find(s.agents.begin(), s.agents.end(), agent);
    if (it == s.agents.end()) return;
    s.busy.erase(s.busy.begin() + (it - s.agents.begin()));
    s.agents.erase(it);
}
void NavMeshSystem::WakeAgent(NavMeshAgent* agent) {
    auto& s = *impl_;
    auto it = std::find(s.agents.begin(), s.agents.end(), agent);
    if (it != s.agents.end()) s.busy[static_cast<std::size_t>(it - s.agents.begin())] = 1;
}
void NavMeshSystem::AddArea(WalkableArea* area) {
    if (std::find(impl_->areas.begin(), impl_->areas.end(), area) == impl_->areas.end())
        impl_->areas.push_back(area);
}
void NavMeshSystem::RemoveArea(WalkableArea* area) {
    std::erase(impl_->areas, area);
}
void NavMeshSystem::AddObstacle(NavMeshObstacle* obstacle) {
    if (std::find(impl_->obstacles.begin(), impl_->obstacles.end(), obstacle) ==
        impl_->obstacles.end())
        impl_->obstacles.push_back(obstacle);
}
void NavMeshSystem::RemoveObstacle(NavMeshObstacle* obstacle) {
    std::erase(impl_->obstacles, obstacle);
}

float NavMeshSystem::AgentRadius() const {
    return impl_->agentRadius;
}
void NavMeshSystem::SetAgentRadius(float radius) {
    impl_->agentRadius = std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f;
}

const detail::NavWorld& NavMeshSystem::World() {
    auto& s = *impl_;
    if (!s.built || (!s.stepping && !s.Unchanged())) {
        s.Rebuild();
        // Paths planned on the old shape may now cross an obstacle.
        for (NavMeshAgent* agent : s.agents) agent->OnWalkableAreaChanged();
    }
    return s.world;
}

void NavMeshSystem::Bake() {
    impl_->built = false;
    World();
}

bool NavMeshSystem::SamplePosition(Vector3 point, float maxDistance, NavMeshHit* hit) {
    NavMeshHit result;
    const detail::NavWorld& w = World();
    detail::NavPoint found;
    if (!std::isnan(maxDistance) && w.Nearest(Flat(point), maxDistance, &found)) {
        result.position = {static_cast<float>(found.x), static_cast<float>(w.HeightAt(found)),
                           static_cast<float>(found.z)};
        result.distance = Vector3::Distance(point, result.position);
        result.hit = true;
    }
    if (hit) *hit = result;
    return result.hit;
}

NavMeshPathStatus NavMeshSystem::Plan(Vector3 from, Vector3 to, std::vector<Vector3>* corners) {
    corners->clear();
    const detail::NavWorld& w = World();
    detail::NavPoint start, goal;
    constexpr double kAnywhere = std::numeric_limits<double>::infinity();
    if (!w.Nearest(Flat(from), kAnywhere, &start) || !w.Nearest(Flat(to), kAnywhere, &goal))
        return NavMeshPathStatus::PathInvalid;
    std::vector<detail::NavPoint> pts;
    auto result = w.FindPath(start, goal, &pts);
    if (result == detail::NavWorld::Result::Invalid) return NavMeshPathStatus::PathInvalid;
    for (detail::NavPoint p : pts)
        corners->push_back(
            {static_cast<float>(p.x), static_cast<float>(w.HeightAt(p)), static_cast<float>(p.z)});
    return result == detail::NavWorld::Result::Complete ? NavMeshPathStatus::PathComplete
                                                        : NavMeshPathStatus::PathPartial;
}

void NavMeshSystem::Update() {
    auto& s = *impl_;
    if (s.agents.empty()) return;
    World();
    const float dt = Time::deltaTime;
    // Agents do not call game code while stepping, so the list holds still.
    // An agent turns idle only in its own step or by dropping its path, and
    // busy only when given a destination, which wakes it.
    s.stepping = true;
    for (std::size_t i = 0; i < s.agents.size(); ++i) {
        if (!s.busy[i]) continue;
        NavMeshAgent* agent = s.agents[i];
        agent->Step(dt);
        s.busy[i] = agent->hasPath_ || agent->pending_;
    }
    s.stepping = false;
}

}  // namespace engine
