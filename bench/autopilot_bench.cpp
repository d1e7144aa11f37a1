// What the autopilot pays to plan over a grown restaurant: choosing the
// nearest pay tile when three lands are bought and nearly every tile is
// already unlocked, a plan's run of such searches, and finding the scene's
// managers it looks at each frame among thousands of objects; reading a
// desk's upgrade rows, and the tracker's per-event counters.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TemporaryDataFolder.h"
#include "ads/Tracker.h"
#include "app/AutopilotSearch.h"
#include "app/TutorialAutopilot.h"
#include "growth/Land.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/Transform.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

class Tile : public Component {
public:
    bool unlocked = true;
};

class Scenery : public Component {};

// The managers, one each, as the gameplay scene holds them.
class ManagerA : public Component {};
class ManagerB : public Component {};
class ManagerC : public Component {};
class ManagerD : public Component {};
class ManagerE : public Component {};
class ManagerF : public Component {};

// Three lands side by side, each with rows of platforms whose tiles sit
// two levels below the land root; one tile in fifty is still for sale.
std::vector<Tile*> BuildLands(int tilesPerLand) {
    const LandType lands[] = {LandType::BurgerLand, LandType::BBQLand, LandType::WineLand};
    std::vector<Tile*> tiles;
    for (int l = 0; l < 3; ++l) {
        GameObject* root = GameObject::Create("land");
        root->transform->SetPosition({70.0f * static_cast<float>(l), 0, 0});
        root->AddComponent<Land>()->landType = lands[l];
        for (int p = 0; p < tilesPerLand / 10; ++p) {
            GameObject* platform = GameObject::Create("platform", root->transform);
            platform->AddComponent<Scenery>();
            for (int t = 0; t < 10; ++t) {
                GameObject* go = GameObject::Create("tile", platform->transform);
                go->transform->SetPosition({70.0f * static_cast<float>(l) + static_cast<float>(t),
                                            0, static_cast<float>(p)});
                auto* tile = go->AddComponent<Tile>();
                tile->unlocked = (p * 10 + t) % 50 != 7;
                tiles.push_back(tile);
            }
        }
    }
    GameObject* player = GameObject::Create("player");
    player->tag = "Player";
    player->transform->SetPosition({5, 0, 5});
    return tiles;
}

