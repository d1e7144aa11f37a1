/*
 * Finds walking paths in the x-z plane over polygonal areas with convex obstacles cut out of them.
 * Build cleans the outlines, grows the obstacles by a radius and links corner points that see each
 * other into a graph; the queries read what it stored, so it has to run first. FindPath tries the
 * straight line, then searches the graph, and failing that ends at a reachable point near the
 * goal. The point and segment tests share one small tolerance, so that walking exactly along an
 * edge is allowed.
 */
#include "platform/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace engine::detail {
namespace {

// Tolerance in world units: points this close to an edge count as on it, so
// corners and points sampled onto an obstacle's edge are walkable and
// segments sliding along an edge are not blocked by it.
constexpr double kEps = 1e-5;
constexpr double kInf = std::numeric_limits<double>::infinity();

double Dot(NavPoint a, NavPoint b) {
    return a.x * b.x + a.z * b.z;
}
// Positive when b points counter-clockwise of a, as (1, 0) and (0, 1) give 1. The hull, convexity
// and tangent tests rely on this sign.
double Cross(NavPoint a, NavPoint b) {
    return a.x * b.z - a.z * b.x;
}
double Length(NavPoint a) {
    return std::sqrt(Dot(a, a));
}
double Distance(NavPoint a, NavPoint b) {
    return Length(a - b);
}

// Shoelace formula: positive for counter-clockwise outlines, negative for clockwise ones. The unit
// square from (0, 0) by way of (1, 0) sums to 2 and gives 1.
double SignedArea(const std::vector<NavPoint>& pts) {
    double s = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) s += Cross(pts[i], pts[(i + 1) % pts.size()]);
    return s * 0.5;
}

NavPoint ProjectOnSegment(NavPoint p, NavPoint a, NavPoint b) {
    NavPoint ab = b - a;
    double len2 = Dot(ab, ab);
    // A segment without length would divide by zero. Otherwise the clamp keeps the result between
    // the ends: for p (5, 2) and the segment (0, 0) to (4, 0), t is 1.25, cut to 1, giving (4, 0).
    if (len2 <= 0.0) return a;
    double t = std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0);
    return a + ab * t;
}

// Andrew's monotone chain; counter-clockwise, without collinear points.
std::vector<NavPoint> ConvexHull(std::vector<NavPoint> pts) {
    std::sort(pts.begin(), pts.end(),
              [](NavPoint a, NavPoint b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    if (pts.size() < 3) return pts;
    std::vector<NavPoint> hull(2 * pts.size());
    std::size_t k = 0;
    // The lower chain, left to right. A point is popped unless it makes a clear left turn, which
    // also removes duplicates and points along a straight edge.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], pts[i] - hull[k - 2]) <= 1e-12) --k;
        hull[k++] = pts[i];
    }
    // The upper chain, right to left. The limit t keeps the pops from eating into the finished
    // lower chain.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 1] - hull[k - 2], pts[i - 1] - hull[k - 2]) <= 1e-12) --k;
        hull[k++] = pts[i - 1];
    }
    // The second pass ends on the starting point, so the last entry is a repeat. Points along one
    // line come out as two, which Build treats as a flat obstacle.
    hull.resize(k - 1);
    return hull;
}

// Grows a counter-clockwise convex polygon by r; sharp corners are bevelled
// so they do not reach far out.
std::vector<NavPoint> Grow(const std::vector<NavPoint>& pts, double r) {
    const std::size_t n = pts.size();
    std::vector<NavPoint> out;
    for (std::size_t i = 0; i < n; ++i) {
        NavPoint prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        NavPoint d1 = cur - prev, d2 = next - cur;
        // For a counter-clockwise outline this turns each edge direction outwards: a bottom edge
        // along (1, 0) gets the normal (0, -1). Edges must have a length, or the division fails.
        NavPoint n1 = NavPoint{d1.z, -d1.x} * (1.0 / Length(d1));
        NavPoint n2 = NavPoint{d2.z, -d2.x} * (1.0 / Length(d2));
        // c is 1 plus the cosine of the angle between the normals. Moving the corner by (n1 + n2)
        // * r / c puts it r away from both edges; at a right angle c is 1. That reach is r *
        // sqrt(2 / c), so below 0.5, where it would pass 2r, two points cut the corner off.
        double c = 1.0 + Dot(n1, n2);
        if (r <= 0.0) {
            out.push_back(cur);
        } else if (c < 0.5) {
            out.push_back(cur + n1 * r);
            out.push_back(cur + n2 * r);
        } else {
            out.push_back(cur + (n1 + n2) * (r / c));
        }
    }
    return out;
}

