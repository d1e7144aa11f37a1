#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Transform;
namespace Tween = engine::Tween;
using engine::TweenHandle;

constexpr int kTweens = 1000;
constexpr int kFrames = 60;
constexpr float kFrame = 1.0f / 60.0f;

// The kinds the game runs most: moves, pops, spins and small sequences.
void StartMix(Transform* t, int i) {
    const float x = static_cast<float>(i % 50);
    switch (i % 4) {
        case 0:
            Tween::Move(t, {x, 1, 0}, 1).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tween::Scale(t, 1.4f, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
            break;
        case 2:
            Tween::RotateLocal(t, {0, 360, 0}, 2, engine::RotateMode::Beyond360)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
            break;
        default:
            Sequence::Create()
                .Append(Tween::Jump(t, {x, 0, 2}, 2, 1, 0.5f))
                .Join(Tween::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.5f, 2, 0.2f))
                .AppendCallback([] {})
                .AppendInterval(0.2f)
                .SetLoops(-1);
            break;
    }
}

// The mix on 1,000 objects, started and stepped into their first frame.
void StartThousandMixed(engine::Engine& engine) {
    for (int i = 0; i < kTweens; ++i) StartMix(GameObject::Create("tweened")->transform, i);
    engine.Step(kFrame);
}

// 1,000 endless tweens on 1,000 objects, 60 frames per iteration.
void BM_ThousandTweensSixtyFrames(benchmark::State& state) {
    engine::Engine engine;
    StartThousandMixed(engine);
    for (auto _ : state) engine.StepFrames(kFrames, kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens * kFrames);
}
BENCHMARK(BM_ThousandTweensSixtyFrames)->Unit(benchmark::kMillisecond);

// 1,000 one-second tweens started and played to their end, so starting and
// removing them is measured with the stepping.
void BM_ThousandTweensStartedAndFinished(benchmark::State& state) {
    engine::Engine engine;
    std::vector<Transform*> transforms;
    for (int i = 0; i < kTweens; ++i)
        transforms.push_back(GameObject::Create("tweened")->transform);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            Transform* t = transforms[static_cast<std::size_t>(i)];
            if (i % 2)
                Tween::Move(t, {0, static_cast<float>(i % 7), 0}, 1).OnComplete([] {});
            else
                Sequence::Create()
                    .Append(Tween::ScaleY(t, 1.2f, 0.5f))
                    .Append(Tween::ScaleY(t, 1.0f, 0.5f));
        }
        engine.StepFrames(kFrames, kFrame);
    }
    if (engine.GetSystem<engine::TweenSystem>().ActiveCount() != 0)
        state.SkipWithError("tweens were left running");
    state.SetItemsProcessed(state.iterations() * kTweens * kFrames);
}
BENCHMARK(BM_ThousandTweensStartedAndFinished)->Unit(benchmark::kMillisecond);

