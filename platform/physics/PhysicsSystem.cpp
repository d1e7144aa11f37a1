#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/EngineInternals.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/SameBits.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr int kResolvePasses = 4;
// Overlaps shallower than this are left alone, so a resolved body rests
// exactly on the surface instead of jittering.
constexpr float kPenetrationSlop = 1e-5f;
// How much of a contact normal (squared) must lie along a body's free axes
// for the contact to be resolved; a floor under a body that may not move
// vertically is left alone rather than shoving the body sideways.
constexpr float kMinFreeShare = 0.3f;
constexpr int kMaxGridCells = 1 << 16;
constexpr int kMaxCellsPerItem = 64;

struct Entry {
    Collider* collider;
    Rigidbody* body;  // null for a static collider
    // The collider's own, which holds still until RefreshBody asks again.
    const detail::WorldShape* shape;
    Bounds aabb;
    int layer;
    bool trigger;
    bool dynamic;  // has a non-kinematic body
    // The body's velocity before contacts took any of it away, so callbacks
    // see how hard a body hit.
    Vector3 velocity;
};

// The cell of `n` along one axis holding `v`: the floor of its distance from
// the origin in cells, the first below 0 (or for NaN), the last beyond. From
// 0 on truncating gives the floor, without its cost.
int CellOf(float v, float origin, float cell, int n) {
    const float c = (v - origin) / cell;
    if (!(c >= 0.0f)) return 0;
    return std::min(static_cast<int>(std::min(c, 1e9f)), n - 1);
}

// Cells of a uniform grid over the ground plane (x/z).
struct GridLayout {
    float cell = 1.0f, minX = 0.0f, minZ = 0.0f;
    int nx = 0, nz = 0;

    // Sizes the cells after the members' mean size, doubled until at most
    // `maxCells` cover their extent.
    void Fit(float meanSize, float originX, float originZ, float maxX, float maxZ,
             long long maxCells) {
        cell = std::max(meanSize, 0.5f);
        minX = originX;
        minZ = originZ;
        for (;;) {
            nx = static_cast<int>((maxX - minX) / cell) + 1;
            nz = static_cast<int>((maxZ - minZ) / cell) + 1;
            if (static_cast<long long>(nx) * nz <= maxCells) break;
            cell *= 2.0f;
        }
    }
    void Range(const Bounds& b, int* x0, int* z0, int* x1, int* z1) const {
        Vector3 lo = b.Min(), hi = b.Max();
        *x0 = CellOf(lo.x, minX, cell, nx);
        *x1 = CellOf(hi.x, minX, cell, nx);
        *z0 = CellOf(lo.z, minZ, cell, nz);
        *z1 = CellOf(hi.z, minZ, cell, nz);
    }
};

// Where each collider with a body would sit in the finest layout of a grid
// over the ground plane (cells up to kMaxGridCells), for the pushes of
// Resolve: those meet the bodies as they stood when the pass began, so which
// bodies they meet depends on the cells, and the finest layout is the one the
// resolution is tuned to. Testing each member's kept cells against the
// query's gives the very set such a grid would, without filling one.
class Grid {
public:
    // Holds the entries named by `members`.
    void Build(const std::vector<Entry>& entries, const std::vector<int>& members) {
        fineItems_.clear();
        fine_.nx = fine_.nz = 0;
        if (members.empty()) return;
        float sizeSum = 0.0f;
        float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
        for (int m : members) {
            const Entry& e = entries[static_cast<std::size_t>(m)];
            Vector3 lo = e.aabb.Min(), hi = e.aabb.Max();
            sizeSum += std::max(hi.x - lo.x, hi.z - lo.z);
            minX = std::min(minX, lo.x);
            minZ = std::min(minZ, lo.z);
            maxX = std::max(maxX, hi.x);
            maxZ = std::max(maxZ, hi.z);
        }
        if (!std::isfinite(minX + minZ + maxX + maxZ)) {
            for (int m : members) fineItems_.push_back({m, 0, 0, -1, -1, true});
            return;
        }
        const float meanSize = sizeSum / static_cast<float>(members.size());
        fine_.Fit(meanSize, minX, minZ, maxX, maxZ, kMaxGridCells);
        for (int m : members) {
            FineItem item{m, 0, 0, 0, 0, false};
            fine_.Range(entries[static_cast<std::size_t>(m)].aabb, &item.x0, &item.z0, &item.x1,
                        &item.z1);
            item.big = (item.x1 - item.x0 + 1) * (item.z1 - item.z0 + 1) > kMaxCellsPerItem;
            fineItems_.push_back(item);
        }
    }

    // Calls f(index) once for every member whose cells in the finest layout,
    // as they were at the last Build, meet those of `bounds`.
    template <class F>
    void QueryFine(const Bounds& bounds, F&& f) const {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        if (fine_.nx > 0) fine_.Range(bounds, &x0, &z0, &x1, &z1);
        for (const FineItem& item : fineItems_)
            if (item.big || (std::max(item.x0, x0) <= std::min(item.x1, x1) &&
                             std::max(item.z0, z0) <= std::min(item.z1, z1)))
                f(item.index);
    }

private:
    struct FineItem {
        int index;
        int x0, z0, x1, z1;
        bool big;  // spans too many cells: met by every query
    };

    GridLayout fine_;
    std::vector<FineItem> fineItems_;
};

