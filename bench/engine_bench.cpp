// The engine's hot paths as a grown restaurant hits them: component lookup on
// a busy object, a find-by-type over a whole scene, and one physics step of a
// floor full of scenery with a few actors walking through it; placements
// under moving parents and the rotation arithmetic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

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

// Two kinds of one base, as the customers and the rival's customers are,
// made in turns among 2,000 objects: a search by the base gathers two runs.
class Oven final : public Station {};

void BM_FindObjectsOfBaseOverTwoKinds(benchmark::State& state) {
    Engine engine;
    FillScene();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("guest");
        if (i % 3 == 2)
            go->AddComponent<Oven>();
        else
            go->AddComponent<Stove>();
    }
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectsOfType<Station>());
}
BENCHMARK(BM_FindObjectsOfBaseOverTwoKinds)->Arg(24);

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

// A floor of 200 stacks four deep (a table, its tray, a plate, a sign) whose
// tables slide and turn every frame while game code reads and writes the
// placements below them, as walkers, carried items and billboards do.
void BM_TransformStacksUnderMovingRoots(benchmark::State& state) {
    Engine engine;
    std::vector<Transform*> roots, leaves;
    for (int i = 0; i < 200; ++i) {
        Transform* t = GameObject::Create("table")->transform;
        t->SetPosition({static_cast<float>(i % 20) * 3.0f, 0, static_cast<float>(i / 20) * 3.0f});
        roots.push_back(t);
        for (int depth = 0; depth < 3; ++depth) {
            t = GameObject::Create("part", t)->transform;
            t->SetLocalPosition({0.1f, 0.5f, 0.2f});
            t->SetLocalRotation(Quaternion::Euler(0, 15.0f * static_cast<float>(depth + 1), 0));
        }
        leaves.push_back(t);
    }
    const Vector3 eye{30, 12, -10};
    float time = 0.0f;
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const float a = time + static_cast<float>(i);
            roots[i]->SetPosition(roots[i]->Position() +
                                  Vector3{std::cos(a), 0, std::sin(a)} * 0.01f);
            roots[i]->SetRotation(Quaternion::AngleAxis(a * 20.0f, Vector3::up()));
        }
        for (Transform* leaf : leaves) {
            leaf->SetRotation(Quaternion::LookRotation(leaf->Position() - eye));
            benchmark::DoNotOptimize(leaf->TransformPoint({0, 1, 0}));
            benchmark::DoNotOptimize(leaf->InverseTransformPoint(eye));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(leaves.size()));
}
BENCHMARK(BM_TransformStacksUnderMovingRoots)->Unit(benchmark::kMicrosecond);

// The rotation arithmetic tweens and billboards run: angles to rotations,
// blends, products and facing directions.
void BM_QuaternionArithmetic(benchmark::State& state) {
    Quaternion q = Quaternion::identity();
    float a = 0.0f;
    for (auto _ : state) {
        a += 0.37f;
        const Quaternion e = Quaternion::Euler(a, 2.0f * a, 0.5f * a);
        const Quaternion s = Quaternion::Slerp(q, e, 0.3f);
        const Vector3 f = s * Vector3::forward();
        q = (Quaternion::LookRotation(f + Vector3{0.1f, 0, 0}) * Quaternion::AngleAxis(a, f))
                .Normalized();
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_QuaternionArithmetic);

// Seated customers and signs: 500 objects, each on a parent that stands still,
// told the same facing every frame, by angles or by rotation, as state
// updates do while nothing around them changes.
void BM_SameFacingSetEveryFrame(benchmark::State& state) {
    Engine engine;
    std::vector<Transform*> seated;
    for (int i = 0; i < 500; ++i) {
        Transform* chair = GameObject::Create("chair")->transform;
        chair->SetRotation(Quaternion::Euler(0, static_cast<float>(i % 8) * 45.0f, 0));
        seated.push_back(GameObject::Create("customer", chair)->transform);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < seated.size(); ++i) {
            const float yaw = static_cast<float>(i % 12) * 30.0f;
            if (i % 2)
                seated[i]->SetEulerAngles({0, yaw, 0});
            else
                seated[i]->SetRotation(Quaternion::AngleAxis(yaw, Vector3::up()));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(seated.size()));
}
BENCHMARK(BM_SameFacingSetEveryFrame)->Unit(benchmark::kMicrosecond);

// Spinning coins and turning walkers under a still three-deep floor: each
// frame turns every object by the same small angles and then asks where it and
// the trail hanging below it stand, as spins, trails and agents do.
void BM_TurnedObjectsAskedWhereTheyStand(benchmark::State& state) {
    Engine engine;
    Transform* floor = GameObject::Create("floor")->transform;
    for (int depth = 0; depth < 2; ++depth) {
        floor = GameObject::Create("shelf", floor)->transform;
        floor->SetLocalPosition({1, 0.5f, 0});
        floor->SetLocalRotation(Quaternion::Euler(0, 20, 0));
    }
    std::vector<Transform*> spinning, trails;
    for (int i = 0; i < 500; ++i) {
        Transform* coin = GameObject::Create("coin", floor)->transform;
        coin->SetLocalPosition({static_cast<float>(i % 25) * 0.5f, 0, static_cast<float>(i / 25)});
        spinning.push_back(coin);
        trails.push_back(GameObject::Create("trail", coin)->transform);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < spinning.size(); ++i) {
            spinning[i]->Rotate({0, 3.0f, i % 2 ? 1.5f : 0.0f});
            benchmark::DoNotOptimize(spinning[i]->Position());
            benchmark::DoNotOptimize(trails[i]->Position());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spinning.size()));
}
BENCHMARK(BM_TurnedObjectsAskedWhereTheyStand)->Unit(benchmark::kMicrosecond);

