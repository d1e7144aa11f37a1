/*
 * Compares two equal hierarchies bit for bit to show that setting a transform's world angles
 * repeatedly ends in the same rotation as setting them once. One rig is turned twice, both then go
 * through the same disturbance, and both are turned to the same final angles. A disturbance is
 * passed in as a function, so each case needs only a table row. Local and world rotations are both
 * compared, so a turn that was wrongly skipped shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;

// A sign under a holder under a root, as the order bubble hangs on its customer.
struct Rig {
    // The order of these members matters: they are initialised as declared, and each child needs
    // its parent's transform to exist.
    GameObject* root;
    GameObject* holder;
    GameObject* sign;

    explicit Rig(const std::string& name)
        : root(GameObject::Create(name + "Root")),
          holder(GameObject::Create(name + "Holder", root->transform)),
          sign(GameObject::Create(name + "Sign", holder->transform)) {
        // The root's 40 degree turn makes the sign's local rotation differ from its world
        // rotation, so the conversion between the two is really put to work.
        root->transform->SetEulerAngles({0.0f, 40.0f, 0.0f});
        holder->transform->SetLocalPosition({0.0f, 2.0f, 0.0f});
    }
};

struct TiltCase {
    const char* name;
    // What happens to the rig between two turns.
    std::function<void(Rig&)> between;
    // World y and z angles of the final turn; x stays at 30 in all turns.
    float y2;
    float z2;
};

void PrintTo(const TiltCase& c, std::ostream* os) {
    *os << c.name;
}

bool SameBits(Quaternion a, Quaternion b) {
    // Stricter than comparing with ==, which takes 0.0 and -0.0 as equal although their bits
    // differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SignTiltTest : public ::testing::TestWithParam<TiltCase> {
protected:
    // Created with the fixture, so an engine exists before the test body builds its rigs and lasts
    // until they are no longer used.
    engine::Engine engine;
};

// The order bubble and the VIP sign holder are tilted to {30, y, z} every
// frame; the transform skips a turn that would write the bits it already
// holds. Whatever happened since the last turn, the sign ends as a twin that
// went through the same events and was turned only once.
TEST_P(SignTiltTest, MatchesTurningOnce) {
    const TiltCase& c = GetParam();
    Rig tilted("tilted");
    Rig twin("twin");
    constexpr float y1 = 0.25f;
    constexpr float z1 = -0.5f;
    tilted.sign->transform->SetEulerAngles({30.0f, y1, z1});
    // The repeated call is the one that may be skipped. The fresh rig below gets the same angles
    // once and has to hold the same bits.
    tilted.sign->transform->SetEulerAngles({30.0f, y1, z1});
    Rig fresh("fresh");
    fresh.sign->transform->SetEulerAngles({30.0f, y1, z1});
    ASSERT_TRUE(
        SameBits(tilted.sign->transform->LocalRotation(), fresh.sign->transform->LocalRotation()));

    c.between(tilted);
    c.between(twin);
    tilted.sign->transform->SetEulerAngles({30.0f, c.y2, c.z2});
    // This is the twin's first turn, so its result cannot depend on anything kept from an earlier
    // one.
    twin.sign->transform->SetEulerAngles({30.0f, c.y2, c.z2});
    EXPECT_TRUE(
        SameBits(tilted.sign->transform->LocalRotation(), twin.sign->transform->LocalRotation()));
    EXPECT_TRUE(SameBits(tilted.sign->transform->Rotation(), twin.sign->transform->Rotation()));
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, SignTiltTest,
    ::testing::Values(TiltCase{"Nothing", [](Rig&) {}, 0.25f, -0.5f},
                      TiltCase{"NewAngles", [](Rig&) {}, 0.75f, -0.5f},
                      TiltCase{"ZeroTurnsToMinusZero", [](Rig&) {}, 0.25f, -0.0f},
                      TiltCase{"SignTurnedByOthers",
                               [](Rig& r) {
                                   // The requested angles equal those of the last turn, but the
                                   // rotation held is now another one. Skipping merely because the
                                   // request is unchanged would leave the sign at 90 degrees.
                                   r.sign->transform->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
                               },
                               0.25f, -0.5f},
                      TiltCase{"HolderTurned",
                               [](Rig& r) {
                                   // The sign itself is not touched, yet its parent now faces
                                   // another way, so the same world angles need a new local
                                   // rotation.
                                   r.holder->transform->SetLocalEulerAngles({0.0f, 15.0f, 0.0f});
                               },
                               0.25f, -0.5f},
                      TiltCase{"RootTurned",
                               [](Rig& r) {
                                   // The same effect from two levels up: the root goes from 40 to
                                   // -70 degrees, so a check of the direct parent's local rotation
                                   // alone would miss it.
                                   r.root->transform->SetEulerAngles({0.0f, -70.0f, 0.0f});
                               },
                               0.25f, -0.5f},
                      TiltCase{"SignScaledAndMoved",
                               [](Rig& r) {
                                   r.sign->transform->SetLocalScale({0.6f, 0.6f, 0.6f});
                                   // Scale and position take no part in the rotation, so this
                                   // change must leave the result as it was.
                                   r.sign->transform->SetLocalPosition({0.0f, 0.3f, 0.0f});
                               },
                               0.25f, -0.5f},
                      TiltCase{"SignUnparented",
                               [](Rig& r) { r.sign->transform->SetParent(nullptr); }, 0.25f, -0.5f},
                      TiltCase{"RootMovedOnly",
                               [](Rig& r) {
                                   r.root->transform->SetPosition({3.0f, 0.0f, 1.0f});
                               },
                               0.25f, -0.5f},
                      TiltCase{"SignMovedToAnotherParent",
                               [](Rig& r) { r.sign->transform->SetParent(r.root->transform); },
                               0.25f, -0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