// Intersection of segments ab and cd as parameters along each; false when
// they are parallel or miss.
bool SegmentIntersection(NavPoint a, NavPoint b, NavPoint c, NavPoint d, double* t, double* u) {
    NavPoint r = b - a, s = d - c;
    double denom = Cross(r, s);
    // Parallel segments return before t and u are written, so callers must not read them after a
    // false result.
    if (std::fabs(denom) < 1e-14) return false;
    NavPoint ac = c - a;
    *t = Cross(ac, s) / denom;
    *u = Cross(ac, r) / denom;
    // Turns the world tolerance into a fraction of each segment: at length 10 it is 1e-6. A hit
    // may therefore report t slightly below 0 or above 1.
    const double slackT = kEps / std::max(Length(r), kEps);
    const double slackU = kEps / std::max(Length(s), kEps);
    return *t >= -slackT && *t <= 1.0 + slackT && *u >= -slackU && *u <= 1.0 + slackU;
}

void Bounds(const std::vector<NavPoint>& pts, NavPoint* lo, NavPoint* hi) {
    *lo = {kInf, kInf};
    *hi = {-kInf, -kInf};
    for (NavPoint p : pts) {
        lo->x = std::min(lo->x, p.x);
        lo->z = std::min(lo->z, p.z);
        hi->x = std::max(hi->x, p.x);
        hi->z = std::max(hi->z, p.z);
    }
}

template <class F>
void ForEachEdge(const std::vector<NavPoint>& pts, F&& f) {
    for (std::size_t i = 0; i < pts.size(); ++i) f(pts[i], pts[(i + 1) % pts.size()]);
}

// Whether `p` lies within kEps of the outline's edges.
bool OnOutline(const std::vector<NavPoint>& pts, NavPoint p) {
    bool onEdge = false;
    ForEachEdge(pts, [&](NavPoint a, NavPoint b) {
        onEdge = onEdge || Distance(ProjectOnSegment(p, a, b), p) <= kEps;
    });
    return onEdge;
}

}  // namespace

