#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::Engine;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

using Journal = std::vector<std::string>;

std::string CaseName(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// Writes every contact callback it hears as "<object> <callback> <other object>".
class ContactLog : public engine::Component {
public:
    Journal* out = nullptr;
    void OnTriggerEnter(Collider* o) override { Add("TriggerEnter", o); }
    void OnTriggerStay(Collider* o) override { Add("TriggerStay", o); }
    void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c.collider); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

private:
    void Add(const char* what, Collider* other) {
        out->push_back(gameObject->name + " " + what + " " + other->gameObject->name);
    }
};

// Picks up what it touches by switching the other collider off, as the
// player does with money.
class Collector : public engine::Component {
public:
    Journal* out = nullptr;
    void OnTriggerEnter(Collider* other) override {
        out->push_back("collect begin");
        other->SetEnabled(false);
        out->push_back("collect end");
    }
    void OnTriggerExit(Collider* other) override {
        out->push_back("collector exit " + other->gameObject->name);
    }
};

enum class Body { None, Kinematic, Dynamic };

class TriggerTest : public ::testing::Test {
protected:
    // Declared before the engine: the engine's teardown still delivers exits.
    Journal journal;
    Engine engine;

    GameObject* Make(const std::string& name, Vector3 position, Body body = Body::None) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(position);
        go->AddComponent<ContactLog>()->out = &journal;
        if (body != Body::None)
            go->AddComponent<Rigidbody>()->isKinematic = body == Body::Kinematic;
        return go;
    }
    SphereCollider* Ball(GameObject* go, bool trigger = false) {
        auto* c = go->AddComponent<SphereCollider>();
        c->isTrigger = trigger;
        return c;
    }
    BoxCollider* Box(GameObject* go, Vector3 size, bool trigger) {
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    // Runs exactly one physics step and returns what it raised.
    Journal StepOnce() {
        journal.clear();
        engine.Step(engine::Time::fixedDeltaTime);
        return journal;
    }
};