// Spins and single-axis bobs on the children of objects that themselves move
// every frame, as the game's carried trays and floating signs do: each step
// writes rotations and positions under a moving parent.
void BM_RotationsAndAxisMovesUnderMovingParents(benchmark::State& state) {
    engine::Engine engine;
    std::vector<Transform*> parents;
    for (int i = 0; i < kTweens / 2; ++i) {
        GameObject* parent = GameObject::Create("carrier");
        parents.push_back(parent->transform);
        Tween::Move(parent->transform, {static_cast<float>(i % 50), 0, 3}, 1.5f)
            .SetLoops(-1, LoopType::Yoyo);
        GameObject* child = GameObject::Create("carried", parent->transform);
        child->transform->SetLocalPosition({0, 1, 0});
        if (i % 2)
            Tween::Rotate(child->transform, {0, 180, 0}, 1).SetLoops(-1, LoopType::Incremental);
        else
            Tween::MoveY(child->transform, 2, 0.7f).SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.StepFrames(kFrames, kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens * kFrames);
}
BENCHMARK(BM_RotationsAndAxisMovesUnderMovingParents)->Unit(benchmark::kMillisecond);

// Objects without tweens destroyed while 1,000 tweens play: what each destroy
// costs the tween system.
void BM_DestroysBesideThousandTweens(benchmark::State& state) {
    engine::Engine engine;
    StartThousandMixed(engine);
    constexpr int kDestroys = 200;
    for (auto _ : state) {
        for (int i = 0; i < kDestroys; ++i) engine::Destroy(GameObject::Create("debris"));
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kDestroys);
}
BENCHMARK(BM_DestroysBesideThousandTweens)->Unit(benchmark::kMillisecond);

// Coins that fly for a moment and are picked up beside 1,000 tweens: each has
// its tweens killed, then is destroyed, and both look for tweens aimed at it.
void BM_FlyingObjectsKilledAndDestroyedBesideThousandTweens(benchmark::State& state) {
    engine::Engine engine;
    StartThousandMixed(engine);
    constexpr int kCoins = 100;
    std::vector<GameObject*> coins;
    for (auto _ : state) {
        state.PauseTiming();
        coins.clear();
        for (int i = 0; i < kCoins; ++i) {
            coins.push_back(GameObject::Create("coin"));
            Tween::Move(coins.back()->transform, {0, 2, static_cast<float>(i % 9)}, 0.5f);
        }
        engine.Step(kFrame);
        state.ResumeTiming();
        for (GameObject* coin : coins) {
            Tween::Kill(coin->transform);
            engine::Destroy(coin);
        }
        engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kCoins);
}
BENCHMARK(BM_FlyingObjectsKilledAndDestroyedBesideThousandTweens)->Unit(benchmark::kMillisecond);

// A short flight started every frame, with an ease and a callback set, beside
// 1,000 endless tweens, as coins are while customers pay: each frame one
// tween joins the list and one leaves it.
void BM_FlightStartedEachFrameBesideThousandTweens(benchmark::State& state) {
    engine::Engine engine;
    StartThousandMixed(engine);
    std::vector<Transform*> coins;
    for (int i = 0; i < 40; ++i) coins.push_back(GameObject::Create("coin")->transform);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            Transform* coin = coins[next++ % coins.size()];
            Tween::Move(coin, {0, 2, static_cast<float>(frame % 9)}, 0.5f)
                .SetEase(Ease::InQuad)
                .OnComplete([] {});
            engine.Step(kFrame);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FlightStartedEachFrameBesideThousandTweens)->Unit(benchmark::kMillisecond);

// The mix on 1,000 objects while game time stands still, as during a
// full-screen ad: every frame steps tweens that cannot move.
void BM_ThousandTweensWhileTimeStandsStill(benchmark::State& state) {
    engine::Engine engine;
    StartThousandMixed(engine);
    engine::Time::timeScale = 0.0f;
    for (auto _ : state) engine.StepFrames(kFrames, kFrame);
    engine::Time::timeScale = 1.0f;
    state.SetItemsProcessed(state.iterations() * kTweens * kFrames);
}
BENCHMARK(BM_ThousandTweensWhileTimeStandsStill)->Unit(benchmark::kMillisecond);

// Endless sequences whose nested tweens each aim at their own object (a bob,
// a pop and a shortest-way turn), as the game's signs and served dishes do.
void BM_NestedSequencesWithTargetsSixtyFrames(benchmark::State& state) {
    engine::Engine engine;
    constexpr int kSequences = kTweens / 4;
    for (int i = 0; i < kSequences; ++i) {
        Transform* t = GameObject::Create("sign")->transform;
        Sequence::Create()
            .Append(Tween::MoveY(t, 1.5f, 0.4f))
            .Join(Tween::Scale(t, 1.2f, 0.4f))
            .Append(Tween::Rotate(t, {0, 90, 0}, 0.6f))
            .AppendInterval(0.3f)
            .Append(Tween::MoveY(t, 0.0f, 0.4f))
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.StepFrames(kFrames, kFrame);
    state.SetItemsProcessed(state.iterations() * kSequences * kFrames);
}
BENCHMARK(BM_NestedSequencesWithTargetsSixtyFrames)->Unit(benchmark::kMillisecond);

// Waiting customers' order bubbles and the stacks beside them: endless
// two-step pops (a sequence of two scales) on objects with a child icon, and
// endless single-axis bobs, 60 frames per iteration.
void BM_LoopingPopsAndBobsSixtyFrames(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < kTweens / 2; ++i) {
        Transform* bubble = GameObject::Create("bubble")->transform;
        GameObject::Create("icon", bubble);
        Sequence::Create()
            .Append(Tween::Scale(bubble, 0.6f, 1.0f))
            .Append(Tween::Scale(bubble, 0.5f, 1.0f))
            .SetLoops(-1)
            .SetTarget(bubble);
        Transform* arrow =
            GameObject::Create("arrow", GameObject::Create("holder")->transform)->transform;
        Tween::MoveY(arrow, 0.5f, 0.8f)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.StepFrames(kFrames, kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens * kFrames);
}
BENCHMARK(BM_LoopingPopsAndBobsSixtyFrames)->Unit(benchmark::kMillisecond);

// Endless chains of many legs, as the game's sweeping lights and long
// reveals are: most frames move the playhead inside one leg of a long
// timeline, 60 frames per iteration.
void BM_LongLoopingSequencesSixtyFrames(benchmark::State& state) {
    engine::Engine engine;
    constexpr int kSequences = kTweens / 10;
    constexpr int kLegs = 12;
    for (int i = 0; i < kSequences; ++i) {
        Transform* t = GameObject::Create("light")->transform;
        Sequence chain = Sequence::Create();
        for (int leg = 0; leg < kLegs; ++leg) {
            const float y = static_cast<float>((leg * 37 + i) % 90);
            chain.Append(Tween::RotateLocal(t, {0, y, 0}, 0.5f));
            if (leg % 4 == 3) chain.AppendCallback([] {});
        }
        chain.SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart).SetTarget(t);
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.StepFrames(kFrames, kFrame);
    state.SetItemsProcessed(state.iterations() * kSequences * kFrames);
}
BENCHMARK(BM_LongLoopingSequencesSixtyFrames)->Unit(benchmark::kMillisecond);

}  // namespace