// The pairs of bodies whose bounds may meet, found by sorting the bounds
// along x and sweeping: a superset of the pairs whose bounds meet, for a
// caller that tests them. Bounds holding NaN meet nothing and are left out.
class BodySweep {
public:
    // `bounds[k]` belongs to the k-th body entry; f(k, l) gets each pair
    // once, with k < l.
    template <class F>
    void Pairs(const std::vector<Bounds>& bounds, F&& f) {
        spans_.clear();
        for (std::size_t k = 0; k < bounds.size(); ++k) {
            const Vector3 lo = bounds[k].Min(), hi = bounds[k].Max();
            if (std::isnan(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) continue;
            spans_.push_back({lo.x, hi.x, static_cast<int>(k)});
        }
        std::sort(spans_.begin(), spans_.end(),
                  [](const Span& x, const Span& y) { return x.lo < y.lo; });
        for (std::size_t p = 0; p < spans_.size(); ++p)
            for (std::size_t q = p + 1; q < spans_.size() && spans_[q].lo <= spans_[p].hi; ++q) {
                const int k = spans_[p].index, l = spans_[q].index;
                if (!bounds[static_cast<std::size_t>(k)].Intersects(
                        bounds[static_cast<std::size_t>(l)]))
                    continue;
                k < l ? f(k, l) : f(l, k);
            }
    }

private:
    struct Span {
        float lo, hi;
        int index;
    };
    std::vector<Span> spans_;  // scratch, kept for its capacity
};

// The static colliders (no body) in a grid kept from step to step: each step
// only those that appeared, went or moved change cells. The layout (cell size
// and extent) is chosen again when a collider lands outside it; one out of
// reach of the cells would still be found, only more slowly.
class StaticGrid {
public:
    // `slotOf` gives the field where a collider keeps its slot.
    using SlotField = int& (*)(Collider*);
    explicit StaticGrid(SlotField slotOf) : slotOf_(slotOf) {}

    // A step's statics are noted one by one between Begin and End, in entry
    // order, while the gathering has each collider at hand.
    void Begin() {
        ++step_;
        relayout_ = false;
        noted_ = 0;
    }
    // Asks for the slot `collider` names, ahead of its Note.
    void Prefetch(Collider* collider) const {
        const int slot = SlotOf(collider);
        if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
        const Slot* at = &slots_[static_cast<std::size_t>(slot)];
        __builtin_prefetch(at);
        __builtin_prefetch(reinterpret_cast<const char*>(at + 1) - 1);
    }
    void Note(std::size_t i, const Entry& e) {
        int& slot = SlotOf(e.collider);
        if (slot < 0 || slot >= static_cast<int>(slots_.size()) ||
            slots_[static_cast<std::size_t>(slot)].collider != e.collider) {
            slot = NewSlot(e.collider);
            slots_[static_cast<std::size_t>(slot)].aabb = e.aabb;
            if (!Insert(slot)) relayout_ = true;
        } else if (!SameBounds(slots_[static_cast<std::size_t>(slot)].aabb, e.aabb)) {
            if (!Move(slot, e.aabb)) relayout_ = true;
        }
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.entry = static_cast<int>(i);
        s.seen = step_;
        ++noted_;
    }
    void End() {
        // Gone from the static set without being removed: it has a body now.
        // Its own field may keep the stale slot, which no longer names it.
        // Each noted static holds a slot of its own, so while as many were
        // noted as slots are held, every one was seen.
        if (noted_ != live_)
            for (std::size_t k = 0; k < slots_.size(); ++k)
                if (slots_[k].collider && slots_[k].seen != step_) Release(static_cast<int>(k));
        if (relayout_) Layout();
    }

    void Forget(Collider* collider) {
        int& slot = SlotOf(collider);
        if (slot >= 0 && slot < static_cast<int>(slots_.size()) &&
            slots_[static_cast<std::size_t>(slot)].collider == collider)
            Release(slot);
        slot = -1;
    }

    // Calls f(entry index) once for every static entry whose cells meet
    // `bounds`; with `touchingOnly`, only for those whose own bounds do.
    template <class F>
    void Query(const Bounds& bounds, F&& f, bool touchingOnly) {
        if (++query_ == 0) {
            for (Slot& s : slots_) s.stamp = 0;
            query_ = 1;
        }
        auto visit = [&](int slot) {
            Slot& s = slots_[static_cast<std::size_t>(slot)];
            if (s.stamp == query_) return;
            s.stamp = query_;
            if (touchingOnly && !bounds.Intersects(s.aabb)) return;
            f(s.entry);
        };
        if (nx_ > 0 && Finite(bounds)) {
            int x0, z0, x1, z1;
            Range(bounds, &x0, &z0, &x1, &z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const std::size_t c = static_cast<std::size_t>(z * nx_ + x);
                    if (Occupied(c)) EachInCell(c, visit);
                }
        } else {
            for (std::size_t c = 0; c < cells_.size(); ++c) EachInCell(c, visit);
        }
        for (int slot : big_) visit(slot);
    }

private:
    struct Slot {
        Collider* collider = nullptr;  // null while free
        Bounds aabb;
        int entry = -1;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // its cells; empty when in big_
        uint32_t seen = 0;
        uint32_t stamp = 0;
    };

    int& SlotOf(Collider* c) const { return slotOf_(c); }
    // Bit for bit, in two wide compares rather than six float ones: bounds
    // apart only in the sign of a zero get their cells looked at again,
    // which changes no query's answer, only the bookkeeping.
    static bool SameBounds(const Bounds& x, const Bounds& y) { return SameBits(x, y); }
    static bool Finite(const Bounds& b) {
        return std::isfinite(b.center.x + b.center.z + b.extents.x + b.extents.z);
    }

    int NewSlot(Collider* collider) {
        int slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        slots_[static_cast<std::size_t>(slot)] = Slot{};
        slots_[static_cast<std::size_t>(slot)].collider = collider;
        ++live_;
        return slot;
    }

