// The engine's hot paths as a grown restaurant hits them: component lookup on
// a busy object, a find-by-type over a whole scene, and one physics step of a
// floor full of scenery with a few actors walking through it.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace engine;

template <int N>
class Part : public Component {
public:
    int value = N;
};

// A base that game code asks for (a table, a customer) and its concrete kind.
class Station : public Component {};
class Stove final : public Station {};

GameObject* BusyObject() {
    GameObject* go = GameObject::Create("busy");
    go->AddComponent<Part<0>>();
    go->AddComponent<Part<1>>();
    go->AddComponent<Part<2>>();
    go->AddComponent<Part<3>>();
    go->AddComponent<Part<4>>();
    go->AddComponent<Part<5>>();
    go->AddComponent<Part<6>>();
    go->AddComponent<Part<7>>();
    go->AddComponent<BoxCollider>();
    go->AddComponent<Stove>();
    return go;
}

// The last of ten components, looked up by its own type.
void BM_GetComponentLastOfTen(benchmark::State& state) {
    Engine engine;
    GameObject* go = BusyObject();
    for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<Stove>());
}
BENCHMARK(BM_GetComponentLastOfTen);

// The same component asked for by its base class.
void BM_GetComponentBaseOfTen(benchmark::State& state) {
    Engine engine;
    GameObject* go = BusyObject();
    for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<Station>());
}
BENCHMARK(BM_GetComponentBaseOfTen);

// A type the object lacks: every component is looked at.
void BM_GetComponentMissingOfTen(benchmark::State& state) {
    Engine engine;
    GameObject* go = BusyObject();
    for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<Rigidbody>());
}
BENCHMARK(BM_GetComponentMissingOfTen);

// 2,000 objects of three components each; 20 of them carry a Stove.
void FillScene() {
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = GameObject::Create("thing");
        go->AddComponent<Part<0>>();
        go->AddComponent<Part<1>>();
        if (i % 100 == 99)
            go->AddComponent<Stove>();
        else
            go->AddComponent<Part<2>>();
    }
}

void BM_FindObjectOfTypeOverTwoThousand(benchmark::State& state) {
    Engine engine;
    FillScene();
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectOfType<Station>());
}
BENCHMARK(BM_FindObjectOfTypeOverTwoThousand);

void BM_FindObjectsOfTypeOverTwoThousand(benchmark::State& state) {
    Engine engine;
    FillScene();
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectsOfType<Station>());
}
BENCHMARK(BM_FindObjectsOfTypeOverTwoThousand);

// 450 still colliders (tables, walls, pickups) and 50 kinematic walkers that
// move every step, as customers do.
void BM_PhysicsStepFiveHundredCollidersFiftyMoving(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 450; ++i) {
        GameObject* go = GameObject::Create("scenery");
        go->transform->SetPosition({-40.0f + 4.0f * static_cast<float>(i % 20), 0.5f,
                                    -40.0f + 4.0f * static_cast<float>(i / 20)});
        if (i % 3 == 0) {
            auto* pickup = go->AddComponent<SphereCollider>();
            pickup->isTrigger = true;
            pickup->radius = 0.5f;
        } else {
            go->AddComponent<BoxCollider>()->size = {2, 1, 2};
        }
    }
    std::vector<Transform*> walkers;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("walker");
        go->AddComponent<Rigidbody>()->isKinematic = true;
        go->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
        walkers.push_back(go->transform);
    }
    engine.Step(1.0f / 60.0f);
    auto& physics = engine.GetSystem<PhysicsSystem>();
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 50.0f;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const float a = t * 0.3f + static_cast<float>(i);
            const float r = 5.0f + static_cast<float>(i % 7) * 5.0f;
            walkers[i]->SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        physics.FixedStep();
    }
}
BENCHMARK(BM_PhysicsStepFiveHundredCollidersFiftyMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