// The nearest tile for sale in the player's land.
void BM_NearestTileForSale(benchmark::State& state) {
    Engine engine;
    const std::vector<Tile*> tiles = BuildLands(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    for (auto _ : state) {
        Tile* found =
            app::autopilot::Nearest(tiles, {5, 0, 5}, [](Tile* t) { return !t->unlocked; });
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(tiles.size()));
}
BENCHMARK(BM_NearestTileForSale)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// A plan's searches: the autopilot asks for the nearest item in the
// player's land a dozen times over, each search reading the lands afresh.
constexpr int kSearchesPerPlan = 12;

void BM_PlanSearchesLandsReadEach(benchmark::State& state) {
    Engine engine;
    const std::vector<Tile*> tiles = BuildLands(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    for (auto _ : state)
        for (int i = 0; i < kSearchesPerPlan; ++i)
            benchmark::DoNotOptimize(
                app::autopilot::Nearest(tiles, {5, 0, 5}, [](Tile* t) { return !t->unlocked; }));
}
BENCHMARK(BM_PlanSearchesLandsReadEach)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same searches with the lands read once for the plan.
void BM_PlanSearchesLandsKept(benchmark::State& state) {
    Engine engine;
    const std::vector<Tile*> tiles = BuildLands(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    for (auto _ : state) {
        app::autopilot::KeptLands lands;
        for (int i = 0; i < kSearchesPerPlan; ++i)
            benchmark::DoNotOptimize(app::autopilot::Nearest(
                tiles, {5, 0, 5}, [](Tile* t) { return !t->unlocked; }, lands));
    }
}
BENCHMARK(BM_PlanSearchesLandsKept)->Arg(100)->Unit(benchmark::kMicrosecond);

void BuildCrowdedScene(int objects) {
    for (int i = 0; i < objects; ++i) GameObject::Create("prop")->AddComponent<Scenery>();
    GameObject::Create("a")->AddComponent<ManagerA>();
    GameObject::Create("b")->AddComponent<ManagerB>();
    GameObject::Create("c")->AddComponent<ManagerC>();
    GameObject::Create("d")->AddComponent<ManagerD>();
    GameObject::Create("e")->AddComponent<ManagerE>();
    GameObject::Create("f")->AddComponent<ManagerF>();
}

// A frame's lookups of six managers, searched for each time.
void BM_FrameManagerLookupsSearched(benchmark::State& state) {
    Engine engine;
    BuildCrowdedScene(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindObjectOfType<ManagerA>());
        benchmark::DoNotOptimize(FindObjectOfType<ManagerB>());
        benchmark::DoNotOptimize(FindObjectOfType<ManagerC>());
        benchmark::DoNotOptimize(FindObjectOfType<ManagerD>());
        benchmark::DoNotOptimize(FindObjectOfType<ManagerE>());
        benchmark::DoNotOptimize(FindObjectOfType<ManagerF>());
    }
}
BENCHMARK(BM_FrameManagerLookupsSearched)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same lookups, kept between frames.
void BM_FrameManagerLookupsKept(benchmark::State& state) {
    Engine engine;
    BuildCrowdedScene(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    app::autopilot::Held<ManagerA> a;
    app::autopilot::Held<ManagerB> b;
    app::autopilot::Held<ManagerC> c;
    app::autopilot::Held<ManagerD> d;
    app::autopilot::Held<ManagerE> e;
    app::autopilot::Held<ManagerF> f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.Get());
        benchmark::DoNotOptimize(b.Get());
        benchmark::DoNotOptimize(c.Get());
        benchmark::DoNotOptimize(d.Get());
        benchmark::DoNotOptimize(e.Get());
        benchmark::DoNotOptimize(f.Get());
    }
}
BENCHMARK(BM_FrameManagerLookupsKept)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A desk's upgrade tab: rows under a panel, each row object with its
// layout and picture components beside the row's holder.
class Layout : public Component {};
class Picture : public Component {};
class Row : public Component {
public:
    int price = 0;
};

GameObject* BuildUpgradeTab(int rows) {
    GameObject* panel = GameObject::Create("upgradePanel");
    for (int i = 0; i < rows; ++i) {
        GameObject* row = GameObject::Create("row", panel->transform);
        row->AddComponent<Layout>();
        row->AddComponent<Picture>();
        row->AddComponent<Row>()->price = 100 + 37 * i % 11;
    }
    return panel;
}

// The cheapest row: listed per child, as GetComponents lists them.
void BM_CheapestRowListed(benchmark::State& state) {
    Engine engine;
    GameObject* panel = BuildUpgradeTab(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    for (auto _ : state) {
        std::vector<Row*> rows;
        for (Transform* child : panel->transform->Children())
            for (Row* row : child->gameObject->GetComponents<Row>()) rows.push_back(row);
        Row* cheapest = nullptr;
        for (Row* row : rows)
            if (!cheapest || row->price < cheapest->price) cheapest = row;
        benchmark::DoNotOptimize(cheapest);
    }
}
BENCHMARK(BM_CheapestRowListed)->Arg(4)->Unit(benchmark::kNanosecond);

// The same, read in place.
void BM_CheapestRowInPlace(benchmark::State& state) {
    Engine engine;
    GameObject* panel = BuildUpgradeTab(static_cast<int>(state.range(0)));
    engine.Step(kFrame);
    for (auto _ : state) {
        Row* cheapest = nullptr;
        for (Transform* child : panel->transform->Children())
            child->gameObject->ForEachComponent<Row>([&cheapest](Row* row) {
                if (!cheapest || row->price < cheapest->price) cheapest = row;
            });
        benchmark::DoNotOptimize(cheapest);
    }
}
BENCHMARK(BM_CheapestRowInPlace)->Arg(4)->Unit(benchmark::kNanosecond);

// A counted event's counter: raised by one and saved, as at every food
// picked up or served. The writes wait for the end of a batch, as the
// disk writer takes them off the frame in the game, so what is measured is
// the counter's own reading and writing of the document.
void BM_TrackerEventCounter(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    Engine engine;
    Tracker* tracker = GameObject::Create("Managers")->AddComponent<Tracker>();
    engine.Step(kFrame);
    SaveFile save;
    SaveFile::Batch batch(save);
    for (auto _ : state) benchmark::DoNotOptimize(tracker->GetEventCount("player_food_pickup"));
}
BENCHMARK(BM_TrackerEventCounter)->Unit(benchmark::kNanosecond);

// The tutorial autopilot's look for a hand to follow, once a frame, over the
// highlights a grown HUD holds, none of them showing its hand.
void BM_TutorialAutopilotFrameWithoutAHand(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i)
        GameObject::Create("Highlight")->AddComponent<TutorialButtonAnimation>();
    app::TutorialAutopilot autopilot;
    for (auto _ : state) autopilot.Tick();
}
BENCHMARK(BM_TutorialAutopilotFrameWithoutAHand)->Arg(12)->Unit(benchmark::kNanosecond);

}  // namespace