    void Release(int slot) {
        Take(slot);
        slots_[static_cast<std::size_t>(slot)].collider = nullptr;
        free_.push_back(slot);
        --live_;
    }

    // Scenery that bobs or turns in place mostly keeps its cells, which then
    // need no change. False as for Insert.
    bool Move(int slot, const Bounds& aabb) {
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        if (s.x1 >= s.x0 && Finite(aabb)) {
            int x0, z0, x1, z1;
            Range(aabb, &x0, &z0, &x1, &z1);
            if (x0 == s.x0 && z0 == s.z0 && x1 == s.x1 && z1 == s.z1) {
                s.aabb = aabb;
                return Inside(aabb);
            }
        }
        Take(slot);
        s.aabb = aabb;
        return Insert(slot);
    }

    // False when the slot lies outside the layout and a new one is due.
    bool Insert(int slot) {
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.x0 = s.z0 = 0;
        s.x1 = s.z1 = -1;
        const bool finite = Finite(s.aabb);
        if (finite && nx_ > 0) {
            int x0, z0, x1, z1;
            Range(s.aabb, &x0, &z0, &x1, &z1);
            if ((x1 - x0 + 1) * (z1 - z0 + 1) <= kMaxCellsPerItem) {
                s.x0 = x0, s.z0 = z0, s.x1 = x1, s.z1 = z1;
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        Push(static_cast<std::size_t>(z * nx_ + x), slot);
                    }
                return Inside(s.aabb);
            }
        }
        big_.push_back(slot);
        return !finite || nx_ > 0;
    }

    void Take(int slot) {
        const Slot& s = slots_[static_cast<std::size_t>(slot)];
        auto drop = [slot](std::vector<int>& list) {
            auto it = std::find(list.begin(), list.end(), slot);
            if (it == list.end()) return;
            *it = list.back();
            list.pop_back();
        };
        if (s.x1 < s.x0) {
            drop(big_);
            return;
        }
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x) Drop(static_cast<std::size_t>(z * nx_ + x), slot);
    }

    // A cell's slots are its first few, then the rest in its overflow list;
    // the lists behave as one: a slot taken out is replaced by the last.
    template <class F>
    void EachInCell(std::size_t c, F&& f) const {
        const Cell& cell = cells_[c];
        const int held = std::min(cell.count, Cell::kHeld);
        for (int k = 0; k < held; ++k) f(cell.slots[k]);
        if (cell.count > Cell::kHeld)
            for (int slot : overflow_[static_cast<std::size_t>(cell.overflow)]) f(slot);
    }
    // One bit per cell, set while it holds a slot: most cells are empty, and
    // a query learns so from a few words instead of a cache line per cell.
    bool Occupied(std::size_t c) const { return (occupied_[c >> 6] >> (c & 63)) & 1u; }

    void Push(std::size_t c, int slot) {
        Cell& cell = cells_[c];
        occupied_[c >> 6] |= uint64_t{1} << (c & 63);
        if (cell.count < Cell::kHeld) {
            cell.slots[cell.count++] = slot;
            return;
        }
        if (cell.overflow < 0) {
            cell.overflow = static_cast<int>(overflow_.size());
            overflow_.emplace_back();
        }
        overflow_[static_cast<std::size_t>(cell.overflow)].push_back(slot);
        ++cell.count;
    }
    void Drop(std::size_t c, int slot) {
        Cell& cell = cells_[c];
        int* found = nullptr;
        const int held = std::min(cell.count, Cell::kHeld);
        for (int k = 0; k < held && !found; ++k)
            if (cell.slots[k] == slot) found = &cell.slots[k];
        std::vector<int>* more = cell.count > Cell::kHeld
                                     ? &overflow_[static_cast<std::size_t>(cell.overflow)]
                                     : nullptr;
        if (!found && more) {
            auto it = std::find(more->begin(), more->end(), slot);
            if (it != more->end()) found = &*it;
        }
        if (!found) return;
        if (more) {
            *found = more->back();
            more->pop_back();
        } else {
            *found = cell.slots[cell.count - 1];
        }
        if (--cell.count == 0) occupied_[c >> 6] &= ~(uint64_t{1} << (c & 63));
    }

    bool Inside(const Bounds& b) const {
        const Vector3 lo = b.Min(), hi = b.Max();
        return lo.x >= minX_ && lo.z >= minZ_ && hi.x <= maxX_ && hi.z <= maxZ_;
    }

    // Sizes the cells after the colliders as they stand, with room to spare
    // around them, and puts every collider in again.
    void Layout() {
        cells_.clear();
        occupied_.clear();
        overflow_.clear();
        big_.clear();
        nx_ = nz_ = 0;
        float sizeSum = 0.0f;
        int count = 0;
        float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
        for (const Slot& s : slots_) {
            if (!s.collider || !Finite(s.aabb)) continue;
            Vector3 lo = s.aabb.Min(), hi = s.aabb.Max();
            sizeSum += std::max(hi.x - lo.x, hi.z - lo.z);
            ++count;
            minX = std::min(minX, lo.x);
            minZ = std::min(minZ, lo.z);
            maxX = std::max(maxX, hi.x);
            maxZ = std::max(maxZ, hi.z);
        }
        if (count > 0) {
            cell_ = std::max(sizeSum / static_cast<float>(count), 0.5f);
            const float marginX = (maxX - minX) * 0.25f + cell_;
            const float marginZ = (maxZ - minZ) * 0.25f + cell_;
            minX_ = minX - marginX;
            minZ_ = minZ - marginZ;
            maxX_ = maxX + marginX;
            maxZ_ = maxZ + marginZ;
            for (;;) {
                nx_ = static_cast<int>((maxX_ - minX_) / cell_) + 1;
                nz_ = static_cast<int>((maxZ_ - minZ_) / cell_) + 1;
                if (static_cast<long long>(nx_) * nz_ <= kMaxGridCells) break;
                cell_ *= 2.0f;
            }
            cells_.resize(static_cast<std::size_t>(nx_ * nz_));
            occupied_.resize((cells_.size() + 63) / 64);
        }
        for (std::size_t k = 0; k < slots_.size(); ++k)
            if (slots_[k].collider) Insert(static_cast<int>(k));
    }

    void Range(const Bounds& b, int* x0, int* z0, int* x1, int* z1) const {
        Vector3 lo = b.Min(), hi = b.Max();
        *x0 = CellOf(lo.x, minX_, cell_, nx_);
        *x1 = CellOf(hi.x, minX_, cell_, nx_);
        *z0 = CellOf(lo.z, minZ_, cell_, nz_);
        *z1 = CellOf(hi.z, minZ_, cell_, nz_);
    }

    SlotField slotOf_;
    std::vector<Slot> slots_;
    std::vector<int> free_;
    // A cell holds its first few slots itself: a query reads them with the
    // cell, without a look at a list elsewhere; most cells hold none or few.
    struct Cell {
        static constexpr int kHeld = 6;
        int count = 0;
        int overflow = -1;  // in overflow_, once more than kHeld came
        int slots[kHeld] = {};
    };
    std::vector<Cell> cells_;
    std::vector<uint64_t> occupied_;  // bit c: cells_[c].count > 0
    std::vector<std::vector<int>> overflow_;
    std::vector<int> big_;  // slots spanning too many cells, or off the grid
    float cell_ = 1.0f, minX_ = 0.0f, minZ_ = 0.0f, maxX_ = 0.0f, maxZ_ = 0.0f;
    int nx_ = 0, nz_ = 0;
    uint32_t step_ = 0;
    uint32_t query_ = 0;
    std::size_t live_ = 0;   // slots naming a collider
    std::size_t noted_ = 0;  // statics noted this step
    bool relayout_ = false;
};

