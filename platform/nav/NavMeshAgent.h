#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/nav/NavMesh.h"

namespace engine {

// Walks its object over the walkable area (see NavMesh) toward a destination,
// each frame after Update, by Time::deltaTime: it speeds up by `acceleration`
// to `speed`, follows the shortest path's corners, turns toward where it goes
// by `angularSpeed`, and stops `stoppingDistance` short of the end, exactly
// on the destination when that is 0. The object stands at the area's height
// while it walks. Agents pass through each other and ignore physics.
//
// SetDestination only asks: the path is planned at the agent's next step
// (the same frame when called from Update), and until then PathPending() is
// true and RemainingDistance() is the straight-line distance. A destination
// off the area is replaced by the nearest walkable point; one that cannot be
// reached gives a partial path to the nearest reachable point. Moving the
// object by hand, or a change of the walkable area, makes it plan again.
// Disabling the agent drops its path.
class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;           // units per second
    float acceleration = 8.0f;    // units per second²; 0 or less: full speed at once
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    // Holds the agent where it is, keeping its path.
    bool isStopped = false;
    // Turns the object toward its direction of travel.
    bool updateRotation = true;

    NavMeshAgent() = default;
    // A copy keeps the settings, not the path.
    NavMeshAgent(const NavMeshAgent& other);

    // False (with a warning) when the agent is not active and enabled.
    bool SetDestination(Vector3 target);
    // The destination asked for; once planned, the walkable point chosen for it.
    Vector3 Destination() const { return destination_; }
    void ResetPath();
    // Places the agent at `position` (or the walkable point within 1 unit of
    // it), dropping its path; false, and no move, when there is none.
    bool Warp(Vector3 position);

    // True while walking a path; false once arrived, stopped short by
    // ResetPath, or before the first plan.
    bool HasPath() const { return hasPath_; }
    bool PathPending() const { return pending_; }
    // Along the path to its end. After arriving, what was left (about
    // stoppingDistance); 0 after ResetPath or before any plan.
    float RemainingDistance() const;
    // Units per second over the last step.
    Vector3 Velocity() const { return velocity_; }
    NavMeshPathStatus PathStatus() const { return status_; }
    // The corners still ahead, starting at the agent's position.
    std::vector<Vector3> PathCorners() const;
    bool IsOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    void Step(float dt);
    void Plan();
    void OnWalkableAreaChanged();
    void Arrive();
    void Turn(Vector3 facing, float maxDegrees);

    Vector3 requested_;             // as given to SetDestination
    Vector3 destination_;           // the walkable point chosen for it
    std::vector<Vector3> corners_;  // corners_[next_] is the one being walked to
    std::vector<float> legs_;       // legs_[i]: from corners_[i - 1] to corners_[i]
    std::size_t next_ = 0;
    Vector3 velocity_;
    Vector3 lastPosition_;
    float currentSpeed_ = 0.0f;
    float remaining_ = 0.0f;
    bool hasPath_ = false;
    bool pending_ = false;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;

    // The turn as last derived, with what it was derived from (bit for bit):
    // an agent walking a straight leg faces the same way frame after frame,
    // and once it faces its way the turn gives the rotation it already has.
    struct TurnMemo {
        bool looked = false, turned = false;
        Vector3 facing;  // -> look
        Quaternion look;
        Quaternion from;  // with look and maxDegrees -> result
        float maxDegrees = 0.0f;
        Quaternion result;
    };
    TurnMemo turn_;
};

}  // namespace engine
