/*
 * Checks the contact computed between two shapes in two ways. The first suite compares Contact
 * with ContactWithin, which may give up once the shapes are further apart than a limit, and
 * demands a bit-identical result whenever it does not give up. The second swaps the two shapes and
 * expects the same distance with the opposite normal. Distances are signed: positive for a gap,
 * negative for an overlap. Cases are plain tables whose expected values follow from the placement
 * of the shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/Math.h"
#include "platform/physics/Geometry.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::detail::ShapeContact;
using engine::detail::WorldShape;

// Two shapes and a limit a caller drops contacts beyond: whether their
// surfaces lie further apart than it, by construction.
struct LimitCase {
    const char* name;
    WorldShape first, second;
    float limit;
    // Worked out by hand from the placement and checked against the full contact first, so a wrong
    // table entry shows up separately from a wrong early stop.
    bool beyond;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

// The numbers are half extents, so each side is 1 long and two unturned boxes side by side have a
// gap of their centre distance minus 1.
WorldShape UnitBox(Vector3 at, Quaternion turn = Quaternion::identity()) {
    return WorldShape::Box(at, turn, {0.5f, 0.5f, 0.5f});
}

// Compares bits rather than values: 0.0 and -0.0 count as different, and a NaN matches an
// identical NaN. An early-stopping path that rounds differently would therefore fail.
bool SameBits(const ShapeContact& x, const ShapeContact& y) {
    return std::memcmp(&x.distance, &y.distance, sizeof x.distance) == 0 &&
           std::memcmp(&x.normal, &y.normal, sizeof x.normal) == 0 &&
           std::memcmp(&x.point, &y.point, sizeof x.point) == 0;
}

class ShapeContactLimitTest : public ::testing::TestWithParam<LimitCase> {};

// A caller that stops early must still get the very contact it would have
// got in full whenever the shapes may be within its limit.
TEST_P(ShapeContactLimitTest, StopsEarlyOnlyBeyondTheLimitAndOtherwiseGivesTheFullContact) {
    const auto& c = GetParam();
    const ShapeContact full = engine::detail::Contact(c.first, c.second);
    // The comparison is strict, so a distance equal to the limit still counts as within it.
    EXPECT_EQ(full.distance > c.limit, c.beyond) << "distance " << full.distance;
    ShapeContact limited;
    // A marker value no case produces, so any write to the result by a stopped call can be seen.
    limited.distance = 12345.0f;
    // Stopping is allowed but not required beyond the limit. A true result must match the full
    // contact in either case, while false is acceptable only when the shapes really are beyond it.
    if (engine::detail::ContactWithin(c.first, c.second, c.limit, &limited)) {
        EXPECT_TRUE(SameBits(limited, full)) << "distance " << limited.distance;
    } else {
        EXPECT_TRUE(c.beyond) << "stopped although within the limit";
        EXPECT_EQ(limited.distance, 12345.0f) << "a stopped contact leaves its result alone";
    }
}

// Turned by 45 degrees, a unit box reaches about 0.707 from its centre instead of 0.5. In the
// corner-to-face case that gives 1.2 - 0.707 - 0.5, about -0.007: a slight overlap, hence not
// beyond a limit of 0.
const Quaternion kTurnedY = Quaternion::Euler(0.0f, 45.0f, 0.0f);
const Quaternion kTurnedX = Quaternion::Euler(45.0f, 0.0f, 0.0f);

INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapeContactLimitTest,
    ::testing::Values(LimitCase{"boxes_side_by_side_far_apart", UnitBox({0, 0, 0}),
                                UnitBox({3, 0, 0}), 0.01f, true},
                      LimitCase{"boxes_within_the_contact_offset", UnitBox({0, 0, 0}),
                                UnitBox({1.005f, 0, 0}), 0.01f, false},
                      LimitCase{"boxes_just_beyond_the_contact_offset", UnitBox({0, 0, 0}),
                                UnitBox({1.02f, 0, 0}), 0.01f, true},
                      LimitCase{"overlapping_boxes_for_a_push", UnitBox({0, 0, 0}),
                                UnitBox({0.9f, 0, 0}), -1e-5f, false},
                      LimitCase{"touching_boxes_need_no_push", UnitBox({0, 0, 0}),
                                UnitBox({1.2f, 0, 0}), -1e-5f, true},
                      // Their bounds meet, as a step's candidates do, while the boxes do not.
                      LimitCase{"turned_boxes_parted_along_their_edges",
                                UnitBox({0, 0, 0}, kTurnedY), UnitBox({1.2f, 0.0f, 1.2f}, kTurnedX),
                                0.01f, true},
                      LimitCase{"turned_boxes_corner_to_face", UnitBox({0, 0, 0}, kTurnedY),
                                UnitBox({1.2f, 0, 0}), 0.0f, false},
                      LimitCase{"a_ball_beside_a_box", WorldShape::Sphere({2, 0, 0}, 0.5f),
                                UnitBox({0, 0, 0}), 0.01f, true},
                      LimitCase{"a_ball_on_a_box", WorldShape::Sphere({0.9f, 0, 0}, 0.5f),
                                UnitBox({0, 0, 0}), 0.0f, false},
                      LimitCase{"a_box_under_a_capsule", UnitBox({0, 0, 0}),
                                WorldShape::Capsule({0, 1.2f, -1}, {0, 1.2f, 1}, 0.5f), 0.01f,
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two boxes turned every which way, overlapping, touching or apart: the
// contact of one with the other is the contact of the other with the one.
struct TurnedPairCase {
    const char* name;
    // Turns are Euler angles in degrees and secondHalf holds half extents. The first box is a unit
    // box at the origin, so secondAt is also the offset between the centres.
    Vector3 firstTurn, secondAt, secondTurn, secondHalf;
    float distance;  // the expected, where the geometry makes it plain; NaN otherwise
};

void PrintTo(const TurnedPairCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeContactTurnedBoxesTest : public ::testing::TestWithParam<TurnedPairCase> {};

TEST_P(ShapeContactTurnedBoxesTest, MeasureTheSameEitherWayRound) {
    const auto& c = GetParam();
    const WorldShape a = UnitBox({0, 0, 0}, Quaternion::Euler(c.firstTurn));
    const WorldShape b = WorldShape::Box(c.secondAt, Quaternion::Euler(c.secondTurn), c.secondHalf);
    const ShapeContact ab = engine::detail::Contact(a, b);
    const ShapeContact ba = engine::detail::Contact(b, a);
    EXPECT_NEAR(ab.distance, ba.distance, 1e-5f);
    // For unit normals a dot product of -1 means exactly opposite directions, as expected when the
    // roles of the shapes are swapped.
    EXPECT_NEAR(Vector3::Dot(ab.normal, ba.normal), -1.0f, 1e-4f)
        << ab.normal.ToString() << " and " << ba.normal.ToString();
    // NaN compares false with everything, so EXPECT_NEAR would fail on it. Those cases check
    // symmetry only.
    if (!std::isnan(c.distance)) {
        EXPECT_NEAR(ab.distance, c.distance, 1e-4f);
    }
}

// The two known distances come from the x axis alone: 2 - 0.5 - 0.5 = 1 for the separated boxes,
// and 1.2 - 0.5 - 1.0 = -0.3 for the long box pushed in end on.
INSTANTIATE_TEST_SUITE_P(Pairs, ShapeContactTurnedBoxesTest,
                         ::testing::Values(TurnedPairCase{"side_by_side_apart",
                                                          {0, 0, 0},
                                                          {2, 0, 0},
                                                          {0, 0, 0},
                                                          {0.5f, 0.5f, 0.5f},
                                                          1.0f},
                                           TurnedPairCase{"a_long_box_overlapping_end_on",
                                                          {0, 0, 0},
                                                          {1.2f, 0, 0},
                                                          {0, 0, 0},
                                                          {1.0f, 0.25f, 0.25f},
                                                          -0.3f},
                                           TurnedPairCase{"both_turned_apart",
                                                          {10, 20, 30},
                                                          {1.5f, 0.7f, -0.4f},
                                                          {-35, 50, 15},
                                                          {0.6f, 0.3f, 0.45f},
                                                          NAN},
                                           TurnedPairCase{"both_turned_overlapping",
                                                          {10, 20, 30},
                                                          {0.6f, 0.3f, -0.2f},
                                                          {-35, 50, 15},
                                                          {0.6f, 0.3f, 0.45f},
                                                          NAN},
                                           TurnedPairCase{"turned_edge_to_edge",
                                                          {0, 45, 0},
                                                          {1.3f, 0.9f, 0.1f},
                                                          {45, 0, 20},
                                                          {0.5f, 0.5f, 0.5f},
                                                          NAN}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
