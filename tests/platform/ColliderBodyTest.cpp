/*
 * Checks which rigidbody a collider reports after bodies or parents change around it. The rule
 * tested is that the nearest enabled body on an active object counts, from the collider's own
 * object upwards, and that there may be none. Each row supplies an optional setup and a change;
 * the shared test builds the tree, runs the setup, asks once so that an answer is kept, applies
 * the change and compares the next answers with the body the change returned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::Engine;
using engine::GameObject;
using engine::Rigidbody;

// A collider two levels below a root, with a spare object beside the tree.
struct Tree {
    GameObject* root;
    GameObject* mid;
    GameObject* leaf;
    GameObject* other;
    BoxCollider* collider;
};

// A null "before" means no setup; "change" must be set, because the test calls it without
// checking.
struct BodyCase {
    std::string name;
    // Arranges the tree before the body is first asked for.
    std::function<void(Tree&)> before;
    // Changes it; returns the body the collider must then report (or null).
    std::function<Rigidbody*(Tree&, Engine&)> change;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the row's name.
std::ostream& operator<<(std::ostream& os, const BodyCase& c) {
    return os << c.name;
}

class ColliderBodyTest : public ::testing::TestWithParam<BodyCase> {
protected:
    Engine engine;
};

// The body is kept between asks, so every change that can alter the walk up
// the parents must show at the next ask, without a physics step between.
TEST_P(ColliderBodyTest, TheBodyFollowsEveryChangeOnTheWayUp) {
    Tree t;
    t.root = GameObject::Create("root");
    t.mid = GameObject::Create("mid", t.root->transform);
    t.leaf = GameObject::Create("leaf", t.mid->transform);
    t.other = GameObject::Create("other");
    t.collider = t.leaf->AddComponent<BoxCollider>();
    engine.Step(1.0f / 60.0f);
    // An empty std::function tests false, which skips the setup. The ask after it matters although
    // its result is dropped: it makes the collider keep an answer, so the change has something
    // stale to replace.
    if (GetParam().before) GetParam().before(t);
    (void)t.collider->AttachedRigidbody();
    // The expected body comes out of the change itself, since some rows only create it there.
    Rigidbody* expected = GetParam().change(t, engine);
    EXPECT_EQ(t.collider->AttachedRigidbody(), expected);
    // Asked twice, the kept answer stays the walked one.
    EXPECT_EQ(t.collider->AttachedRigidbody(), expected);
}

// In rows with a null setup the first answer is "no body", so a kept null has to be replaced just
// like a kept pointer. The names must be unique and alphanumeric, as they end up in the test
// names.
INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderBodyTest,
    ::testing::Values(
        BodyCase{"BodyAddedOnTheRoot", nullptr,
                 [](Tree& t, Engine&) { return t.root->AddComponent<Rigidbody>(); }},
        BodyCase{"BodyAddedOnTheColliderItself", [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) { return t.leaf->AddComponent<Rigidbody>(); }},
        BodyCase{"NearerBodyAddedBelowAFartherOne",
                 [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) { return t.mid->AddComponent<Rigidbody>(); }},
        BodyCase{"BodyDisabled", [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) -> Rigidbody* {
                     // The body stays on the root but no longer counts, and with nothing above it
                     // the answer is null.
                     t.root->GetComponent<Rigidbody>()->SetEnabled(false);
                     return nullptr;
                 }},
        BodyCase{"BodyEnabledAgain",
                 [](Tree& t) { t.root->AddComponent<Rigidbody>()->SetEnabled(false); },
                 [](Tree& t, Engine&) {
                     // The setup disabled this body, so the first ask found none.
                     auto* body = t.root->GetComponent<Rigidbody>();
                     body->SetEnabled(true);
                     return body;
                 }},
        BodyCase{"BodysObjectDeactivated", [](Tree& t) { t.mid->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) -> Rigidbody* {
                     // The body component itself stays enabled; it is its object's inactive state
                     // that rules it out.
                     t.mid->SetActive(false);
                     return nullptr;
                 }},
        BodyCase{"BodyDestroyed", [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine& e) -> Rigidbody* {
                     // Destroy takes effect at the end of the frame, so a step has to pass before
                     // the collider is asked again.
                     engine::Destroy(t.root->GetComponent<Rigidbody>());
                     e.Step(1.0f / 60.0f);
                     return nullptr;
                 }},
        BodyCase{"NearerBodyDestroyedUncoversAFartherOne",
                 [](Tree& t) {
                     t.root->AddComponent<Rigidbody>();
                     t.mid->AddComponent<Rigidbody>();
                 },
                 [](Tree& t, Engine& e) {
                     // The first answer was the body on mid; once that is gone the walk must carry
                     // on to the root's.
                     engine::Destroy(t.mid->GetComponent<Rigidbody>());
                     e.Step(1.0f / 60.0f);
                     return t.root->GetComponent<Rigidbody>();
                 }},
        BodyCase{"ColliderMovedUnderAnotherBody",
                 [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) {
                     auto* body = t.other->AddComponent<Rigidbody>();
                     // The root keeps its body but is no longer above the collider, so the old
                     // answer is wrong although that body is still alive.
                     t.leaf->transform->SetParent(t.other->transform);
                     return body;
                 }},
        BodyCase{"AncestorMovedUnderABody", nullptr,
                 [](Tree& t, Engine&) {
                     auto* body = t.other->AddComponent<Rigidbody>();
                     // The leaf's direct parent stays the same here; the move happens one level up
                     // and must still reach the collider.
                     t.mid->transform->SetParent(t.other->transform);
                     return body;
                 }},
        BodyCase{"ColliderTakenOutFromUnderItsBody",
                 [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) -> Rigidbody* {
                     // A null parent makes the leaf a top-level object, with no ancestors left to
                     // search.
                     t.leaf->transform->SetParent(nullptr);
                     return nullptr;
                 }},
        BodyCase{"BodyOnAnUnrelatedObjectChangesNothing",
                 [](Tree& t) { t.root->AddComponent<Rigidbody>(); },
                 [](Tree& t, Engine&) {
                     // A body is added and disabled outside the tree; whatever that sets off, the
                     // answer must still be the root's body.
                     t.other->AddComponent<Rigidbody>()->SetEnabled(false);
                     return t.root->GetComponent<Rigidbody>();
                 }}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

}  // namespace