void NavWorld::Build(const std::vector<NavAreaInput>& areas,
                     const std::vector<std::vector<NavPoint>>& obstacles, double radius) {
    // Everything is cleared first, so a rebuild keeps nothing old and a call without usable areas
    // leaves an empty world. The stages below depend on their order: nodes need the areas and
    // obstacles, and edges need the nodes.
    areas_.clear();
    obstacles_.clear();
    nodes_.clear();
    edges_.clear();
    vertices_.clear();
    boundary_.clear();

    for (const NavAreaInput& in : areas) {
        Area a;
        for (NavPoint p : in.outline)
            if (a.points.empty() || Distance(p, a.points.back()) > kEps) a.points.push_back(p);
        // An outline that repeats its first point at the end would otherwise keep an edge of no
        // length.
        while (a.points.size() > 1 && Distance(a.points.front(), a.points.back()) <= kEps)
            a.points.pop_back();
        double area = SignedArea(a.points);
        if (a.points.size() < 3 || std::fabs(area) < 1e-9) continue;
        // Counter-clockwise order gives the turn test below its meaning: a right turn, with a
        // negative cross product, marks the area as concave.
        if (area < 0.0) std::reverse(a.points.begin(), a.points.end());
        a.convex = true;
        for (std::size_t i = 0; i < a.points.size(); ++i) {
            NavPoint p0 = a.points[i], p1 = a.points[(i + 1) % a.points.size()],
                     p2 = a.points[(i + 2) % a.points.size()];
            if (Cross(p1 - p0, p2 - p1) < -1e-12) a.convex = false;
        }
        a.y = in.y;
        Bounds(a.points, &a.lo, &a.hi);
        areas_.push_back(std::move(a));
    }
    if (areas_.empty()) return;

    for (const auto& raw : obstacles) {
        std::vector<NavPoint> hull = ConvexHull(raw);
        if (hull.size() < 3) {
            // A flat or point obstacle still blocks a sliver around itself.
            std::vector<NavPoint> spread;
            for (NavPoint p : raw)
                for (NavPoint d : {NavPoint{-1e-3, -1e-3}, NavPoint{1e-3, -1e-3},
                                   NavPoint{1e-3, 1e-3}, NavPoint{-1e-3, 1e-3}})
                    spread.push_back(p + d);
            hull = ConvexHull(spread);
            // An obstacle with no points at all ends up here and is dropped.
            if (hull.size() < 3) continue;
        }
        Obstacle o;
        // Growing the obstacles lets all later tests treat the mover as a single point. A negative
        // radius counts as 0.
        o.points = Grow(hull, std::max(radius, 0.0));
        // Each edge becomes a half-plane with an outward normal: a point is inside the obstacle
        // when Dot(n, p) is below the stored offset for all of them.
        ForEachEdge(o.points, [&](NavPoint a, NavPoint b) {
            NavPoint d = b - a;
            double len = Length(d);
            if (len < 1e-12) return;
            NavPoint n{d.z / len, -d.x / len};
            o.planes.push_back({n, Dot(n, a)});
        });
        Bounds(o.points, &o.lo, &o.hi);
        obstacles_.push_back(std::move(o));
    }

    // Nodes: grown obstacle corners and area corners that lie on the
    // walkable region's boundary, plus the crossings of two areas' edges.
    for (std::size_t i = 0; i < obstacles_.size(); ++i)
        for (std::size_t k = 0; k < obstacles_[i].points.size(); ++k)
            if (Walkable(obstacles_[i].points[k]))
                nodes_.push_back(
                    {obstacles_[i].points[k], static_cast<int>(i), static_cast<int>(k)});
    // A corner deep inside another area is not on the edge of the joined region, so no path needs
    // to bend there. A corner lying on the other outline still counts.
    auto strictlyInsideOther = [&](NavPoint p, std::size_t self) {
        for (std::size_t j = 0; j < areas_.size(); ++j) {
            if (j == self || !InArea(areas_[j], p)) continue;
            if (!OnOutline(areas_[j].points, p)) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < areas_.size(); ++i)
        for (NavPoint p : areas_[i].points)
            if (!strictlyInsideOther(p, i) && Walkable(p)) nodes_.push_back({p, -1, 0});
    // Where two overlapping areas cross, the joined region can have an inward corner that belongs
    // to neither outline, and paths must be able to turn there. Obstacle -1 tells Tangent to
    // accept any direction.
    for (std::size_t i = 0; i < areas_.size(); ++i)
        for (std::size_t j = i + 1; j < areas_.size(); ++j)
            ForEachEdge(areas_[i].points, [&](NavPoint a, NavPoint b) {
                ForEachEdge(areas_[j].points, [&](NavPoint c, NavPoint d) {
                    double t, u;
                    if (!SegmentIntersection(a, b, c, d, &t, &u)) return;
                    NavPoint p = a + (b - a) * t;
                    if (Walkable(p)) nodes_.push_back({p, -1, 0});
                });
            });

    edges_.assign(nodes_.size(), {});
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        for (std::size_t j = i + 1; j < nodes_.size(); ++j) {
            NavPoint a = nodes_[i].p, b = nodes_[j].p;
            // Tangent looks at two neighbouring corners, while Visible goes through obstacles and
            // areas, so the cheap test comes first.
            if (!Tangent(static_cast<int>(i), b) || !Tangent(static_cast<int>(j), a)) continue;
            if (!Visible(a, b)) continue;
            double len = Distance(a, b);
            edges_[i].push_back({static_cast<int>(j), len});
            edges_[j].push_back({static_cast<int>(i), len});
        }

    // For Nearest: every corner of the walkable region is a node or a
    // crossing of an obstacle's edge with another edge.
    for (const Node& n : nodes_) vertices_.push_back(n.p);
    for (std::size_t i = 0; i < obstacles_.size(); ++i) {
        ForEachEdge(obstacles_[i].points, [&](NavPoint a, NavPoint b) {
            // Whole edges are stored, including stretches buried in an obstacle or another area.
            // Queries therefore check points taken from them with Walkable.
            boundary_.push_back({a, b});
            auto cross = [&](NavPoint c, NavPoint d) {
                double t, u;
                if (!SegmentIntersection(a, b, c, d, &t, &u)) return;
                NavPoint p = a + (b - a) * t;
                if (Walkable(p)) vertices_.push_back(p);
            };
            // Starting at i + 1 finds the crossings of two obstacles once, not from both sides.
            for (std::size_t j = i + 1; j < obstacles_.size(); ++j)
                ForEachEdge(obstacles_[j].points, cross);
            for (const Area& area : areas_) ForEachEdge(area.points, cross);
        });
    }
    for (const Area& area : areas_)
        ForEachEdge(area.points, [&](NavPoint a, NavPoint b) { boundary_.push_back({a, b}); });
}

bool NavWorld::InArea(const Area& a, NavPoint p) const {
    if (p.x < a.lo.x - kEps || p.x > a.hi.x + kEps || p.z < a.lo.z - kEps || p.z > a.hi.z + kEps)
        return false;
    bool inside = false;
    ForEachEdge(a.points, [&](NavPoint u, NavPoint v) {
        // Counts edges crossed by a ray towards +x; an odd count means inside. The one-sided
        // comparison counts a corner shared by two edges correctly and skips level edges, so v.z -
        // u.z is not zero.
        if ((u.z > p.z) != (v.z > p.z)) {
            double x = u.x + (p.z - u.z) / (v.z - u.z) * (v.x - u.x);
            if (p.x < x) inside = !inside;
        }
    });
    // Most points asked about lie well inside; only one found outside needs
    // the distances to the edges, as a point on an edge counts as in.
    return inside || OnOutline(a.points, p);
}

bool NavWorld::InAnyArea(NavPoint p) const {
    for (const Area& a : areas_)
        if (InArea(a, p)) return true;
    return false;
}

bool NavWorld::Blocked(NavPoint p) const {
    for (const Obstacle& o : obstacles_) {
        // The bounding box rules out most distant obstacles before the planes are tested.
        if (p.x <= o.lo.x || p.x >= o.hi.x || p.z <= o.lo.z || p.z >= o.hi.z) continue;
        bool inside = true;
        // One plane with the point on or beyond it is enough to be outside. Points within kEps
        // inside an edge count as outside too, which keeps the grown corners walkable.
        for (const Plane& pl : o.planes)
            if (Dot(pl.n, p) >= pl.d - kEps) {
                inside = false;
                break;
            }
        if (inside) return true;
    }
    return false;
}

bool NavWorld::Walkable(NavPoint p) const {
    return InAnyArea(p) && !Blocked(p);
}

bool NavWorld::SegmentClear(NavPoint a, NavPoint b) const {
    const NavPoint lo{std::min(a.x, b.x), std::min(a.z, b.z)};
    const NavPoint hi{std::max(a.x, b.x), std::max(a.z, b.z)};
    const NavPoint d = b - a;
    const double len = Length(d);
    for (const Obstacle& o : obstacles_) {
        if (hi.x <= o.lo.x || lo.x >= o.hi.x || hi.z <= o.lo.z || lo.z >= o.hi.z) continue;
        // Clip the segment to the obstacle's interior shrunk by kEps.
        double tEnter = 0.0, tLeave = 1.0;
        bool misses = false;
        for (const Plane& pl : o.planes) {
            // Solves for the t at which the segment meets this plane. For an obstacle spanning x 0
            // to 2 and a segment from x = -1 to 3, the left plane gives -1 / -4 = 0.25 and the
            // right one 3 / 4 = 0.75, leaving kEps aside.
            double num = pl.d - kEps - Dot(pl.n, a);
            double den = Dot(pl.n, d);
            // The segment runs parallel to this plane: it is either outside all the way or not
            // limited by it.
            if (std::fabs(den) < 1e-15) {
                if (num <= 0.0) {
                    misses = true;
                    break;
                }
                continue;
            }
            double t = num / den;
            // A positive den means the segment is heading out through the plane, so t limits the
            // exit; otherwise it limits the entry.
            if (den > 0.0)
                tLeave = std::min(tLeave, t);
            else
                tEnter = std::max(tEnter, t);
            if (tEnter >= tLeave) {
                misses = true;
                break;
            }
        }
        // Brushing a corner gives an overlap of almost nothing and does not block. The minimum
        // length of 1 lets a segment whose ends coincide still be blocked inside an obstacle.
        if (!misses && (tLeave - tEnter) * std::max(len, 1.0) > 1e-9) return false;
    }
    return true;
}

bool NavWorld::SegmentInAreas(NavPoint a, NavPoint b) const {
    // A convex area that holds both ends holds all points between them, which avoids the splitting
    // below.
    for (const Area& area : areas_)
        if (area.convex && InArea(area, a) && InArea(area, b)) return true;
    if (!InAnyArea(a) || !InAnyArea(b)) return false;
    // Split the segment where it crosses any area edge; every piece must lie
    // in some area.
    std::vector<double> cuts{0.0, 1.0};
    for (const Area& area : areas_)
        ForEachEdge(area.points, [&](NavPoint c, NavPoint d) {
            double t, u;
            if (SegmentIntersection(a, b, c, d, &t, &u)) cuts.push_back(std::clamp(t, 0.0, 1.0));
        });
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // Crossings at a shared edge or corner give nearly equal cuts, and the sliver between them
        // is not worth testing.
        if (cuts[i + 1] - cuts[i] < 1e-12) continue;
        // No area edge is crossed between neighbouring cuts, so the midpoint speaks for the whole
        // piece: cuts 0, 0.4, 0.6, 1 test 0.2, 0.5 and 0.8.
        NavPoint mid = a + (b - a) * ((cuts[i] + cuts[i + 1]) * 0.5);
        if (!InAnyArea(mid)) return false;
    }
    return true;
}

