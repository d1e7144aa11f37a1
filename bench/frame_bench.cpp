// The frame costs a grown restaurant pays in the engine: many timed routines
// that mostly wait, a physics step where the colliders sit on children of
// moving bodies, contacts that stay for many steps (among scenery that bobs
// in place), a navigation step of many walking agents (some on long straight
// legs), trails laid behind moving objects, and a frame that destroys
// a few objects among many.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedMediationSdk.h"
#include "platform/async/FrameTimers.h"
#include "platform/async/PeriodicTimer.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/TrailRenderer.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

class Host : public Component {};

// Listens to the contacts of its object's colliders, as a customer's seat
// check does.
class StayListener : public Component {
public:
    void OnTriggerStay(Collider* /*other*/) override { ++stays; }
    int stays = 0;
};

// Does a little work each frame, as the grown restaurant's many actors do.
class Ticking : public Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// A routine that waits `seconds` over and over, as a money pile's lifetime
// and flight checks do.
Routine Waiting(double seconds) {
    for (;;) co_await WaitForSeconds(seconds);
}

// Routines waiting 0.2 to 5 s: a frame resumes a few and passes the rest by.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* host = GameObject::Create("pile")->AddComponent<Host>();
        host->StartCoroutine(Waiting(0.2 + 0.1 * static_cast<double>(i % 49)));
        host->StartCoroutine(Waiting(1.0));
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Kinematic carriers whose colliders sit two levels below the body (a tray
// on a hand on a waiter), among still scenery; the carriers move each step.
void BM_PhysicsStepBodiesUnderMovingChildren(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("table");
        go->transform->SetPosition({-30.0f + 4.0f * static_cast<float>(i % 15), 0.5f,
                                    -30.0f + 4.0f * static_cast<float>(i / 15)});
        go->AddComponent<BoxCollider>()->size = {2, 1, 2};
    }
    std::vector<Transform*> carriers;
    for (int i = 0; i < 60; ++i) {
        GameObject* body = GameObject::Create("waiter");
        body->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* hand = GameObject::Create("hand");
        hand->transform->SetParent(body->transform);
        hand->transform->SetLocalPosition({0.3f, 1.0f, 0.2f});
        for (int k = 0; k < 4; ++k) {
            GameObject* item = GameObject::Create("plate");
            item->transform->SetParent(hand->transform);
            item->transform->SetLocalPosition({0.0f, 0.1f * static_cast<float>(k), 0.0f});
            auto* c = item->AddComponent<SphereCollider>();
            c->radius = 0.2f;
            c->isTrigger = k == 0;
        }
        carriers.push_back(body->transform);
    }
    engine.Step(kFrame);
    auto& physics = engine.GetSystem<PhysicsSystem>();
    float t = 0.0f;
    for (auto _ : state) {
        t += Time::fixedDeltaTime;
        for (std::size_t i = 0; i < carriers.size(); ++i) {
            const float a = t * 0.3f + static_cast<float>(i);
            const float r = 4.0f + static_cast<float>(i % 6) * 4.0f;
            carriers[i]->SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
            carriers[i]->SetRotation(Quaternion::Euler({0.0f, a * 57.3f, 0.0f}));
        }
        physics.FixedStep();
    }
}
BENCHMARK(BM_PhysicsStepBodiesUnderMovingChildren)->Unit(benchmark::kMicrosecond);

// Seated customers: each kinematic body's trigger sits on a child of it
// inside a static seat trigger, so every step raises a stay for both sides,
// which the body's object hears too.
void BM_PhysicsStepStayingContacts(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const Vector3 at{2.0f * static_cast<float>(i % 20), 0.5f,
                         2.0f * static_cast<float>(i / 20)};
        GameObject* seat = GameObject::Create("seat");
        seat->transform->SetPosition(at);
        auto* zone = seat->AddComponent<BoxCollider>();
        zone->size = {1.0f, 1.0f, 1.0f};
        zone->isTrigger = true;
        seat->AddComponent<StayListener>();
        GameObject* customer = GameObject::Create("customer");
        customer->transform->SetPosition(at);
        customer->AddComponent<Rigidbody>()->isKinematic = true;
        customer->AddComponent<StayListener>();
        GameObject* feet = GameObject::Create("feet", customer->transform);
        auto* sensor = feet->AddComponent<SphereCollider>();
        sensor->radius = 0.3f;
        sensor->isTrigger = true;
    }
    engine.Step(kFrame);
    auto& physics = engine.GetSystem<PhysicsSystem>();
    for (auto _ : state) physics.FixedStep();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PhysicsStepStayingContacts)->Arg(400)->Unit(benchmark::kMicrosecond);

