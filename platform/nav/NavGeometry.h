#pragma once

// The walkable region on the ground plane and shortest paths through it.
// Internal to the navigation layer; works in doubles on (x, z).

#include <utility>
#include <vector>

namespace engine::detail {

struct NavPoint {
    double x = 0.0, z = 0.0;

    NavPoint operator+(NavPoint o) const { return {x + o.x, z + o.z}; }
    NavPoint operator-(NavPoint o) const { return {x - o.x, z - o.z}; }
    NavPoint operator*(double s) const { return {x * s, z * s}; }
};

struct NavAreaInput {
    std::vector<NavPoint> outline;  // a simple polygon, either winding
    double y = 0.0;                 // its height
};

// The walkable region: the union of the area polygons minus the obstacles'
// footprints grown by the agent radius. Shortest paths bend only at corners
// of that region, so the graph's nodes are the grown obstacles' corners and
// the areas' own corners and crossings; an edge joins two nodes that see each
// other, kept only when it is tangent to the obstacles at both ends (an edge
// that cuts into a corner's own obstacle can never be part of a shortest path).
class NavWorld {
public:
    enum class Result { Complete, Partial, Invalid };

    // `obstacles` are point sets; each blocks its convex hull.
    void Build(const std::vector<NavAreaInput>& areas,
               const std::vector<std::vector<NavPoint>>& obstacles, double radius);

    bool Empty() const { return areas_.empty(); }
    bool Walkable(NavPoint p) const;
    // The nearest walkable point within maxDistance (on the ground plane).
    bool Nearest(NavPoint p, double maxDistance, NavPoint* out) const;
    double HeightAt(NavPoint p) const;
    bool Visible(NavPoint a, NavPoint b) const;
    // Both ends must be walkable. Complete: corners run from `from` to `to`.
    // Partial: `to` cannot be reached; they end at the reachable corner
    // nearest to it.
    Result FindPath(NavPoint from, NavPoint to, std::vector<NavPoint>* corners) const;

private:
    struct Area {
        std::vector<NavPoint> points;  // counter-clockwise
        double y;
        bool convex;
        NavPoint lo, hi;
    };
    struct Plane {
        NavPoint n;  // outward unit normal
        double d;    // inside: dot(n, p) < d
    };
    struct Obstacle {
        std::vector<NavPoint> points;  // counter-clockwise, grown by the radius
        std::vector<Plane> planes;
        NavPoint lo, hi;
    };
    struct Node {
        NavPoint p;
        int obstacle = -1;  // -1 for a corner of the areas
        int corner = 0;
    };

    bool InArea(const Area& a, NavPoint p) const;
    bool InAnyArea(NavPoint p) const;
    bool Blocked(NavPoint p) const;
    bool SegmentInAreas(NavPoint a, NavPoint b) const;
    bool SegmentClear(NavPoint a, NavPoint b) const;
    bool Tangent(int node, NavPoint other) const;

    std::vector<Area> areas_;
    std::vector<Obstacle> obstacles_;
    std::vector<Node> nodes_;
    std::vector<std::vector<std::pair<int, double>>> edges_;
    // Corners of the walkable region and the segments bounding it, for Nearest.
    std::vector<NavPoint> vertices_;
    std::vector<std::pair<NavPoint, NavPoint>> boundary_;
};

}  // namespace engine::detail