// A ball carried through a 2-unit zone, 0.1 per step from x = -3.05: it
// overlaps the zone from step 16 (x = -1.45) to step 45 (x = 1.45).
struct PairCase {
    const char* name;
    Body ballBody;
    bool ballTrigger;
    Body zoneBody;
    bool zoneTrigger;
    bool ignoreLayers;
    const char* kind;  // "Trigger", "Collision" or nullptr for no callbacks
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerPairTest : public TriggerTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, RaisesEnterOnceStayWhileTouchingAndExitOnce) {
    const PairCase& c = GetParam();
    GameObject* zone = Make("zone", {0, 0, 0}, c.zoneBody);
    Box(zone, {2, 2, 2}, c.zoneTrigger);
    GameObject* ball = Make("ball", {-3.05f, 0, 0}, c.ballBody);
    Ball(ball, c.ballTrigger);
    if (c.ignoreLayers) {
        zone->layer = 8;
        ball->layer = 9;
        engine::Physics::IgnoreLayerCollision(8, 9);
    }
    const std::string kind = c.kind ? c.kind : "";
    for (int step = 1; step <= 50; ++step) {
        // Placed by hand each step: the test fixes where the ball is, and a
        // solid zone pushing a dynamic ball out leaves it touching.
        ball->transform->SetPosition({-3.05f + 0.1f * step, 0, 0});
        Journal got = StepOnce();
        Journal want;
        std::string what = step == 16 ? "Enter" : step == 46 ? "Exit" : "Stay";
        if (c.kind && step >= 16 && step <= 46)
            want = {"zone " + kind + what + " ball", "ball " + kind + what + " zone"};
        ASSERT_EQ(got, want) << c.name << ", step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerPairTest,
    ::testing::Values(PairCase{"dynamic ball, static trigger", Body::Dynamic, false, Body::None,
                               true, false, "Trigger"},
                      PairCase{"kinematic ball, static trigger", Body::Kinematic, false, Body::None,
                               true, false, "Trigger"},
                      PairCase{"trigger ball on a kinematic body, static solid", Body::Kinematic,
                               true, Body::None, false, false, "Trigger"},
                      PairCase{"static trigger, static ball", Body::None, false, Body::None, true,
                               false, nullptr},
                      PairCase{"ignored layers", Body::Dynamic, false, Body::None, true, true,
                               nullptr},
                      PairCase{"dynamic ball, static solid", Body::Dynamic, false, Body::None,
                               false, false, "Collision"},
                      PairCase{"dynamic ball, kinematic solid", Body::Dynamic, false,
                               Body::Kinematic, false, false, "Collision"},
                      PairCase{"kinematic ball, static solid", Body::Kinematic, false, Body::None,
                               false, false, nullptr},
                      PairCase{"kinematic ball, kinematic solid", Body::Kinematic, false,
                               Body::Kinematic, false, false, nullptr}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// How a contact can end without anything moving apart.
struct EndCase {
    const char* name;
    void (*end)(GameObject* zone, GameObject* ball);
    bool needsStep;  // the change takes effect at the end of a frame or the next step
    Journal exits;
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerEndTest : public TriggerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, RaisesTheExitsOnceAndThenNothing) {
    const EndCase& c = GetParam();
    GameObject* zone = Make("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    GameObject* ball = Make("ball", {0.5f, 0, 0}, Body::Dynamic);
    Ball(ball);
    ASSERT_EQ(StepOnce(), (Journal{"zone TriggerEnter ball", "ball TriggerEnter zone"}));

    journal.clear();
    c.end(zone, ball);
    if (c.needsStep) {
        engine.Step(engine::Time::fixedDeltaTime);
        // The step still sees the pair before the end of the frame applies.
        std::erase_if(journal, [](const std::string& l) { return l.find("Stay") != l.npos; });
    }
    EXPECT_EQ(journal, c.exits) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StepOnce(), Journal{}) << c.name << ": nothing after";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TriggerEndTest,
    ::testing::Values(EndCase{"zone collider disabled",
                              [](GameObject* zone, GameObject*) {
                                  zone->GetComponent<BoxCollider>()->SetEnabled(false);
                              },
                              false,
                              {"zone TriggerExit ball", "ball TriggerExit zone"}},
                      EndCase{"ball collider disabled",
                              [](GameObject*, GameObject* ball) {
                                  ball->GetComponent<SphereCollider>()->SetEnabled(false);
                              },
                              false,
                              {"zone TriggerExit ball", "ball TriggerExit zone"}},
                      EndCase{"zone deactivated",
                              [](GameObject* zone, GameObject*) { zone->SetActive(false); },
                              false,
                              {"ball TriggerExit zone"}},
                      EndCase{"ball deactivated",
                              [](GameObject*, GameObject* ball) { ball->SetActive(false); },
                              false,
                              {"zone TriggerExit ball"}},
                      EndCase{"zone destroyed at once",
                              [](GameObject* zone, GameObject*) { engine::DestroyImmediate(zone); },
                              false,
                              {"ball TriggerExit zone"}},
                      EndCase{"ball destroyed at the end of the frame",
                              [](GameObject*, GameObject* ball) { engine::Destroy(ball); },
                              true,
                              {"zone TriggerExit ball"}},
                      EndCase{"zone collider destroyed",
                              [](GameObject* zone, GameObject*) {
                                  engine::Destroy(zone->GetComponent<BoxCollider>());
                              },
                              true,
                              {"zone TriggerExit ball", "ball TriggerExit zone"}},
                      EndCase{"ball's body disabled, leaving two static colliders",
                              [](GameObject*, GameObject* ball) {
                                  ball->GetComponent<Rigidbody>()->SetEnabled(false);
                              },
                              true,
                              {"zone TriggerExit ball", "ball TriggerExit zone"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

struct CollectCase {
    const char* name;
    bool moneyFirst;  // decides which side of the pair hears first
    Journal want;
};

void PrintTo(const CollectCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerCollectTest : public TriggerTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(TriggerCollectTest, ExitOfACollectedPickupComesAfterTheEnterReturns) {
    const CollectCase& c = GetParam();
    auto makeMoney = [&] { Ball(Make("money", {0, 0, 0}), true); };
    if (c.moneyFirst) makeMoney();
    GameObject* player = GameObject::Create("player");
    player->AddComponent<Rigidbody>();
    player->AddComponent<SphereCollider>();
    player->AddComponent<Collector>()->out = &journal;
    if (!c.moneyFirst) makeMoney();

    EXPECT_EQ(StepOnce(), c.want) << c.name;
    EXPECT_EQ(StepOnce(), Journal{}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TriggerCollectTest,
    ::testing::Values(CollectCase{"player first",
                                  false,
                                  {"collect begin", "collect end", "collector exit money"}},
                      // The money's own object heard the enter, so it hears the exit too.
                      CollectCase{"money first",
                                  true,
                                  {"money TriggerEnter player", "collect begin", "collect end",
                                   "money TriggerExit player", "collector exit money"}}));

TEST_F(TriggerTest, LeavingOneZoneForAnotherInOneStepExitsBeforeItEnters) {
    GameObject* second = Make("second", {10, 0, 0});  // enabled first, still heard second
    Box(second, {2, 2, 2}, true);
    GameObject* first = Make("first", {0, 0, 0});
    Box(first, {2, 2, 2}, true);
    GameObject* ball = Make("ball", {0, 0, 0}, Body::Kinematic);
    Ball(ball);
    StepOnce();
    ball->transform->SetPosition({10, 0, 0});
    EXPECT_EQ(StepOnce(), (Journal{"first TriggerExit ball", "ball TriggerExit first",
                                   "second TriggerEnter ball", "ball TriggerEnter second"}));
}

TEST_F(TriggerTest, ACopyOfAZoneIsAZoneOfItsOwn) {
    GameObject* zone = Make("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    GameObject* copy = engine::Instantiate(zone, Vector3{10, 0, 0}, engine::Quaternion::identity());
    copy->name = "copy";
    GameObject* ball = Make("ball", {0, 0, 0}, Body::Kinematic);
    Ball(ball);
    EXPECT_EQ(StepOnce(), (Journal{"zone TriggerEnter ball", "ball TriggerEnter zone"}));
    ball->transform->SetPosition({10, 0, 0});
    EXPECT_EQ(StepOnce(), (Journal{"zone TriggerExit ball", "ball TriggerExit zone",
                                   "copy TriggerEnter ball", "ball TriggerEnter copy"}));
}

TEST_F(TriggerTest, AColliderOnAChildOfABodyIsHeardByTheChildAndTheBodysObject) {
    GameObject* zone = Make("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    GameObject* player = Make("player", {5, 0, 0}, Body::Dynamic);
    GameObject* feet = Make("feet", {5, 0, 0});
    feet->transform->SetParent(player->transform);
    Ball(feet);
    player->transform->SetPosition({0.5f, 0, 0});
    EXPECT_EQ(StepOnce(), (Journal{"zone TriggerEnter feet", "feet TriggerEnter zone",
                                   "player TriggerEnter zone"}));
}

TEST_F(TriggerTest, SwitchingIsTriggerMidContactEndsOneKindAndBeginsTheOther) {
    GameObject* zone = Make("zone", {0, 0, 0});
    BoxCollider* box = Box(zone, {2, 2, 2}, true);
    GameObject* ball = Make("ball", {0.5f, 0, 0}, Body::Kinematic);
    Ball(ball, true);
    StepOnce();
    ball->GetComponent<Rigidbody>()->isKinematic = false;
    ball->GetComponent<SphereCollider>()->isTrigger = false;
    box->isTrigger = false;
    EXPECT_EQ(StepOnce(), (Journal{"zone TriggerExit ball", "ball TriggerExit zone",
                                   "zone CollisionEnter ball", "ball CollisionEnter zone"}));
}

// Records what a solid contact carried.
class CollisionProbe : public engine::Component {
public:
    std::vector<Collision> seen;
    void OnCollisionEnter(const Collision& c) override { seen.push_back(c); }
};

TEST_F(TriggerTest, ACollisionDescribesTheOtherSideAsSeenFromEachObject) {
    GameObject* wall = GameObject::Create("wall");
    wall->AddComponent<BoxCollider>()->size = {1, 4, 10};
    auto* wallProbe = wall->AddComponent<CollisionProbe>();
    GameObject* ball = GameObject::Create("ball");
    ball->transform->SetPosition({-1.05f, 0, 0});
    auto* body = ball->AddComponent<Rigidbody>();
    auto* sphere = ball->AddComponent<SphereCollider>();
    auto* ballProbe = ball->AddComponent<CollisionProbe>();
    body->velocity = {5, 0, 0};
    engine.Step(engine::Time::fixedDeltaTime);

    ASSERT_EQ(ballProbe->seen.size(), 1u);
    ASSERT_EQ(wallProbe->seen.size(), 1u);
    const Collision& fromBall = ballProbe->seen[0];
    EXPECT_EQ(fromBall.gameObject, wall);
    EXPECT_EQ(fromBall.collider, wall->GetComponent<BoxCollider>());
    EXPECT_EQ(fromBall.rigidbody, nullptr);
    EXPECT_EQ(fromBall.GetContact(0).thisCollider, sphere);
    EXPECT_NEAR(fromBall.GetContact(0).normal.x, -1.0f, 1e-4f)
        << "points from the wall to the ball";
    EXPECT_NEAR(fromBall.GetContact(0).point.x, -0.5f, 1e-3f);
    EXPECT_NEAR(fromBall.relativeVelocity.x, 5.0f, 1e-4f) << "the speed it hit with";
    const Collision& fromWall = wallProbe->seen[0];
    EXPECT_EQ(fromWall.gameObject, ball);
    EXPECT_EQ(fromWall.rigidbody, body);
    EXPECT_NEAR(fromWall.GetContact(0).normal.x, 1.0f, 1e-4f);
    EXPECT_NEAR(fromWall.relativeVelocity.x, -5.0f, 1e-4f);
}

TEST_F(TriggerTest, ABodyPressedAgainstAWallStaysInContactUntilItMovesAway) {
    GameObject* wall = Make("wall", {0, 0, 0});
    Box(wall, {1, 4, 10}, false);
    GameObject* ball = Make("ball", {-1.05f, 0, 0}, Body::Dynamic);
    Ball(ball);
    auto* body = ball->GetComponent<Rigidbody>();
    body->velocity = {5, 0, 0};
    EXPECT_EQ(StepOnce(), (Journal{"wall CollisionEnter ball", "ball CollisionEnter wall"}));
    for (int i = 0; i < 5; ++i) {
        body->velocity = {5, 0, 0};
        EXPECT_EQ(StepOnce(), (Journal{"wall CollisionStay ball", "ball CollisionStay wall"}));
    }
    body->velocity = {0, 0, 0};
    EXPECT_EQ(StepOnce(), (Journal{"wall CollisionStay ball", "ball CollisionStay wall"}))
        << "resting against it is still touching";
    body->velocity = {-5, 0, 0};
    EXPECT_EQ(StepOnce(), (Journal{"wall CollisionExit ball", "ball CollisionExit wall"}));
}

// Records the last stay of a solid contact.
class StayProbe : public engine::Component {
public:
    std::vector<Collision> seen;
    void OnCollisionStay(const Collision& c) override { seen.push_back(c); }
};

// A body resting 0.005 off a wall (inside the contact offset) stays in touch
// step after step; a change to either side between two steps is described
// by the very next stay, 0.002 off. The body is a ball, a box or a capsule
// lying along the wall, as each pairs with the wall's box differently.
enum class Shape { Ball, Box, Capsule };

struct StayChangeCase {
    const char* name;
    std::function<void(GameObject* wall, GameObject* body)> change;
};

void PrintTo(const StayChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Its side toward the wall reaches 0.5 from its centre.
void AddShape(GameObject* go, Shape shape) {
    switch (shape) {
        case Shape::Ball: {
            go->AddComponent<SphereCollider>()->radius = 0.5f;
            return;
        }
        case Shape::Box: {
            go->AddComponent<BoxCollider>()->size = {1, 1, 1};
            return;
        }
        case Shape::Capsule: {
            auto* c = go->AddComponent<engine::CapsuleCollider>();
            c->height = 3.0f;
            c->direction = engine::CapsuleCollider::Z;
            return;
        }
    }
}

void PrintTo(Shape s, std::ostream* os) {
    static const char* const kShapes[] = {"ball", "box", "capsule"};
    *os << kShapes[static_cast<int>(s)];
}

std::string StayCaseName(const ::testing::TestParamInfo<std::tuple<StayChangeCase, Shape>>& info) {
    return CaseName(std::string(std::get<0>(info.param).name) + " " +
                    ::testing::PrintToString(std::get<1>(info.param)));
}

class CollisionStayTest : public TriggerTest,
                          public ::testing::WithParamInterface<std::tuple<StayChangeCase, Shape>> {
};

TEST_P(CollisionStayTest, DescribesTheContactAsItStandsAfterEitherSideChanged) {
    const auto& [change, shape] = GetParam();
    GameObject* wall = GameObject::Create("wall");
    wall->AddComponent<BoxCollider>()->size = {1, 4, 10};
    GameObject* body = GameObject::Create("body");
    body->transform->SetPosition({-1.005f, 0, 0});
    body->AddComponent<Rigidbody>();
    AddShape(body, shape);
    auto* probe = body->AddComponent<StayProbe>();
    auto separation = [&] {
        probe->seen.clear();
        StepOnce();
        EXPECT_EQ(probe->seen.size(), 1u);
        return probe->seen.empty() ? 1.0f : probe->seen.back().GetContact(0).separation;
    };
    StepOnce();  // the enter
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(separation(), 0.005f, 1e-4f) << "at rest, step " << i;
    change.change(wall, body);
    EXPECT_NEAR(separation(), 0.002f, 1e-4f) << "the step after the change";
    EXPECT_NEAR(separation(), 0.002f, 1e-4f) << "and on";
    EXPECT_NEAR(body->transform->Position().y, 0.0f, 1e-6f) << "nothing pushed it";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CollisionStayTest,
    ::testing::Combine(
        ::testing::Values(
            StayChangeCase{"the wall moved closer",
                           [](GameObject* wall, GameObject*) {
                               wall->transform->SetPosition({-0.003f, 0, 0});
                           }},
            StayChangeCase{"the wall grew",
                           [](GameObject* wall, GameObject*) {
                               wall->GetComponent<BoxCollider>()->size = {1.006f, 4, 10};
                           }},
            StayChangeCase{"the wall's box was shifted on it",
                           [](GameObject* wall, GameObject*) {
                               wall->GetComponent<BoxCollider>()->center = {-0.003f, 0, 0};
                           }},
            StayChangeCase{"the body grew",
                           [](GameObject*, GameObject* body) {
                               if (auto* c = body->GetComponent<SphereCollider>())
                                   c->radius = 0.503f;
                               if (auto* c = body->GetComponent<BoxCollider>())
                                   c->size = {1.006f, 1, 1};
                               if (auto* c = body->GetComponent<engine::CapsuleCollider>())
                                   c->radius = 0.503f;
                           }},
            StayChangeCase{"the body moved closer",
                           [](GameObject*, GameObject* body) {
                               body->transform->SetPosition({-1.002f, 0, 0});
                           }}),
        ::testing::Values(Shape::Ball, Shape::Box, Shape::Capsule)),
    StayCaseName);

// Scenery needs no word to the physics when it moves: a zone carried past a
// resting sensor (among other scenery, which sizes the cells) is met exactly
// while their bounds overlap, whether it creeps within its cells or jumps.
struct SceneryMoveCase {
    const char* name;
    std::vector<float> zoneX;  // where the zone stands at each step
};

void PrintTo(const SceneryMoveCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerSceneryMoveTest : public TriggerTest,
                               public ::testing::WithParamInterface<SceneryMoveCase> {};

TEST_P(TriggerSceneryMoveTest, AMovedZoneIsMetWhereItStandsNow) {
    for (int i = 0; i < 20; ++i) {
        GameObject* crate = GameObject::Create("crate");
        crate->transform->SetPosition({-10.25f + static_cast<float>(i), 0, 6});
        crate->AddComponent<BoxCollider>();
    }
    GameObject* zone = Make("zone", {GetParam().zoneX.front(), 0, 0});
    Box(zone, {1, 1, 1}, true);
    GameObject* sensor = Make("sensor", {0, 0, 0}, Body::Kinematic);
    Ball(sensor, true);
    bool touching = false;
    for (std::size_t k = 0; k < GetParam().zoneX.size(); ++k) {
        const float x = GetParam().zoneX[k];
        zone->transform->SetPosition({x, 0, 0});
        const Journal heard = StepOnce();
        // The sensor reaches 0.5 either way, the zone 0.5 round its centre.
        const bool now = std::fabs(x) <= 1.0f;
        const char* kind = now ? (touching ? "TriggerStay" : "TriggerEnter")
                               : (touching ? "TriggerExit" : nullptr);
        const std::string line = kind ? std::string("sensor ") + kind + " zone" : "";
        const bool sensorHeard = std::find_if(heard.begin(), heard.end(), [](const std::string& h) {
                                     return h.rfind("sensor ", 0) == 0;
                                 }) != heard.end();
        if (kind)
            EXPECT_NE(std::find(heard.begin(), heard.end(), line), heard.end())
                << "step " << k << " at x = " << x;
        else
            EXPECT_FALSE(sensorHeard) << "step " << k << " at x = " << x;
        touching = now;
    }
}

std::vector<float> Creep(float from, float by, int steps) {
    std::vector<float> xs;
    for (int k = 0; k < steps; ++k) xs.push_back(from + by * static_cast<float>(k));
    return xs;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TriggerSceneryMoveTest,
    ::testing::Values(SceneryMoveCase{"creeps away", Creep(0.905f, 0.03f, 10)},
                      SceneryMoveCase{"creeps closer", Creep(1.115f, -0.03f, 10)},
                      SceneryMoveCase{"creeps across from the other side", Creep(-1.3f, 0.11f, 25)},
                      SceneryMoveCase{"jumps away and back",
                                      {0.9f, 20.0f, 20.0f, 0.9f, -30.0f, 0.2f, 0.2f, 1.5f}}),
    [](const ::testing::TestParamInfo<SceneryMoveCase>& info) {
        return CaseName(info.param.name);
    });

// A static collider that gains a body leaves the statics at once: a zone
// with a body keeps meeting it as one contact, heard once a step by each.
TEST_F(TriggerTest, AColliderThatGainsABodyIsMetOnceAStep) {
    GameObject* zone = Make("zone", {0, 0, 0}, Body::Kinematic);
    Box(zone, {2, 2, 2}, true);
    GameObject* hand = Make("hand", {0, 0, 0});
    GameObject* tray = Make("tray", {0, 0, 0});
    tray->transform->SetParent(hand->transform);
    Ball(tray)->radius = 0.2f;
    EXPECT_EQ(StepOnce(), (Journal{"zone TriggerEnter tray", "tray TriggerEnter zone"}));
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    for (int step = 0; step < 4; ++step) {
        Journal heard = StepOnce();
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, (Journal{"hand TriggerStay zone", "tray TriggerStay zone",
                                  "zone TriggerStay tray"}))
            << "step " << step;
    }
}

// Many zones stacked on one spot share their cells: a sensor among them is in
// contact with each until that one leaves, whichever goes first, and with
// each again once it comes back.
TEST_F(TriggerTest, StackedZonesAreMetUntilEachLeavesWhicheverGoesFirst) {
    for (int i = 0; i < 20; ++i) {
        GameObject* crate = GameObject::Create("crate");
        crate->transform->SetPosition({-10.25f + static_cast<float>(i), 0, 6});
        crate->AddComponent<BoxCollider>();
    }
    std::vector<GameObject*> zones;
    for (int i = 0; i < 12; ++i) {
        zones.push_back(Make("zone" + std::to_string(i), {0, 0, 0}));
        Box(zones.back(), {1, 1, 1}, true);
    }
    GameObject* sensor = Make("sensor", {0, 0, 0}, Body::Kinematic);
    Ball(sensor, true)->radius = 0.2f;
    std::vector<bool> home(zones.size(), true);
    auto check = [&](const char* when) {
        const Journal heard = StepOnce();
        for (std::size_t i = 0; i < zones.size(); ++i) {
            const std::string other = " " + zones[i]->name;
            const bool met = std::any_of(heard.begin(), heard.end(), [&](const std::string& h) {
                return h.rfind("sensor Trigger", 0) == 0 && h.size() > other.size() &&
                       h.compare(h.size() - other.size(), other.size(), other) == 0 &&
                       h.find("Exit") == std::string::npos;
            });
            EXPECT_EQ(met, home[i]) << when << ", " << zones[i]->name;
        }
    };
    check("all stacked");
    // The last ones in first, then from the front, then the rest: out and back.
    for (std::size_t i : {11u, 0u, 7u, 1u, 10u, 5u}) {
        zones[i]->transform->SetPosition({30, 0, 30});
        home[i] = false;
        check("moved away");
    }
    for (std::size_t i : {0u, 10u, 11u}) {
        zones[i]->transform->SetPosition({0, 0, 0});
        home[i] = true;
        check("came back");
    }
}

// Bodies meet whatever their order along the ground: a long bar among short
// zones, and two zones walking past all of them in opposite directions, are
// in contact at each step exactly with those whose extents along x overlap.
TEST_F(TriggerTest, BodiesMeetEveryBodyTheyOverlapWhereverTheyStand) {
    struct Zone {
        const char* name;
        float x, width, perStep;
        GameObject* object = nullptr;
        float At(int step) const { return x + perStep * static_cast<float>(step); }
    };
    // The walkers stand 0.03 and 0.06 off the others' 0.1 grid, so no pair
    // ever just touches.
    std::vector<Zone> zones{{"bar", 0.0f, 12.0f, 0.0f},    {"left", -9.97f, 1.0f, 0.3f},
                            {"right", 9.96f, 2.0f, -0.2f}, {"c", -3.0f, 1.0f, 0.0f},
                            {"d", 2.0f, 2.0f, 0.0f},       {"e", 7.0f, 1.0f, 0.0f},
                            {"f", -7.5f, 2.0f, 0.0f}};
    for (Zone& z : zones) {
        z.object = Make(z.name, {z.x, 0, 0}, Body::Kinematic);
        Box(z.object, {z.width, 1, 1}, true);
    }
    for (int step = 0; step < 60; ++step) {
        for (Zone& z : zones) z.object->transform->SetPosition({z.At(step), 0, 0});
        std::vector<std::string> expected, heard;
        for (std::size_t i = 0; i < zones.size(); ++i)
            for (std::size_t j = i + 1; j < zones.size(); ++j) {
                const float gap = std::fabs(zones[i].At(step) - zones[j].At(step));
                if (gap < (zones[i].width + zones[j].width) * 0.5f) {
                    expected.push_back(std::string(zones[i].name) + "|" + zones[j].name);
                    expected.push_back(std::string(zones[j].name) + "|" + zones[i].name);
                }
            }
        for (const std::string& line : StepOnce()) {
            const auto first = line.find(' '), last = line.rfind(' ');
            const std::string kind = line.substr(first + 1, last - first - 1);
            if (kind == "TriggerEnter" || kind == "TriggerStay")
                heard.push_back(line.substr(0, first) + "|" + line.substr(last + 1));
        }
        std::sort(expected.begin(), expected.end());
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, expected) << "step " << step;
    }
}

}  // namespace

// A collider's body follows every change of the hierarchy above it and of
// the bodies in it, between one physics step and the next: a tray sitting
// in a zone starts or stops touching it as it gains or loses a body.
struct BodyChangeCase {
    const char* name;
    // Builds around `tray` (a collider inside the zone, under `hand`) and
    // returns the change to make after a first step.
    std::function<std::function<void()>(TriggerTest&, GameObject* hand, GameObject* tray)> setUp;
    bool touchingBefore;
};

std::ostream& operator<<(std::ostream& os, const BodyChangeCase& c) {
    return os << c.name;
}

class TriggerBodyChangeTest : public TriggerTest,
                              public ::testing::WithParamInterface<BodyChangeCase> {
public:
    using TriggerTest::Make;
};

TEST_P(TriggerBodyChangeTest, FindsTheBodyAnewAfterTheChange) {
    const auto& c = GetParam();
    GameObject* zone = Make("zone", {0, 0, 0});
    Box(zone, {2, 2, 2}, true);
    GameObject* hand = Make("hand", {0, 0, 0});
    GameObject* tray = Make("tray", {0, 0, 0});
    tray->transform->SetParent(hand->transform);
    Ball(tray)->radius = 0.2f;
    auto change = c.setUp(*this, hand, tray);
    const Journal touching = StepOnce();
    EXPECT_EQ(!touching.empty(), c.touchingBefore) << "before the change";
    change();
    // A removal takes effect at the end of its frame, so the change may show a step later.
    Journal after;
    for (int step = 0; step < 5 && after.empty(); ++step) after = StepOnce();
    const std::string expected =
        c.touchingBefore ? "zone TriggerExit tray" : "zone TriggerEnter tray";
    ASSERT_FALSE(after.empty()) << "after the change";
    EXPECT_EQ(after.front(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, TriggerBodyChangeTest,
    ::testing::Values(
        BodyChangeCase{"parent_gains_a_body",
                       [](TriggerTest&, GameObject* hand, GameObject*) {
                           return std::function<void()>(
                               [hand] { hand->AddComponent<Rigidbody>()->isKinematic = true; });
                       },
                       false},
        BodyChangeCase{"moved_under_a_body",
                       [](TriggerTest& t, GameObject*, GameObject* tray) {
                           GameObject* waiter = static_cast<TriggerBodyChangeTest&>(t).Make(
                               "waiter", {0, 0, 0}, Body::Kinematic);
                           return std::function<void()>(
                               [tray, waiter] { tray->transform->SetParent(waiter->transform); });
                       },
                       false},
        BodyChangeCase{"body_enabled",
                       [](TriggerTest&, GameObject* hand, GameObject*) {
                           auto* body = hand->AddComponent<Rigidbody>();
                           body->isKinematic = true;
                           body->SetEnabled(false);
                           return std::function<void()>([body] { body->SetEnabled(true); });
                       },
                       false},
        BodyChangeCase{"shadowing_disabled_body_removed",
                       [](TriggerTest& t, GameObject* hand, GameObject*) {
                           GameObject* waiter = static_cast<TriggerBodyChangeTest&>(t).Make(
                               "waiter", {0, 0, 0}, Body::Kinematic);
                           hand->transform->SetParent(waiter->transform);
                           // The first body up the chain is the one that counts, even switched off.
                           auto* body = hand->AddComponent<Rigidbody>();
                           body->SetEnabled(false);
                           return std::function<void()>([body] { engine::Destroy(body); });
                       },
                       false},
        BodyChangeCase{"body_disabled",
                       [](TriggerTest&, GameObject* hand, GameObject*) {
                           auto* body = hand->AddComponent<Rigidbody>();
                           body->isKinematic = true;
                           return std::function<void()>([body] { body->SetEnabled(false); });
                       },
                       true},
        BodyChangeCase{"moved_out_from_under_the_body",
                       [](TriggerTest&, GameObject* hand, GameObject* tray) {
                           hand->AddComponent<Rigidbody>()->isKinematic = true;
                           return std::function<void()>(
                               [tray] { tray->transform->SetParent(nullptr); });
                       },
                       true},
        BodyChangeCase{"disabled_body_added_below_the_body",
                       [](TriggerTest&, GameObject* hand, GameObject* tray) {
                           hand->AddComponent<Rigidbody>()->isKinematic = true;
                           return std::function<void()>(
                               [tray] { tray->AddComponent<Rigidbody>()->SetEnabled(false); });
                       },
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

// Hears only the stays, under a tag of its own.
class StayNote : public engine::Component {
public:
    Journal* out = nullptr;
    std::string tag;
    void OnTriggerStay(Collider* other) override {
        out->push_back(tag + " " + other->gameObject->name);
    }
};

// Hears nothing.
class Quiet : public engine::Component {};

// A change to who listens on either side, made between steps while a ball
// rests in a zone, and what one step raises once it has taken effect.
struct ListenerChangeCase {
    const char* name;
    std::function<void(GameObject* zone, GameObject* ball, const std::function<void()>& settle,
                       Journal* out)>
        change;
    Journal expected;
};

void PrintTo(const ListenerChangeCase& c, std::ostream* os) {
    *os << c.name;
}

StayNote* Listen(GameObject* go, const std::string& tag, Journal* out) {
    auto* note = go->AddComponent<StayNote>();
    note->tag = tag;
    note->out = out;
    return note;
}

class TriggerListenerChangeTest : public TriggerTest,
                                  public ::testing::WithParamInterface<ListenerChangeCase> {};

TEST_P(TriggerListenerChangeTest, EachStayReachesWhoListensAsTheObjectsStandNow) {
    const auto& c = GetParam();
    GameObject* zone = GameObject::Create("zone");
    Box(zone, {2, 2, 2}, true);
    zone->AddComponent<Quiet>();
    Listen(zone, "old", &journal);
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<Quiet>();
    ball->AddComponent<Rigidbody>()->isKinematic = true;
    Ball(ball)->radius = 0.2f;
    ASSERT_EQ(StepOnce(), Journal{}) << "the enter, which no one hears";
    for (int step = 0; step < 3; ++step)
        ASSERT_EQ(StepOnce(), (Journal{"old ball"})) << "step " << step;
    // A removal takes effect at the end of its frame.
    c.change(
        zone, ball, [this] { StepOnce(); }, &journal);
    StepOnce();
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(StepOnce(), c.expected) << "step " << step << " after the change";
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, TriggerListenerChangeTest,
    ::testing::Values(
        ListenerChangeCase{"a listener joins the zone",
                           [](GameObject* zone, GameObject*, const auto&, Journal* out) {
                               Listen(zone, "new", out);
                           },
                           {"old ball", "new ball"}},
        // The newcomer likely takes the very memory and place of the one gone.
        ListenerChangeCase{"the listener goes and another of its kind takes its place",
                           [](GameObject* zone, GameObject*, const auto& settle, Journal* out) {
                               engine::Destroy(zone->GetComponent<StayNote>());
                               settle();
                               Listen(zone, "new", out);
                           },
                           {"new ball"}},
        ListenerChangeCase{"a component that hears nothing gives way to a listener",
                           [](GameObject* zone, GameObject*, const auto& settle, Journal* out) {
                               engine::Destroy(zone->GetComponent<Quiet>());
                               settle();
                               Listen(zone, "new", out);
                           },
                           {"old ball", "new ball"}},
        ListenerChangeCase{"the ball gains a listener",
                           [](GameObject*, GameObject* ball, const auto&, Journal* out) {
                               Listen(ball, "ball", out);
                           },
                           {"old ball", "ball zone"}},
        ListenerChangeCase{"the zone's listener is switched off",
                           [](GameObject* zone, GameObject*, const auto&, Journal*) {
                               zone->GetComponent<StayNote>()->SetEnabled(false);
                           },
                           {}}),
    [](const auto& info) { return CaseName(info.param.name); });

// The same for a collider on a child of a body, whose body's object hears
// too: a change to the listeners there, or to which body the collider has.
struct BodyListenerChangeCase {
    const char* name;
    std::function<void(GameObject* hand, GameObject* tray, GameObject* waiter,
                       const std::function<void()>& settle, Journal* out)>
        change;
    Journal expected;
};

void PrintTo(const BodyListenerChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerBodyListenerChangeTest : public TriggerTest,
                                      public ::testing::WithParamInterface<BodyListenerChangeCase> {
};

TEST_P(TriggerBodyListenerChangeTest, EachStayReachesWhoListensOnTheBodyAsItStandsNow) {
    const auto& c = GetParam();
    GameObject* zone = GameObject::Create("zone");
    Box(zone, {2, 2, 2}, true);
    Listen(zone, "zone", &journal);
    auto carrier = [this](const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Quiet>();
        go->AddComponent<Rigidbody>()->isKinematic = true;
        Listen(go, name, &journal);
        return go;
    };
    GameObject* hand = carrier("hand");
    GameObject* waiter = carrier("waiter");
    GameObject* tray = GameObject::Create("tray");
    tray->transform->SetParent(hand->transform);
    Ball(tray)->radius = 0.2f;
    ASSERT_EQ(StepOnce(), Journal{}) << "the enter, which no one hears";
    for (int step = 0; step < 3; ++step)
        ASSERT_EQ(StepOnce(), (Journal{"zone tray", "hand zone"})) << "step " << step;
    c.change(
        hand, tray, waiter, [this] { StepOnce(); }, &journal);
    StepOnce();
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(StepOnce(), c.expected) << "step " << step << " after the change";
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, TriggerBodyListenerChangeTest,
    ::testing::Values(
        BodyListenerChangeCase{"the body's object gains a listener",
                               [](GameObject* hand, GameObject*, GameObject*, const auto&,
                                  Journal* out) { Listen(hand, "hand2", out); },
                               {"zone tray", "hand zone", "hand2 zone"}},
        BodyListenerChangeCase{
            "the body's listener goes and another takes its place",
            [](GameObject* hand, GameObject*, GameObject*, const auto& settle, Journal* out) {
                engine::Destroy(hand->GetComponent<StayNote>());
                settle();
                Listen(hand, "new", out);
            },
            {"zone tray", "new zone"}},
        BodyListenerChangeCase{"a listener joins an object outside the contact",
                               [](GameObject*, GameObject*, GameObject* waiter, const auto&,
                                  Journal* out) { Listen(waiter, "elsewhere", out); },
                               {"zone tray", "hand zone"}},
        // Nothing is attached: only the body the collider has changes.
        BodyListenerChangeCase{"the tray is handed to another body",
                               [](GameObject*, GameObject* tray, GameObject* waiter, const auto&,
                                  Journal*) { tray->transform->SetParent(waiter->transform); },
                               {"zone tray", "waiter zone"}},
        BodyListenerChangeCase{
            "the tray gains a body of its own",
            [](GameObject*, GameObject* tray, GameObject*, const auto&, Journal*) {
                tray->AddComponent<Rigidbody>()->isKinematic = true;
            },
            {"zone tray"}}),
    [](const auto& info) { return CaseName(info.param.name); });