// Customers standing at counters: each kinematic body's box sensor rests in a
// static box zone, unmoved for many steps, while decorations nearby bob and
// turn in place each step, as signs and displays do.
void BM_PhysicsStepRestingBoxesAmongBobbingScenery(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Transform*> decorations;
    for (int i = 0; i < count; ++i) {
        const Vector3 at{3.0f * static_cast<float>(i % 20), 0.5f,
                         3.0f * static_cast<float>(i / 20)};
        GameObject* counter = GameObject::Create("counter");
        counter->transform->SetPosition(at);
        auto* zone = counter->AddComponent<BoxCollider>();
        zone->size = {1.2f, 1.0f, 1.2f};
        zone->isTrigger = true;
        GameObject* customer = GameObject::Create("customer");
        customer->transform->SetPosition(at + Vector3{0.1f, 0.0f, 0.0f});
        customer->transform->SetEulerAngles({0.0f, 20.0f, 0.0f});
        customer->AddComponent<Rigidbody>()->isKinematic = true;
        customer->AddComponent<StayListener>();
        auto* sensor = customer->AddComponent<BoxCollider>();
        sensor->size = {0.6f, 1.0f, 0.6f};
        sensor->isTrigger = true;
        if (i % 4 == 0) {
            GameObject* sign = GameObject::Create("sign");
            sign->transform->SetPosition(at + Vector3{1.2f, 1.0f, 1.2f});
            sign->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.1f};
            decorations.push_back(sign->transform);
        }
    }
    engine.Step(kFrame);
    auto& physics = engine.GetSystem<PhysicsSystem>();
    float t = 0.0f;
    for (auto _ : state) {
        t += Time::fixedDeltaTime;
        for (std::size_t i = 0; i < decorations.size(); ++i) {
            const Vector3 p = decorations[i]->Position();
            decorations[i]->SetPosition({p.x, 1.5f + 0.05f * std::sin(t * 3.0f), p.z});
            decorations[i]->SetRotation(Quaternion::Euler({0.0f, t * 40.0f, 0.0f}));
        }
        physics.FixedStep();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PhysicsStepRestingBoxesAmongBobbingScenery)->Arg(200)->Unit(benchmark::kMicrosecond);

// Many ticking objects, of which each frame destroys a couple and makes a
// couple more, as served customers leave and new ones arrive.
void BM_FrameDestroyingAFewAmongMany(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> live;
    auto make = [&live] {
        GameObject* go = GameObject::Create("customer");
        go->AddComponent<Ticking>();
        go->AddComponent<Host>();
        live.push_back(go);
    };
    for (int i = 0; i < count; ++i) make();
    engine.Step(kFrame);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            next = (next + 7919) % live.size();
            Destroy(live[next]);
            live[next] = live.back();
            live.pop_back();
            make();
        }
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameDestroyingAFewAmongMany)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A floor with a grid of tables as obstacles, and agents walking between
// far corners; each frame steps every agent once.
void BM_NavigationFrameOfManyAgents(benchmark::State& state) {
    Engine engine;
    auto* floor = GameObject::Create("floor")->AddComponent<WalkableArea>();
    floor->size = {60.0f, 0.0f, 60.0f};
    for (int i = 0; i < 36; ++i) {
        GameObject* go = GameObject::Create("table");
        go->transform->SetPosition({-20.0f + 8.0f * static_cast<float>(i % 6), 0.0f,
                                    -20.0f + 8.0f * static_cast<float>(i / 6)});
        go->AddComponent<NavMeshObstacle>()->size = {2.0f, 1.0f, 2.0f};
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("customer");
        const float s = i % 2 ? 1.0f : -1.0f;
        go->transform->SetPosition(
            {-26.0f * s, 0.0f, -26.0f + 52.0f * static_cast<float>(i) / static_cast<float>(count)});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = 3.5f;
        agents.push_back(agent);
    }
    engine.Step(kFrame);
    int frame = 0;
    for (auto _ : state) {
        // Every few seconds each agent turns back, so planning takes its share.
        if (frame++ % 600 == 0)
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const Vector3 p = agents[i]->transform->Position();
                agents[i]->SetDestination({-p.x, 0.0f, -p.z});
            }
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NavigationFrameOfManyAgents)->Arg(60)->Unit(benchmark::kMicrosecond);

