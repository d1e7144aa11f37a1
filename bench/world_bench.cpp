// A restaurant-sized world: 200 walking agents and 500 colliders (the agents'
// own capsules, tables that are also navigation obstacles, money pickups and
// the player), stepped frame by frame as the game runs it.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/WalkableArea.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

using namespace engine;

// With 60 tables, 200 agents and the player, 261 of the 500 colliders are taken; BuildWorld makes
// up the other 239 with money, so raising the first two counts lowers the money and not the total.
constexpr int kAgents = 200;
constexpr int kTables = 60;
constexpr int kColliders = 500;
constexpr float kHalfFloor = 40.0f;
constexpr int kTweens = 1000;

// Braced initialisers run left to right, so x is always drawn before z and a given seed yields the
// same spots.
Vector3 RandomSpot() {
    return {Random::Range(-kHalfFloor, kHalfFloor), 0.0f, Random::Range(-kHalfFloor, kHalfFloor)};
}

// Walks to one random spot after another, as customers and waiters keep doing.
class Wanderer : public Component {
public:
    void Update() override {
        // Looked up on every update and used without a null check, so a Wanderer needs a
        // NavMeshAgent on the same object, as BuildWorld adds.
        auto* agent = GetComponent<NavMeshAgent>();
        // A pending path counts as busy too; otherwise a new destination would be set each frame
        // until the first path arrived.
        if (!agent->HasPath() && !agent->PathPending()) agent->SetDestination(RandomSpot());
    }
};

// Counts what the player runs into, so contacts are delivered as in play.
class Counter : public Component {
public:
    // The handlers only add one, which leaves the delivery of contacts as the cost being timed.
    int contacts = 0;
    void OnTriggerEnter(Collider*) override { ++contacts; }
    void OnCollisionStay(const Collision&) override { ++contacts; }
};

void BuildWorld() {
    // The fixed seed gives every run the same layout. All spots come from this one stream, so an
    // extra draw anywhere shifts the ones after it.
    Random::InitState(7);
    GameObject* floor = GameObject::Create("floor");
    floor->AddComponent<WalkableArea>()->size = {2 * kHalfFloor, 0, 2 * kHalfFloor};

    int colliders = 0;
    for (int i = 0; i < kTables; ++i) {
        GameObject* table = GameObject::Create("table");
        table->tag = "Table";
        // Seven columns 11 apart and rows 7 apart, using integer division for the row. Table 59 is
        // in column 3 of row 8, at x = 0 and z = 26; the ninth row holds only four tables.
        table->transform->SetPosition({-33.0f + 11.0f * (i % 7), 0.5f, -30.0f + 7.0f * (i / 7)});
        // Turns of 0, 15, 30 and 45 degrees in rotation, so obstacles are not all aligned with the
        // axes.
        table->transform->SetEulerAngles({0, 15.0f * (i % 4), 0});
        table->AddComponent<BoxCollider>()->size = {2, 1, 2};
        table->AddComponent<NavMeshObstacle>()->size = {2, 1, 2};
        ++colliders;
    }
    for (int i = 0; i < kAgents; ++i) {
        GameObject* walker = GameObject::Create("customer");
        walker->transform->SetPosition(RandomSpot());
        walker->AddComponent<Rigidbody>()->isKinematic = true;
        walker->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
        walker->AddComponent<NavMeshAgent>();
        walker->AddComponent<Wanderer>();
        ++colliders;
    }
    GameObject* player = GameObject::Create("player");
    player->tag = "Player";
    auto* body = player->AddComponent<Rigidbody>();
    // The floor object gets no collider here, so the frozen height is what keeps the player level
    // while it slides and touches things.
    body->constraints =
        RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    body->velocity = {5, 0, 3};
    player->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
    player->AddComponent<Counter>();
    ++colliders;
    // Runs 239 times with the present counts, and not at all if tables, agents and player already
    // reach kColliders.
    while (colliders < kColliders) {
        GameObject* money = GameObject::Create("money");
        money->tag = "Money";
        money->transform->SetPosition(RandomSpot() + Vector3{0, 0.5f, 0});
        auto* sphere = money->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.3f;
        ++colliders;
    }
}

void BM_WorldSixtyFrames(benchmark::State& state) {
    Engine engine;
    BuildWorld();
    engine.Step(1.0f / 60.0f);  // builds the walkable area and the first paths
    // One iteration is one second of game time. The world is not rebuilt between iterations; each
    // goes on from where the last one ended.
    for (auto _ : state) engine.StepFrames(60, 1.0f / 60.0f);
    state.counters["agents"] = kAgents;
    state.counters["colliders"] = kColliders;
}
BENCHMARK(BM_WorldSixtyFrames)->Unit(benchmark::kMillisecond);

// The same world with 1,000 endless tweens on it at once: money bobbing and
// turning, customers' punches and jumps, as a busy restaurant has them.
void StartTweens() {
    // Needs BuildWorld to have run first, since the modulo below divides by the number of targets.
    // That world gives 239 money and 200 customers, 439 in all.
    std::vector<GameObject*> targets;
    for (GameObject* go : detail::LiveObjects())
        if (go->name == "money" || go->name == "customer") targets.push_back(go);
    for (int i = 0; i < kTweens; ++i) {
        // 1,000 tweens over 439 targets leave 122 objects with three and the rest with two. The
        // first target gets tweens 0, 439 and 878, which are kinds 0, 3 and 2, so tweens sharing
        // an object differ in kind.
        Transform* t = targets[static_cast<std::size_t>(i) % targets.size()]->transform;
        switch (i % 4) {
            case 0:
                // The end height is absolute, taken from where the object is now: money at 0.5
                // bobs up to 0.8.
                Tween::MoveY(t, t->Position().y + 0.3f, 0.6f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tween::Rotate(t, {0, 360, 0}, 2.0f, RotateMode::Beyond360)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Incremental);
                break;
            case 2:
                Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.4f).SetLoops(-1);
                break;
            default:
                // One cycle lasts 0.3 + 0.3 + 0.2 = 0.8 seconds, and the whole sequence counts as
                // one of the 1,000 tweens.
                Sequence::Create()
                    .Append(Tween::ScaleY(t, 1.1f, 0.3f))
                    .Append(Tween::ScaleY(t, 1.0f, 0.3f))
                    .AppendInterval(0.2f)
                    .SetLoops(-1);
                break;
        }
    }
}

void BM_WorldWithThousandTweensSixtyFrames(benchmark::State& state) {
    Engine engine;
    BuildWorld();
    StartTweens();
    // The first step after building is kept out of the timing, as it includes one-time set-up.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.StepFrames(60, 1.0f / 60.0f);
    state.counters["agents"] = kAgents;
    state.counters["colliders"] = kColliders;
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_WorldWithThousandTweensSixtyFrames)->Unit(benchmark::kMillisecond);

}  // namespace