// Static colliders in their kept grid; colliders with a body in a grid of
// their own for the pushes, built whenever they may have moved.
class Broadphase {
public:
    explicit Broadphase(StaticGrid::SlotField slotOf) : statics_(slotOf) {}

    // The step's entries are noted in order between Begin and End.
    void Begin() {
        statics_.Begin();
        bodies_.clear();
    }
    void Note(std::size_t i, const Entry& e) {
        if (e.body)
            bodies_.push_back(static_cast<int>(i));
        else
            statics_.Note(i, e);
    }
    void End() {
        statics_.End();
        bodiesMoved_ = true;
    }
    // Bodies were pushed: their entries' bounds changed.
    void BodiesMoved() { bodiesMoved_ = true; }
    // Brings the bodies' grid up to date with their entries; only the pushes
    // query it, so only they ask.
    void MovedBodies(const std::vector<Entry>& entries) {
        if (!bodiesMoved_) return;
        bodyGrid_.Build(entries, bodies_);
        bodiesMoved_ = false;
    }
    void Forget(Collider* collider) { statics_.Forget(collider); }
    void Prefetch(Collider* collider) const { statics_.Prefetch(collider); }
    // The entries with a body, in order, as of the last Update.
    const std::vector<int>& Bodies() const { return bodies_; }

    // Calls f(index) once for every entry whose cells meet `bounds`, in no
    // particular order; bodies as they stood at the last build, in the finest
    // layout (see Grid).
    template <class F>
    void Query(const Bounds& bounds, F&& f) {
        statics_.Query(bounds, f, false);
        bodyGrid_.QueryFine(bounds, f);
    }
    // A superset of the static entries whose bounds meet `bounds`, for a
    // caller that tests them. Those whose bounds miss are left out: their
    // bounds hold still through a step, so the grid's copy of them decides
    // without a look at the entry.
    template <class F>
    void QueryTouchingStatics(const Bounds& bounds, F&& f) {
        statics_.Query(bounds, f, true);
    }

private:
    StaticGrid statics_;
    std::vector<int> bodies_;
    Grid bodyGrid_;
    bool bodiesMoved_ = false;
};

struct PairKey {
    uint64_t a, b;  // collider orders, a < b
    auto operator<=>(const PairKey&) const = default;
};

// What a pair last looked like, for the callbacks of both sides.
struct ContactInfo {
    Vector3 point;
    Vector3 normal;  // from b toward a
    float separation = 0.0f;
    Vector3 relativeVelocity;  // a's body minus b's
};

// The shapes a pair's contact was last worked out from, in the order they
// were given (the querying body's first), with the result. Contact is a pure
// function of the two shapes, so while both hold bit for bit the result does:
// bodies at rest keep their contacts step after step.
struct ShapeMemo {
    bool valid = false;
    uint64_t firstOrder = 0;
    detail::WorldShape first, second;
    detail::ShapeContact result;

    bool Holds(uint64_t order, const detail::WorldShape& x, const detail::WorldShape& y) const {
        return valid && firstOrder == order && SameShape(first, x) && SameShape(second, y);
    }
    static bool SameShape(const detail::WorldShape& x, const detail::WorldShape& y) {
        return std::memcmp(&x, &y, sizeof(detail::WorldShape)) == 0;
    }
    // Only contacts that cost more to work out than the look-up are kept:
    // two boxes, or a box and a capsule. Spheres are quickly done.
    static bool WorthKeeping(const detail::WorldShape& x, const detail::WorldShape& y) {
        using K = detail::WorldShape::Kind;
        auto capsule = [](const detail::WorldShape& s) {
            return s.kind == K::Rounded && std::memcmp(&s.a, &s.b, sizeof(Vector3)) != 0;
        };
        if (x.kind == K::Box) return y.kind == K::Box || capsule(y);
        return y.kind == K::Box && capsule(x);
    }
};
// Compared byte for byte, so it must hold no padding.
static_assert(sizeof(detail::WorldShape) ==
              sizeof(detail::WorldShape::Kind) + 7 * sizeof(Vector3) + sizeof(float));

struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
    // Which sides have heard the enter, so an exit goes only to them.
    bool enteredA = false, enteredB = false;
    uint64_t generation = 0;
    ContactInfo contact;
    ShapeMemo memo;
};

enum class EventKind { Enter, Stay, Exit };

struct ContactEvent {
    EventKind kind;
    PairKey key;
    uint64_t generation;
    bool trigger;
    Ref<Collider> a, b;
    bool toA, toB;  // exits only
    ContactInfo contact;
};

struct Found {
    PairKey key;
    Collider* a;
    Collider* b;
    bool trigger;
    ContactInfo contact;
    // What the contact was worked out from, for the pair's memo; the shapes
    // are the entries' and hold still until Dispatch. Null when the memo
    // already held them.
    uint64_t firstOrder;
    const detail::WorldShape* first;
    const detail::WorldShape* second;
    detail::ShapeContact result;
};

Vector3 BodyVelocity(const Rigidbody* body) {
    return body ? body->velocity : Vector3{};
}

bool ReportsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && global);
}

bool InMask(const Collider* c, int layerMask) {
    return (LayerMask::Bit(c->gameObject->layer) & layerMask) != 0;
}

}  // namespace

struct PhysicsSystem::Impl {
    // Registered (enabled) colliders and bodies, sorted by order.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    uint64_t nextOrder = 1;
    uint64_t nextGeneration = 1;
    uint64_t step = 0;
    uint32_t layerRows[LayerMask::kLayerCount];

    std::vector<Entry> entries;
    Broadphase broadphase{&PhysicsSystem::BroadphaseSlotOf};
    std::map<PairKey, PairState> contacts;
    std::vector<ContactEvent> queue;
    // Scratch of the step, kept for their capacity.
    std::vector<Found> found;
    std::vector<ContactEvent> exits, enters, stays;
    std::vector<int> candidates;
    std::vector<Bounds> probes;  // of the bodies' entries, in order
    BodySweep bodySweep;
    bool dispatching = false;
    // Who hears one side of a contact; only Dispatch delivers, never nested.
    std::vector<Ref<Component>> targets;

    // Both give the place the item took or left, or -1 for no change.
    template <class T>
    static std::ptrdiff_t InsertByOrder(std::vector<T*>& list, T* item) {
        auto less = [](T* x, T* y) { return OrderOf(x) < OrderOf(y); };
        auto it = std::lower_bound(list.begin(), list.end(), item, less);
        if (it != list.end() && *it == item) return -1;
        const auto at = it - list.begin();
        list.insert(it, item);
        return at;
    }
    template <class T>
    static std::ptrdiff_t EraseByOrder(std::vector<T*>& list, T* item) {
        auto less = [](T* x, T* y) { return OrderOf(x) < OrderOf(y); };
        auto it = std::lower_bound(list.begin(), list.end(), item, less);
        if (it == list.end() || *it != item) return -1;
        const auto at = it - list.begin();
        list.erase(it);
        return at;
    }
    static bool PushBody(Rigidbody* body, Vector3 normal, float depth);

    void GatherEntries();
    static void RefreshBody(std::vector<Entry>& entries, const Rigidbody* body);
    void Resolve(const PhysicsSystem& settings);
    void FindContacts(const PhysicsSystem& settings);
    void Diff();
    void Dispatch();
    void Deliver(const ContactEvent& e);
    void CallSide(Collider* self, Collider* other, EventKind kind, bool trigger,
                  const ContactInfo& contact, bool selfIsA);
};

uint64_t& PhysicsSystem::OrderOf(Collider* collider) {
    return collider->order_;
}
int& PhysicsSystem::BroadphaseSlotOf(Collider* collider) {
    return collider->broadphaseSlot_;
}
bool PhysicsSystem::HearsContacts(const Component* c, bool trigger) {
    return trigger ? c->type_->hasTriggerHooks : c->type_->hasCollisionHooks;
}
// Cleared when first asked in a new step.
std::vector<std::size_t>& PhysicsSystem::StepEntriesOf(Rigidbody* body, uint64_t step) {
    if (body->stepEntriesOf_ != step) {
        body->stepEntries_.clear();
        body->stepEntriesOf_ = step;
    }
    return body->stepEntries_;
}
const std::vector<std::size_t>& PhysicsSystem::StepEntriesOf(const Rigidbody* body) {
    return body->stepEntries_;
}
uint64_t& PhysicsSystem::OrderOf(Rigidbody* body) {
    return body->order_;
}
void PhysicsSystem::Integrate(Rigidbody* body, float dt, Vector3 gravity) {
    body->Integrate(dt, gravity);
}
Vector3 PhysicsSystem::Constrain(const Rigidbody* body, Vector3 v) {
    return body->Constrain(v);
}

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
    std::fill(std::begin(impl_->layerRows), std::end(impl_->layerRows), ~0u);
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::AddCollider(Collider* collider) {
    auto& s = *impl_;
    if (collider->order_ == 0) collider->order_ = s.nextOrder++;
    Impl::InsertByOrder(s.colliders, collider);
}