// Waiters crossing an open floor on long straight legs: once turned, each
// faces its way for most of a leg.
void BM_NavigationFrameOfAgentsOnLongLegs(benchmark::State& state) {
    Engine engine;
    auto* floor = GameObject::Create("floor")->AddComponent<WalkableArea>();
    floor->size = {80.0f, 0.0f, 80.0f};
    const int count = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("waiter");
        const float z = -36.0f + 72.0f * static_cast<float>(i) / static_cast<float>(count);
        go->transform->SetPosition({-36.0f, 0.0f, z});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = 3.0f;
        agents.push_back(agent);
    }
    engine.Step(kFrame);
    int frame = 0;
    for (auto _ : state) {
        // A leg takes about 24 s; each agent turns back at its far side.
        if (frame++ % 1200 == 0)
            for (NavMeshAgent* agent : agents) {
                const Vector3 p = agent->transform->Position();
                agent->SetDestination({p.x < 0.0f ? 36.0f : -36.0f, 0.0f, p.z});
            }
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NavigationFrameOfAgentsOnLongLegs)->Arg(120)->Unit(benchmark::kMicrosecond);

// Money piles flying with their trails: each frame lays a point and lets
// the oldest fade.
void BM_FrameOfMovingTrails(benchmark::State& state) {
    Engine engine;
    std::vector<Transform*> movers;
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("money");
        auto* trail = go->AddComponent<TrailRenderer>();
        trail->time = 2.0f;
        trail->minVertexDistance = 0.0f;
        movers.push_back(go->transform);
    }
    engine.Step(kFrame);
    float t = 0.0f;
    for (auto _ : state) {
        t += kFrame;
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->SetPosition({std::cos(t + static_cast<float>(i)), 1.0f, std::sin(t)});
        engine.Step(kFrame);
    }
}
BENCHMARK(BM_FrameOfMovingTrails)->Unit(benchmark::kMicrosecond);

// ---- Dispatch, lookups and the frame with game time stopped ----

// Component classes of a grown restaurant's kind: a base the autopilot
// searches by, a few concrete ones, and one it never asks for.
class Seat : public Component {};
class PlainSeat final : public Seat {};
class BoothSeat final : public Seat {};
class Decoration final : public Component {};

// Objects with a few components each, made between other allocations so
// that they lie apart in the heap as a long session leaves them.
std::vector<GameObject*> ScatteredObjects(int count, std::vector<std::vector<char>>& spacers) {
    std::vector<GameObject*> out;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("table");
        go->AddComponent<Ticking>();
        spacers.emplace_back(static_cast<std::size_t>(64 + (i * 37) % 512));
        if (i % 3 == 0) go->AddComponent<PlainSeat>();
        if (i % 7 == 0) go->AddComponent<BoothSeat>();
        go->AddComponent<Decoration>();
        if (i % 5 == 0) go->SetActive(false);
        out.push_back(go);
    }
    return out;
}

// A search by a base class among many components, as the autopilot makes
// several of each frame.
template <class Search>
void SearchAmongMany(benchmark::State& state, Search search) {
    Engine engine;
    std::vector<std::vector<char>> spacers;
    ScatteredObjects(static_cast<int>(state.range(0)), spacers);
    engine.Step(kFrame);
    std::size_t found = 0;
    for (auto _ : state) found += search();
    benchmark::DoNotOptimize(found);
}