// A scrolled list's content, eight panels deep, whose anchored position is
// read and written back every frame, as a clamped slider does: each read
// sizes every panel above it. Each panel holds a few other components first.
void BM_AnchoredPositionReadAndSetEightDeep(benchmark::State& state) {
    Engine engine;
    Transform* parent = nullptr;
    RectTransform* rect = nullptr;
    for (int depth = 0; depth < 8; ++depth) {
        GameObject* panel = GameObject::Create("panel", parent);
        panel->AddComponent<Part<0>>();
        panel->AddComponent<Part<1>>();
        panel->AddComponent<Part<2>>();
        rect = panel->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({-4, -4});
        parent = panel->transform;
    }
    for (auto _ : state) {
        Vector2 anchored = rect->AnchoredPosition();
        rect->SetAnchoredPosition({anchored.x, std::clamp(anchored.y + 1.0f, 0.0f, 500.0f)});
        benchmark::DoNotOptimize(anchored);
    }
}
BENCHMARK(BM_AnchoredPositionReadAndSetEightDeep);

// A tap on a grown HUD: forty panels under two canvas groups, each holding a
// backdrop and six icons with a caption behind them, all raycast targets; the
// tap lands where a dozen of them overlap.
void BM_TapRaycastOnAGrownHud(benchmark::State& state) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int g = 0; g < 2; ++g) {
        GameObject* group = GameObject::Create("Group", canvas->transform);
        group->AddComponent<CanvasGroup>();
        for (int p = 0; p < 20; ++p) {
            GameObject* panel = GameObject::Create("Panel", group->transform);
            panel->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({300, 200});
            panel->transform->SetLocalPosition({static_cast<float>(p % 5) * 120.0f, 0, 0});
            for (int i = 0; i < 6; ++i) {
                GameObject* icon = GameObject::Create("Icon", panel->transform);
                icon->AddComponent<Part<0>>();
                icon->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({40, 40});
                icon->transform->SetLocalPosition({static_cast<float>(i) * 45.0f, 0, 0});
                GameObject* caption = GameObject::Create("Caption", icon->transform);
                caption->AddComponent<Image>()->GetRectTransform()->SetSizeDelta({40, 10});
            }
        }
    }
    const Vector2 tap{560, 960};
    if (state.range(0))
        for (auto _ : state) benchmark::DoNotOptimize(EventSystem::ClickAt(tap));
    else
        for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastAll(tap));
}
// 0: every element under the tap listed; 1: a whole tap, only the topmost needed.
BENCHMARK(BM_TapRaycastOnAGrownHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A crowd's animators evaluated for 60 frames, one in 30 given a trigger each
// frame, with game time running (0) or stopped under an ad (1).
void BM_CrowdAnimatorsSixtyFrames(benchmark::State& state) {
    Engine engine;
    constexpr int kCrowd = 300;
    std::vector<Animator*> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        auto* a = GameObject::Create("customer")->AddComponent<Animator>();
        a->AddTriggerTransition("sit", "Sitting");
        crowd.push_back(a);
    }
    engine.Step(1.0f / 60.0f);
    Time::timeScale = state.range(0) ? 0.0f : 1.0f;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            for (int k = 0; k < kCrowd / 30; ++k) crowd[next++ % crowd.size()]->SetTrigger("sit");
            engine.Step(1.0f / 60.0f);
        }
        for (Animator* a : crowd) a->ClearFiredTriggers();
    }
    Time::timeScale = 1.0f;
    state.SetItemsProcessed(state.iterations() * kCrowd * 60);
}
BENCHMARK(BM_CrowdAnimatorsSixtyFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