void PhysicsSystem::RemoveCollider(Collider* collider) {
    auto& s = *impl_;
    Impl::EraseByOrder(s.colliders, collider);
    s.broadphase.Forget(collider);
    const uint64_t order = collider->order_;
    for (auto it = s.contacts.begin(); it != s.contacts.end();) {
        if (it->first.a != order && it->first.b != order) {
            ++it;
            continue;
        }
        const PairState& p = it->second;
        s.queue.push_back({EventKind::Exit, it->first, p.generation, p.trigger, p.a, p.b,
                           p.enteredA, p.enteredB, p.contact});
        it = s.contacts.erase(it);
    }
    s.Dispatch();
}

void PhysicsSystem::AddBody(Rigidbody* body) {
    if (body->order_ == 0) body->order_ = impl_->nextOrder++;
    Impl::InsertByOrder(impl_->bodies, body);
}

void PhysicsSystem::RemoveBody(Rigidbody* body) {
    Impl::EraseByOrder(impl_->bodies, body);
}

void PhysicsSystem::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 ||
        layer2 >= LayerMask::kLayerCount) {
        Log::Error("IgnoreLayerCollision: layers must be 0-31, got " + std::to_string(layer1) +
                   " and " + std::to_string(layer2));
        return;
    }
    auto set = [&](int row, int column) {
        uint32_t bit = 1u << column;
        impl_->layerRows[row] =
            ignore ? (impl_->layerRows[row] & ~bit) : (impl_->layerRows[row] | bit);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool PhysicsSystem::LayersCollide(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 ||
        layer2 >= LayerMask::kLayerCount)
        return false;
    return (impl_->layerRows[layer1] >> layer2) & 1u;
}

void PhysicsSystem::FixedStep() {
    auto& s = *impl_;
    const float dt = Time::fixedDeltaTime;
    // No callbacks run before Dispatch, so the lists hold still until then.
    for (Rigidbody* body : s.bodies) Integrate(body, dt, gravity);
    s.GatherEntries();
    s.Resolve(*this);
    s.FindContacts(*this);
    s.Diff();
    s.entries.clear();
    s.Dispatch();
}

void PhysicsSystem::Impl::GatherEntries() {
    entries.clear();
    entries.reserve(colliders.size());
    ++step;
    broadphase.Begin();
    // The colliders, their transforms and objects lie far apart and are
    // rarely still in the cache from the last step: each is asked for a few
    // steps of the loop ahead, the transform and the grid slot once its
    // collider has come.
    constexpr std::size_t kAhead = 4;
    auto fetch = [](const void* p, std::size_t bytes) {
        const char* at = static_cast<const char*>(p);
        for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
    };
    for (std::size_t n = 0; n < colliders.size(); ++n) {
        if (n + 2 * kAhead < colliders.size()) fetch(colliders[n + 2 * kAhead], 256);
        if (n + kAhead < colliders.size()) {
            Collider* next = colliders[n + kAhead];
            fetch(next->transform, sizeof(Transform));
            fetch(&next->gameObject->layer, sizeof(int));
            broadphase.Prefetch(next);
        }
        Collider* c = colliders[n];
        Rigidbody* body = c->AttachedRigidbody();
        const detail::ShapeAndBounds& shape = c->CurrentShape();
        if (body) StepEntriesOf(body, step).push_back(entries.size());
        entries.push_back({c, body, &shape.shape, shape.aabb, c->gameObject->layer, c->isTrigger,
                           body && !body->isKinematic, BodyVelocity(body)});
        broadphase.Note(entries.size() - 1, entries.back());
    }
    broadphase.End();
}

void PhysicsSystem::Impl::RefreshBody(std::vector<Entry>& entries, const Rigidbody* body) {
    for (std::size_t i : StepEntriesOf(body)) {
        Entry& e = entries[i];
        const detail::ShapeAndBounds& shape = e.collider->CurrentShape();
        e.shape = &shape.shape;
        e.aabb = shape.aabb;
    }
}

// Moves a dynamic body out along `normal` by `depth` within its free axes,
// and takes away the velocity that pointed into the contact.
bool PhysicsSystem::Impl::PushBody(Rigidbody* body, Vector3 normal, float depth) {
    const Vector3 dir = Constrain(body, normal);
    // For a unit normal with some axes masked, dot(dir, normal) = |dir|².
    const float along = Vector3::Dot(dir, normal);
    if (along < kMinFreeShare) return false;
    Transform* t = body->transform;
    t->SetPosition(t->Position() + dir * (depth / along));
    const float into = Vector3::Dot(body->velocity, normal);
    if (into < 0.0f) body->velocity = Constrain(body, body->velocity - normal * into);
    return true;
}