void BM_FindObjectsOfTypeAmongMany(benchmark::State& state) {
    SearchAmongMany(state, [] {
        benchmark::DoNotOptimize(FindObjectOfType<BoothSeat>());
        return FindObjectsOfType<Seat>().size();
    });
}
BENCHMARK(BM_FindObjectsOfTypeAmongMany)->Arg(3000)->Unit(benchmark::kMicrosecond);

template <int N>
struct NumberedSystem : System {};

// Finding a system by class among a dozen, as every camera and input query does.
void BM_SystemLookup(benchmark::State& state) {
    Engine engine;
    engine.GetSystem<NumberedSystem<0>>();
    engine.GetSystem<NumberedSystem<1>>();
    engine.GetSystem<NumberedSystem<2>>();
    engine.GetSystem<NumberedSystem<3>>();
    engine.GetSystem<NumberedSystem<4>>();
    engine.GetSystem<NumberedSystem<5>>();
    engine.GetSystem<NumberedSystem<6>>();
    engine.GetSystem<NumberedSystem<7>>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&engine.GetSystem<NumberedSystem<3>>());
        benchmark::DoNotOptimize(&engine.GetSystem<NumberedSystem<6>>());
        benchmark::DoNotOptimize(engine.FindSystem<NumberedSystem<1>>());
    }
}
BENCHMARK(BM_SystemLookup);

// A frame while a full-screen ad shows: game time stands still, yet every
// component updates, routines wait on game time and on frames, and the ad
// simulator is pumped.
Routine EveryFrame() {
    for (;;) co_await NextFrame();
}
void BM_FrameWithGameTimeStopped(benchmark::State& state) {
    Engine engine;
    std::vector<std::vector<char>> spacers;
    const auto objects = ScatteredObjects(static_cast<int>(state.range(0)), spacers);
    for (std::size_t i = 0; i < objects.size(); i += 2) {
        auto* host = objects[i]->GetComponent<Ticking>();
        if (!host->IsActiveAndEnabled()) continue;
        host->StartCoroutine(Waiting(0.5 + 0.01 * static_cast<double>(i % 100)));
        if (i % 10 == 0) host->StartCoroutine(EveryFrame());
    }
    SimulatedMediationSdk sdk;
    sdk.InitializeSdk();
    engine.Step(kFrame);
    Time::timeScale = 0.0f;
    for (auto _ : state) engine.Step(kFrame);
    Time::timeScale = 1.0f;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithGameTimeStopped)->Arg(3000)->Unit(benchmark::kMicrosecond);

// --- Physics of a grown floor -------------------------------------------------