bool NavWorld::Visible(NavPoint a, NavPoint b) const {
    return SegmentClear(a, b) && SegmentInAreas(a, b);
}

// A shortest path bends at an obstacle corner only if its line there leaves both neighbouring
// corners on one side. At corner (1, 1) of a unit square, direction (1, -1) gives -1 and -1 and is
// kept, while (1, 1) gives -1 and 1 and is dropped. This thins out the graph.
bool NavWorld::Tangent(int node, NavPoint other) const {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    if (n.obstacle < 0) return true;
    const auto& pts = obstacles_[static_cast<std::size_t>(n.obstacle)].points;
    const std::size_t k = static_cast<std::size_t>(n.corner), count = pts.size();
    NavPoint dir = other - n.p;
    double c1 = Cross(dir, pts[(k + count - 1) % count] - n.p);
    double c2 = Cross(dir, pts[(k + 1) % count] - n.p);
    return c1 * c2 >= -1e-12;
}

bool NavWorld::Nearest(NavPoint p, double maxDistance, NavPoint* out) const {
    // The negated comparison also refuses a distance that is not a number. On a false result `out`
    // is left untouched.
    if (areas_.empty() || !(maxDistance >= 0.0)) return false;
    if (Walkable(p)) {
        *out = p;
        return true;
    }
    std::vector<std::pair<double, NavPoint>> candidates;
    candidates.reserve(boundary_.size() + vertices_.size());
    // The closest point of an edge may be covered by an obstacle. The best spot can then be where
    // two edges cross, which is why vertices_ joins the candidates.
    for (const auto& [a, b] : boundary_) {
        NavPoint q = ProjectOnSegment(p, a, b);
        candidates.push_back({Distance(p, q), q});
    }
    for (NavPoint v : vertices_) candidates.push_back({Distance(p, v), v});
    // A stable sort keeps equally distant candidates in stored order, so ties come out the same
    // way for the same world.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [d, q] : candidates) {
        if (d > maxDistance) break;
        if (Walkable(q)) {
            *out = q;
            return true;
        }
    }
    return false;
}