void PhysicsSystem::Impl::Resolve(const PhysicsSystem& settings) {
    // Only entries with a body can be dynamic.
    const std::vector<int>& bodies = broadphase.Bodies();
    bool anyDynamic = false;
    for (int i : bodies) {
        const Entry& e = entries[static_cast<std::size_t>(i)];
        anyDynamic = anyDynamic || (e.dynamic && !e.trigger);
    }
    if (!anyDynamic) return;
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        broadphase.MovedBodies(entries);
        bool moved = false;
        for (int bi : bodies) {
            const std::size_t i = static_cast<std::size_t>(bi);
            if (!entries[i].dynamic || entries[i].trigger) continue;
            candidates.clear();
            broadphase.Query(entries[i].aabb, [&](int j) {
                if (static_cast<std::size_t>(j) != i) candidates.push_back(j);
            });
            // Pushed out in enabling order, whatever the grid's layout.
            std::sort(candidates.begin(), candidates.end());
            for (int j : candidates) {
                Entry& self = entries[i];
                Entry& other = entries[static_cast<std::size_t>(j)];
                if (other.trigger || other.body == self.body ||
                    !settings.LayersCollide(self.layer, other.layer) ||
                    !self.aabb.Intersects(other.aabb))
                    continue;
                detail::ShapeContact c;
                if (!detail::ContactWithin(*self.shape, *other.shape, -kPenetrationSlop, &c) ||
                    c.distance >= -kPenetrationSlop)
                    continue;
                const float depth = -c.distance;
                float share = 1.0f;
                if (other.dynamic) {
                    float inv1 = 1.0f / std::max(self.body->mass, 1e-6f);
                    float inv2 = 1.0f / std::max(other.body->mass, 1e-6f);
                    share = inv1 / (inv1 + inv2);
                }
                Rigidbody* selfBody = self.body;
                Rigidbody* otherBody = other.dynamic ? other.body : nullptr;
                bool pushed = PushBody(selfBody, c.normal, depth * share);
                if (otherBody)
                    pushed = PushBody(otherBody, -c.normal, depth * (1.0f - share)) || pushed;
                if (!pushed) continue;
                moved = true;
                RefreshBody(entries, selfBody);
                if (otherBody) RefreshBody(entries, otherBody);
                broadphase.BodiesMoved();
            }
        }
        if (!moved) break;
    }
}

void PhysicsSystem::Impl::FindContacts(const PhysicsSystem& settings) {
    found.clear();
    const float offset = std::max(settings.contactOffset, 0.0f);
    const std::vector<int>& bodies = broadphase.Bodies();
    probes.clear();
    for (int bi : bodies) {
        Bounds probe = entries[static_cast<std::size_t>(bi)].aabb;
        probe.Expand(offset * 2.0f);
        probes.push_back(probe);
    }
    // The pair of the entries i (with a body; its probe) and j.
    auto consider = [&](std::size_t i, const Bounds& probe, std::size_t j) {
        const Entry& e = entries[i];
        const Entry& o = entries[j];
        if (o.body == e.body) return;
        if (!settings.LayersCollide(e.layer, o.layer)) return;
        const bool trigger = e.trigger || o.trigger;
        if (!trigger && !e.dynamic && !o.dynamic) return;
        const float margin = trigger ? 0.0f : offset;
        if (!probe.Intersects(o.aabb)) return;
        const bool selfFirst = i < j;
        const Entry& a = selfFirst ? e : o;
        const Entry& b = selfFirst ? o : e;
        const PairKey key{OrderOf(a.collider), OrderOf(b.collider)};
        const uint64_t firstOrder = OrderOf(e.collider);
        const detail::WorldShape* first = e.shape;
        const detail::WorldShape* second = o.shape;
        detail::ShapeContact c;
        auto known = ShapeMemo::WorthKeeping(*first, *second) ? contacts.find(key) : contacts.end();
        if (known != contacts.end() && known->second.memo.Holds(firstOrder, *first, *second)) {
            c = known->second.memo.result;
            first = second = nullptr;
        } else if (!detail::ContactWithin(*first, *second, margin, &c)) {
            return;
        }
        if (c.distance > margin) return;
        ContactInfo info{c.point, selfFirst ? c.normal : -c.normal, c.distance,
                         a.velocity - b.velocity};
        found.push_back({key, a.collider, b.collider, trigger, info, firstOrder, first, second, c});
    };
    // Each pair meets the probe of its body, or of its earlier body when it
    // has two, so statics that miss a probe can go first. The pairs are
    // sorted below, so the order they are met in leaves no trace.
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(bodies[k]);
        broadphase.QueryTouchingStatics(
            probes[k], [&](int j) { consider(i, probes[k], static_cast<std::size_t>(j)); });
    }
    bodySweep.Pairs(probes, [&](int k, int l) {
        consider(static_cast<std::size_t>(bodies[static_cast<std::size_t>(k)]),
                 probes[static_cast<std::size_t>(k)],
                 static_cast<std::size_t>(bodies[static_cast<std::size_t>(l)]));
    });
    std::sort(found.begin(), found.end(),
              [](const Found& x, const Found& y) { return x.key < y.key; });
}

void PhysicsSystem::Impl::Diff() {
    exits.clear();
    enters.clear();
    stays.clear();
    auto remember = [](PairState& p, const Found& f) {
        if (!f.first || !ShapeMemo::WorthKeeping(*f.first, *f.second)) return;
        p.memo.valid = true;
        p.memo.firstOrder = f.firstOrder;
        p.memo.first = *f.first;
        p.memo.second = *f.second;
        p.memo.result = f.result;
    };
    auto exitOf = [](const PairKey& key, const PairState& p) {
        return ContactEvent{EventKind::Exit, key,        p.generation, p.trigger, p.a, p.b,
                            p.enteredA,      p.enteredB, p.contact};
    };
    auto begin = [&](const Found& f) {
        PairState p;
        p.a = f.a;
        p.b = f.b;
        p.trigger = f.trigger;
        p.generation = nextGeneration++;
        p.contact = f.contact;
        enters.push_back(
            {EventKind::Enter, f.key, p.generation, f.trigger, p.a, p.b, false, false, f.contact});
        PairState& kept = contacts[f.key];
        const ShapeMemo memo = kept.memo;
        kept = p;
        kept.memo = memo;
        remember(kept, f);
    };
    auto it = contacts.begin();
    std::size_t k = 0;
    while (it != contacts.end() || k < found.size()) {
        if (k == found.size() || (it != contacts.end() && it->first < found[k].key)) {
            exits.push_back(exitOf(it->first, it->second));
            it = contacts.erase(it);
        } else if (it == contacts.end() || found[k].key < it->first) {
            begin(found[k++]);
        } else {
            PairState& p = it->second;
            const Found& f = found[k++];
            ++it;
            if (p.trigger != f.trigger) {
                // isTrigger changed: the old kind of contact ends, the new begins.
                exits.push_back(exitOf(f.key, p));
                begin(f);
            } else {
                p.contact = f.contact;
                remember(p, f);
                stays.push_back({EventKind::Stay, f.key, p.generation, p.trigger, p.a, p.b, false,
                                 false, f.contact});
            }
        }
    }
    for (auto* group : {&exits, &enters, &stays})
        queue.insert(queue.end(), group->begin(), group->end());
}