// A grown floor as the physics sees it: rows of still tables and seat zones,
// a few signs that bob in place, kinematic customers of which half walk their
// rounds while the rest stand in their zones, and one dynamic body resting on
// a table, so the pushes run every step. With `farScenery`, a few still
// props stand far out round the floor, as on a grown map: the scenery's cells
// then cover mostly empty ground.
void PhysicsStepGrownFloor(benchmark::State& state, bool farScenery) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Transform*> signs, walkers;
    if (farScenery)
        for (const Vector3 at : {Vector3{-60.0f, 0.5f, -60.0f}, Vector3{110.0f, 0.5f, -60.0f},
                                 Vector3{-60.0f, 0.5f, 120.0f}, Vector3{110.0f, 0.5f, 120.0f}}) {
            GameObject* prop = GameObject::Create("prop");
            prop->transform->SetPosition(at);
            prop->AddComponent<BoxCollider>()->size = {1.0f, 1.0f, 1.0f};
        }
    for (int i = 0; i < count; ++i) {
        const Vector3 at{4.0f * static_cast<float>(i % 12), 0.5f,
                         4.0f * static_cast<float>(i / 12)};
        GameObject* table = GameObject::Create("table");
        table->transform->SetPosition(at);
        table->AddComponent<BoxCollider>()->size = {1.5f, 1.0f, 1.5f};
        GameObject* seat = GameObject::Create("seat");
        seat->transform->SetPosition(at + Vector3{1.5f, 0.0f, 0.0f});
        auto* zone = seat->AddComponent<BoxCollider>();
        zone->size = {1.0f, 1.0f, 1.0f};
        zone->isTrigger = true;
        seat->AddComponent<StayListener>();
        if (i % 8 == 0) {
            GameObject* sign = GameObject::Create("sign");
            sign->transform->SetPosition(at + Vector3{0.0f, 1.5f, 1.5f});
            sign->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.1f};
            signs.push_back(sign->transform);
        }
        if (i % 4 == 0) {
            GameObject* customer = GameObject::Create("customer");
            customer->transform->SetPosition(at + Vector3{1.5f, 0.0f, 0.0f});
            customer->AddComponent<Rigidbody>()->isKinematic = true;
            customer->AddComponent<StayListener>();
            auto* feet = customer->AddComponent<BoxCollider>();
            feet->size = {0.5f, 1.0f, 0.5f};
            feet->isTrigger = true;
            if (i % 8 == 0) walkers.push_back(customer->transform);
        }
    }
    GameObject* crate = GameObject::Create("crate");
    crate->transform->SetPosition({0.0f, 1.2f, 0.0f});
    crate->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    engine.Step(kFrame);
    auto& physics = engine.GetSystem<PhysicsSystem>();
    float t = 0.0f;
    for (auto _ : state) {
        t += Time::fixedDeltaTime;
        for (Transform* sign : signs) {
            const Vector3 p = sign->Position();
            sign->SetPosition({p.x, 2.0f + 0.05f * std::sin(t * 3.0f), p.z});
        }
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const Vector3 p = walkers[i]->Position();
            walkers[i]->SetPosition(
                {p.x, p.y,
                 p.z + 0.5f * std::sin(t + static_cast<float>(i)) * Time::fixedDeltaTime});
        }
        physics.FixedStep();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_PhysicsStepGrownFloor(benchmark::State& state) {
    PhysicsStepGrownFloor(state, false);
}
BENCHMARK(BM_PhysicsStepGrownFloor)->Arg(160)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepGrownFloorAmongFarScenery(benchmark::State& state) {
    PhysicsStepGrownFloor(state, true);
}
BENCHMARK(BM_PhysicsStepGrownFloorAmongFarScenery)->Arg(160)->Unit(benchmark::kMicrosecond);

// --- Physics: turned tables and spinning coins --------------------------------

