// The ad layer's share of a frame in which no ad event happens, which is
// nearly every frame of a run: the wrapper looks for callbacks that other
// threads queued for the main thread.

#include <benchmark/benchmark.h>

#include "ads/wrapper/QLAdvertisementManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace {

using namespace engine;

constexpr int kFrames = 1000;

void BM_AdWrapperIdleFrames(benchmark::State& state) {
    Engine engine;
    auto* wrapper = GameObject::Create("Ads")->AddComponent<QLAdvertisementManager>();
    for (auto _ : state)
        for (int frame = 0; frame < kFrames; ++frame) wrapper->Update();
    state.SetItemsProcessed(state.iterations() * kFrames);
    QLAdvertisementManager::ResetStaticsForTests();
}
BENCHMARK(BM_AdWrapperIdleFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