void PhysicsSystem::Impl::Dispatch() {
    // A callback that ends contacts (by disabling a collider) adds their
    // exits to the queue; the loop already running delivers them next.
    if (dispatching) return;
    dispatching = true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        ContactEvent e = queue[i];
        Deliver(e);
    }
    queue.clear();
    dispatching = false;
}

void PhysicsSystem::Impl::Deliver(const ContactEvent& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    if (e.kind == EventKind::Exit) {
        if (e.toA) CallSide(a, b, e.kind, e.trigger, e.contact, true);
        if (e.toB && e.a && e.b) CallSide(b, a, e.kind, e.trigger, e.contact, false);
        return;
    }
    // Enters and stays go out only while their contact is still the one
    // they were raised for; each side is checked again after the other ran.
    auto live = [&]() -> PairState* {
        auto it = contacts.find(e.key);
        return it != contacts.end() && it->second.generation == e.generation ? &it->second
                                                                             : nullptr;
    };
    PairState* p = live();
    if (!p) return;
    if (e.kind == EventKind::Enter) p->enteredA = true;
    if (p->enteredA) CallSide(a, b, e.kind, e.trigger, e.contact, true);
    p = live();
    if (!p || !e.a || !e.b) return;
    if (e.kind == EventKind::Enter) p->enteredB = true;
    if (p->enteredB) CallSide(b, a, e.kind, e.trigger, e.contact, false);
}

void PhysicsSystem::Impl::CallSide(Collider* self, Collider* other, EventKind kind, bool trigger,
                                   const ContactInfo& contact, bool selfIsA) {
    // The collider's object hears, and so does its body's object when the
    // collider sits on a child of it; components without the callback are
    // left out, as calling them would do nothing.
    targets.clear();
    auto gather = [&](const GameObject* go) {
        for (const auto& c : go->Components())
            if (HearsContacts(c.get(), trigger)) targets.emplace_back(c.get());
    };
    GameObject* go = self->gameObject;
    gather(go);
    Rigidbody* body = self->AttachedRigidbody();
    if (body && body->gameObject != go) gather(body->gameObject);
    if (targets.empty()) return;

    Collision collision;
    if (!trigger) {
        collision.collider = other;
        collision.rigidbody = other->AttachedRigidbody();
        collision.gameObject = other->gameObject;
        collision.transform = other->transform;
        collision.relativeVelocity = selfIsA ? contact.relativeVelocity : -contact.relativeVelocity;
        collision.contacts.push_back({contact.point, selfIsA ? contact.normal : -contact.normal,
                                      contact.separation, self, other});
    }
    Ref<Collider> otherRef(other);
    for (const auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyRequested() ||
            !c->gameObject->ActiveInHierarchy())
            continue;
        if (!otherRef) return;
        switch (kind) {
            case EventKind::Enter:
                trigger ? c->OnTriggerEnter(other) : c->OnCollisionEnter(collision);
                break;
            case EventKind::Stay:
                trigger ? c->OnTriggerStay(other) : c->OnCollisionStay(collision);
                break;
            case EventKind::Exit:
                trigger ? c->OnTriggerExit(other) : c->OnCollisionExit(collision);
                break;
        }
    }
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                  QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> hits;
    const bool withTriggers = ReportsTriggers(triggers, queriesHitTriggers);
    for (Collider* c : impl_->colliders) {
        if (!InMask(c, layerMask) || (c->isTrigger && !withTriggers)) continue;
        RaycastHit hit;
        if (c->Raycast(ray, &hit, maxDistance)) hits.push_back(hit);
    }
    // Stable: equal distances keep the enabling order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance < y.distance;
    });
    return hits;
}

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                            QueryTriggerInteraction triggers) const {
    const bool withTriggers = ReportsTriggers(triggers, queriesHitTriggers);
    bool any = false;
    RaycastHit best;
    for (Collider* c : impl_->colliders) {
        if (!InMask(c, layerMask) || (c->isTrigger && !withTriggers)) continue;
        RaycastHit h;
        if (c->Raycast(ray, &h, maxDistance) && (!any || h.distance < best.distance)) {
            best = h;
            any = true;
        }
    }
    if (any && hit) *hit = best;
    return any;
}

std::vector<Collider*> PhysicsSystem::Overlap(const detail::WorldShape& shape, int layerMask,
                                              QueryTriggerInteraction triggers) const {
    std::vector<Collider*> out;
    const bool withTriggers = ReportsTriggers(triggers, queriesHitTriggers);
    const Bounds bounds = shape.Aabb();
    for (Collider* c : impl_->colliders) {
        if (!InMask(c, layerMask) || (c->isTrigger && !withTriggers)) continue;
        const detail::ShapeAndBounds& other = c->CurrentShape();
        if (!bounds.Intersects(other.aabb)) continue;
        detail::ShapeContact contact;
        if (detail::ContactWithin(shape, other.shape, 0.0f, &contact) && contact.distance <= 0.0f)
            out.push_back(c);
    }
    return out;
}

}  // namespace engine