double NavWorld::HeightAt(NavPoint p) const {
    // The first area holding the point gives its height; the nearest edge
    // counts only when none does, so the edges wait until all were asked.
    for (const Area& a : areas_)
        if (InArea(a, p)) return a.y;
    // Equal distances keep the earlier area, and a world without areas gives 0.
    double best = kInf, y = 0.0;
    for (const Area& a : areas_) {
        ForEachEdge(a.points, [&](NavPoint u, NavPoint v) {
            double d = Distance(ProjectOnSegment(p, u, v), p);
            if (d < best) {
                best = d;
                y = a.y;
            }
        });
    }
    return y;
}

NavWorld::Result NavWorld::FindPath(NavPoint from, NavPoint to,
                                    std::vector<NavPoint>* corners) const {
    // The result runs from `from` to the last point reached, both included; it stays empty when
    // the answer is Invalid.
    corners->clear();
    if (areas_.empty()) return Result::Invalid;
    if (Visible(from, to)) {
        *corners = {from, to};
        return Result::Complete;
    }
    // A* over the graph plus the two ends; start = n, goal = n + 1.
    const int n = static_cast<int>(nodes_.size());
    const int start = n, goal = n + 1;
    // The two ends are linked through local lists instead of being added to nodes_, so a search
    // leaves the built graph unchanged.
    std::vector<std::pair<int, double>> startEdges;
    std::vector<char> seesGoal(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        NavPoint p = nodes_[static_cast<std::size_t>(i)].p;
        if (Tangent(i, from) && Visible(from, p)) startEdges.push_back({i, Distance(from, p)});
        if (Tangent(i, to) && Visible(p, to)) seesGoal[static_cast<std::size_t>(i)] = 1;
    }
    auto pointOf = [&](int id) {
        return id == start ? from : (id == goal ? to : nodes_[static_cast<std::size_t>(id)].p);
    };
    std::vector<double> g(static_cast<std::size_t>(n + 2), kInf);
    std::vector<int> parent(static_cast<std::size_t>(n + 2), -1);
    std::vector<char> closed(static_cast<std::size_t>(n + 2), 0);
    using Item = std::pair<double, int>;  // f, id: ties go to the lower id
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    g[static_cast<std::size_t>(start)] = 0.0;
    open.push({Distance(from, to), start});
    // Remembers the reached point closest to the goal, in case the goal cannot be reached.
    int nearest = start;
    double nearestH = Distance(from, to);
    while (!open.empty()) {
        auto [f, id] = open.top();
        open.pop();
        // A node is queued again whenever a cheaper way to it turns up; the costlier copies
        // surface later and are skipped here.
        if (closed[static_cast<std::size_t>(id)]) continue;
        closed[static_cast<std::size_t>(id)] = 1;
        if (id == goal) break;
        double h = Distance(pointOf(id), to);
        if (h < nearestH) {
            nearestH = h;
            nearest = id;
        }
        auto relax = [&](int next, double len) {
            double cost = g[static_cast<std::size_t>(id)] + len;
            // The small margin stops rounding differences from counting as a shorter way.
            if (cost + 1e-12 < g[static_cast<std::size_t>(next)]) {
                g[static_cast<std::size_t>(next)] = cost;
                parent[static_cast<std::size_t>(next)] = id;
                // The straight distance to the goal never exceeds the remaining length, so the
                // cheapest way to the goal is the one that closes it.
                open.push({cost + Distance(pointOf(next), to), next});
            }
        };
        // The start's id lies past the end of edges_, so it uses its own list. Its direct link to
        // the goal was ruled out by the first Visible test.
        if (id == start) {
            for (auto [next, len] : startEdges) relax(next, len);
            continue;
        }
        for (auto [next, len] : edges_[static_cast<std::size_t>(id)]) relax(next, len);
        if (seesGoal[static_cast<std::size_t>(id)]) relax(goal, Distance(pointOf(id), to));
    }
    auto reconstruct = [&](int last) {
        // Parents lead from the end back to the start, whose parent is -1, hence the reversal.
        for (int id = last; id != -1; id = parent[static_cast<std::size_t>(id)])
            corners->push_back(pointOf(id));
        std::reverse(corners->begin(), corners->end());
    };
    if (closed[static_cast<std::size_t>(goal)]) {
        reconstruct(goal);
        return Result::Complete;
    }
    // Cut off: end at the reachable point nearest the goal. Candidates are
    // the goal's projections on every boundary edge and the region's
    // corners, nearest first; the first one seen from a reached node wins.
    std::vector<std::pair<double, NavPoint>> candidates{{Distance(from, to), from}};
    for (const auto& [a, b] : boundary_) {
        NavPoint q = ProjectOnSegment(to, a, b);
        candidates.push_back({Distance(to, q), q});
    }
    for (NavPoint v : vertices_) candidates.push_back({Distance(to, v), v});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [d, c] : candidates) {
        if (d >= nearestH) break;  // no better than the nearest reached corner
        if (!Walkable(c)) continue;
        int via = -1;
        double best = kInf;
        // The goal was not closed, so the queue ran dry and `closed` marks everything reachable.
        // The range takes in the start, id n, and leaves out the goal.
        for (int id = 0; id < n + 1; ++id) {
            if (!closed[static_cast<std::size_t>(id)]) continue;
            double cost = g[static_cast<std::size_t>(id)] + Distance(pointOf(id), c);
            // Cost is compared first, so the expensive visibility test runs just for points that
            // would improve on the best so far.
            if (cost < best && Visible(pointOf(id), c)) {
                best = cost;
                via = id;
            }
        }
        if (via < 0) continue;
        reconstruct(via);
        // If the chosen point is the reached node itself, adding it would repeat the last corner.
        if (Distance(corners->back(), c) > kEps) corners->push_back(c);
        return Result::Partial;
    }
    // No candidate was closer, so the path ends at the nearest reached node. If that is the start,
    // the path is a single point.
    reconstruct(nearest);
    return Result::Partial;
}

}  // namespace engine::detail