// Waiters' box sensors pace beside tables turned on the floor, inside the
// tables' bounds but clear of the tables themselves, while coins lying about
// spin on the spot, as money on a grown floor does.
void BM_PhysicsStepWaitersBesideTurnedTablesAmongSpinningCoins(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Transform*> waiters, coins;
    for (int i = 0; i < count; ++i) {
        const Vector3 at{4.0f * static_cast<float>(i % 10), 0.5f,
                         4.0f * static_cast<float>(i / 10)};
        GameObject* table = GameObject::Create("table");
        table->transform->SetPosition(at);
        table->transform->SetEulerAngles({0.0f, 45.0f, 0.0f});
        table->AddComponent<BoxCollider>()->size = {1.6f, 1.0f, 1.6f};
        GameObject* coin = GameObject::Create("coin");
        coin->transform->SetPosition(at + Vector3{2.0f, -0.3f, 2.0f});
        auto* ball = coin->AddComponent<SphereCollider>();
        ball->radius = 0.2f;
        ball->isTrigger = true;
        coins.push_back(coin->transform);
        if (i % 2 == 0) {
            GameObject* waiter = GameObject::Create("waiter");
            waiter->transform->SetPosition(at + Vector3{0.95f, 0.0f, 0.95f});
            waiter->AddComponent<Rigidbody>()->isKinematic = true;
            waiter->AddComponent<StayListener>();
            auto* sensor = waiter->AddComponent<BoxCollider>();
            sensor->size = {0.5f, 1.0f, 0.5f};
            sensor->isTrigger = true;
            waiters.push_back(waiter->transform);
        }
    }
    engine.Step(kFrame);
    auto& physics = engine.GetSystem<PhysicsSystem>();
    float t = 0.0f;
    for (auto _ : state) {
        t += Time::fixedDeltaTime;
        for (std::size_t i = 0; i < waiters.size(); ++i) {
            const Vector3 p = waiters[i]->Position();
            const float step = 0.5f * std::sin(t + static_cast<float>(i)) * Time::fixedDeltaTime;
            waiters[i]->SetPosition({p.x + step, p.y, p.z - step});
        }
        for (Transform* coin : coins)
            coin->SetRotation(Quaternion::Euler({0.0f, t * 180.0f, 0.0f}));
        physics.FixedStep();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PhysicsStepWaitersBesideTurnedTablesAmongSpinningCoins)
    ->Arg(160)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- Update dispatch and single-class searches ----
namespace {

// A frame with game time running over many scattered components that each do
// a little in Update and LateUpdate, as the grown restaurant's actors do: the
// cost is mostly the dispatch itself.
class TickingLate : public Component {
public:
    void Update() override { ++ticks; }
    void LateUpdate() override { --ticks; }
    int ticks = 0;
};

void BM_FrameDispatchingScatteredUpdates(benchmark::State& state) {
    Engine engine;
    // Kilobytes apart, so that the components do not fit in the nearer
    // caches together, as in a long session's heap.
    std::vector<std::vector<char>> spacers;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("actor");
        go->AddComponent<Ticking>();
        spacers.emplace_back(static_cast<std::size_t>(2048 + (i * 613) % 4096));
        if (i % 3 == 0) go->AddComponent<TickingLate>();
        if (i % 5 == 0) go->SetActive(false);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatchingScatteredUpdates)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The first component of one common class, and all of them, as the autopilot
// asks for the tutorial's and the reception's each frame.
void BM_FindObjectOfOneClassAmongMany(benchmark::State& state) {
    SearchAmongMany(state, [] {
        benchmark::DoNotOptimize(FindObjectOfType<Decoration>());
        return FindObjectsOfType<PlainSeat>().size();
    });
}
BENCHMARK(BM_FindObjectOfOneClassAmongMany)->Arg(3000)->Unit(benchmark::kMicrosecond);

// --- Navigation of a grown floor, mostly idle --------------------------------

// Seated customers and waiting staff as the navigation sees them: most agents
// stand idle where they last arrived, a fifth walk between two spots, and
// every third frame passes under a full-screen ad with game time stopped.
void BM_NavigationFrameOfMostlyIdleAgents(benchmark::State& state) {
    Engine engine;
    auto* floor = GameObject::Create("floor")->AddComponent<WalkableArea>();
    floor->size = {80.0f, 0.0f, 80.0f};
    const int count = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> walkers;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("customer");
        go->transform->SetPosition({-36.0f + 72.0f * static_cast<float>(i % 20) / 20.0f, 0.0f,
                                    -36.0f + 72.0f * static_cast<float>(i / 20) / 20.0f});
        auto* agent = go->AddComponent<NavMeshAgent>();
        if (i % 5 == 0) walkers.push_back(agent);
    }
    engine.Step(kFrame);
    int frame = 0;
    for (auto _ : state) {
        if (frame % 600 == 0)
            for (NavMeshAgent* agent : walkers) {
                const Vector3 p = agent->transform->Position();
                agent->SetDestination({p.x, 0.0f, p.z < 0.0f ? p.z + 6.0f : p.z - 6.0f});
            }
        Time::timeScale = frame++ % 3 == 0 ? 0.0f : 1.0f;
        engine.Step(kFrame);
    }
    Time::timeScale = 1.0f;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NavigationFrameOfMostlyIdleAgents)->Arg(400)->Unit(benchmark::kMicrosecond);

// Customers and waiters of a grown restaurant asking where to stand and how
// to get there, over many floors laid one beside the next (one land each).
void BM_NavigationQueriesOverManyFloors(benchmark::State& state) {
    Engine engine;
    const int floors = static_cast<int>(state.range(0));
    for (int i = 0; i < floors; ++i) {
        GameObject* go = GameObject::Create("land");
        go->transform->SetPosition({12.0f * static_cast<float>(i), 0.0f, 0.0f});
        go->AddComponent<WalkableArea>()->size = {12.0f, 0.0f, 12.0f};
    }
    engine.Step(kFrame);
    const float far = 12.0f * static_cast<float>(floors - 1);
    int k = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(k++ % 97) / 97.0f * far;
        NavMeshHit hit;
        benchmark::DoNotOptimize(NavMesh::SamplePosition({x, 0.0f, 2.0f}, 1.0f, &hit));
        NavMeshPath path;
        benchmark::DoNotOptimize(
            NavMesh::CalculatePath({x, 0.0f, -3.0f}, {far - x, 0.0f, 3.0f}, &path));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_NavigationQueriesOverManyFloors)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- Weak references ----
namespace {

// Checks of weak references to scattered components, some destroyed, in an
// order unrelated to their creation, as actors look at the customers, agents
// and tables they hold before using them each frame.
void BM_WeakReferenceChecksAmongMany(benchmark::State& state) {
    Engine engine;
    std::vector<std::vector<char>> spacers;
    const auto objects = ScatteredObjects(static_cast<int>(state.range(0)), spacers);
    std::vector<Ref<Ticking>> refs;
    for (std::size_t i = 0; i < objects.size(); ++i)
        refs.emplace_back(objects[(i * 7919) % objects.size()]->GetComponent<Ticking>());
    for (std::size_t i = 0; i < objects.size(); i += 9) Destroy(objects[i]);
    engine.Step(kFrame);
    long long ticks = 0;
    for (auto _ : state) {
        for (const Ref<Ticking>& ref : refs)
            if (ref) ticks += ref->ticks;
        benchmark::DoNotOptimize(ticks);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(refs.size()));
}
BENCHMARK(BM_WeakReferenceChecksAmongMany)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- Application events ----
namespace {

// A manager of the kind that saves when the app loses focus.
class FocusKeeper final : public Component {
public:
    void OnApplicationFocus(bool focused) override { focusChanges += focused ? 1 : 0; }
    long long focusChanges = 0;
};

// The focus coming back after a full-screen ad, as it does twice per ad, among
// many components of which only a few managers have a focus hook.
void BM_FocusBroadcastAmongMany(benchmark::State& state) {
    Engine engine;
    std::vector<std::vector<char>> spacers;
    const auto objects = ScatteredObjects(static_cast<int>(state.range(0)), spacers);
    for (std::size_t i = 0; i < objects.size(); i += 500) objects[i]->AddComponent<FocusKeeper>();
    engine.Step(kFrame);
    for (auto _ : state) engine.SetApplicationFocus(true);
}
BENCHMARK(BM_FocusBroadcastAmongMany)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- Frame timers ----
namespace {

// Frames on the headless device with timers that tick every frame, as the
// ad rules' countdowns do once a second: the cost is the handing over to
// each timer's thread and back.
void BM_FrameWithFrameTimersTicking(benchmark::State& state) {
    Clock::FollowFrames();
    {
        Engine engine;
        std::vector<std::unique_ptr<PeriodicTimer>> timers;
        std::atomic<long long> ticks{0};
        for (int i = 0; i < state.range(0); ++i) {
            timers.push_back(std::make_unique<PeriodicTimer>());
            timers.back()->Start(kFrame, [&ticks] { ticks.fetch_add(1); });
        }
        engine.Step(kFrame);
        for (auto _ : state) engine.Step(kFrame);
        for (auto& timer : timers) timer->Stop();
        state.SetItemsProcessed(ticks.load());
    }
    Clock::UseSystem();
}
BENCHMARK(BM_FrameWithFrameTimersTicking)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same hand-over counted in the whole process's CPU time, the timer
// threads' wake-ups included, as the grown run's `user + sys` counts it.
BENCHMARK(BM_FrameWithFrameTimersTicking)
    ->Name("BM_FrameTimerHandOverProcessCpu")
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The frame loop's look at its timers when none is due, as in nearly every
// frame of a run whose countdowns tick once a second.
void BM_FrameTimersNoneDue(benchmark::State& state) {
    Clock::FollowFrames();
    {
        std::vector<std::unique_ptr<PeriodicTimer>> timers;
        for (int i = 0; i < state.range(0); ++i) {
            timers.push_back(std::make_unique<PeriodicTimer>());
            timers.back()->Start(1e6, [] {});
        }
        for (auto _ : state) CatchUpFrameTimers();
        for (auto& timer : timers) timer->Stop();
    }
    Clock::UseSystem();
}
BENCHMARK(BM_FrameTimersNoneDue)->Arg(2)->Unit(benchmark::kNanosecond);

}  // namespace
