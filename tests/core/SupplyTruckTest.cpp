/*
 * Runs a supply truck along a 30-unit road in small fixed time steps and checks what it unloads,
 * how long a tour takes and how its remote settings are read. The fixture builds the truck with a
 * body, a door and four inside points, and tests add platform areas at chosen stops. Settings come
 * from a JSON document stored under the truck's remote key; without one, the defaults apply.
 * Documents and areas are put in place before the engine steps, so the truck's first drive already
 * sees them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/service/Platform.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"
#include "tests/core/KitchenFixture.h"

namespace core_test {
namespace {

// Small enough for the timing checks: the tour's tolerance of six frames is 0.05 s.
constexpr float kFrame = 1.0f / 120.0f;

class ResourceSupplyTruckTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        engine::GameObject* root = engine::GameObject::Create("SupplyTruck");
        body = engine::GameObject::Create("Body", root->transform);
        door = engine::GameObject::Create("Door", body->transform);
        // The closed door rests at x = 1.6; the unload test counts it as open once x passes 1.7.
        door->transform->SetLocalPosition({1.6f, 0.37f, 0});
        truck = root->AddComponent<ResourceSupplyTruck>();
        truck->truck = body;
        truck->truckDoor = door;
        truck->truckEndPoint = {30, 0, 0};
        truck->resourcePrefab = Template("BurgerBox");
        // Four inside points limit one trip to four boxes, which the case with capacity 12 relies
        // on.
        for (int i = 0; i < 4; ++i)
            truck->insideResourcePoints.push_back(
                engine::GameObject::Create("Inside", body->transform));
    }

    static void Document(const std::string& value) {
        RemoteConfig::GetInstance().SetValue(ResourceSupplyTruck::RemoteKey,
                                             "{\"value\": " + value + "}");
    }

    // An area of a new platform of the type at the stop x, holding `boxes`.
    DistributePlatform& Area(PlatformType type, float x, int boxes = 0) {
        Platform* platform = engine::GameObject::Create("Platform")->AddComponent<Platform>();
        platform->platformType = type;
        DistributePlatform area;
        area.platform = platform;
        area.xAllign = x;
        // The points differ in z by one unit each, so the box at index i can be recognised by z =
        // i.
        for (int i = 0; i < 8; ++i) area.resourcePoints.push_back({x, 0, float(i)});
        for (int i = 0; i < boxes; ++i) area.avaliableResources.emplace_back(Box());
        truck->platformsToDistribute.push_back(std::move(area));
        return truck->platformsToDistribute.back();
    }

    engine::GameObject* body = nullptr;
    engine::GameObject* door = nullptr;
    ResourceSupplyTruck* truck = nullptr;
};

struct UnloadCase {
    const char* name;
    const char* document;  // null: none
    int boxes;
    // The total in the area afterwards, including the boxes it began with.
    int after;
    bool doorOpens;
};

void PrintTo(const UnloadCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceSupplyTruckUnloadTest : public ResourceSupplyTruckTest,
                                      public ::testing::WithParamInterface<UnloadCase> {};

// The truck brings half the capacity, rounded down, but no more than fits. With capacity 6, one
// box becomes 1 + 3 = 4, while five boxes leave room for one and end at 6. Capacity 3 gives one
// box. Capacity 12 would allow six, but the truck runs out after four.
TEST_P(ResourceSupplyTruckUnloadTest, UnloadsUpToHalfTheCapacity) {
    const UnloadCase& c = GetParam();
    if (c.document) Document(c.document);
    DistributePlatform& area = Area(PlatformType::Burger, 10, c.boxes);
    int drops = 0;
    ResourceTaker::onResourceDropToSupplyArea.Subscribe([&](PlatformType t) {
        EXPECT_EQ(t, PlatformType::Burger);
        ++drops;
    });
    bool opened = false;
    // At the default 10 units per second the bare road takes 3 s, so a truck that does not stop
    // has arrived within 3.5 s. A stop with one box adds 0.7 + 0.25 + 0.5 = 1.45 s, so that truck
    // is still on the road.
    for (double end = engine::Time::time + 3.5; engine::Time::time < end;) {
        engine->Step(kFrame);
        // Remembered from frame to frame, because the door may be shut again by the end of the
        // run.
        opened = opened || door->transform->LocalPosition().x > 1.7f;
    }
    EXPECT_EQ(static_cast<int>(area.avaliableResources.size()), c.after);
    // One drop event is expected for each box added, and none for a full area.
    EXPECT_EQ(drops, c.after - c.boxes);
    EXPECT_EQ(opened, c.doorOpens);
    // An unloading stop still has the truck on its way to the road's end.
    if (c.doorOpens) {
        EXPECT_EQ(truck->state, ResourceTruckState::BACKTOSTART);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Areas, ResourceSupplyTruckUnloadTest,
    ::testing::Values(UnloadCase{"OneOfSixGetsThree",
                                 R"([{"platformType": "Burger", "capacities": [6]}])", 1, 4, true},
                      UnloadCase{"FiveOfSixGetsOne",
                                 R"([{"platformType": "Burger", "capacities": [6]}])", 5, 6, true},
                      UnloadCase{"FullAreaKeepsTheDoorShut",
                                 R"([{"platformType": "Burger", "capacities": [6]}])", 6, 6, false},
                      UnloadCase{"NoDocumentCapacityThreeGetsOne", nullptr, 0, 1, true},
                      UnloadCase{"EmptyCapacityListMeansThree",
                                 R"([{"platformType": "Burger", "capacities": []}])", 0, 1, true},
                      UnloadCase{"MoreThanTheInsideHoldsStopsWhenEmpty",
                                 R"([{"platformType": "Burger", "capacities": [12]}])", 0, 4,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TourCase {
    const char* name;
    bool secondOpen;
    float seconds;
};

void PrintTo(const TourCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceSupplyTruckTourTest : public ResourceSupplyTruckTest,
                                    public ::testing::WithParamInterface<TourCase> {};

TEST_P(ResourceSupplyTruckTourTest, TourTakesDrivingDoorsAndBoxes) {
    Document(R"([{"platformType": "Burger", "capacities": [4], "truckDistributeRate": 10},
                 {"platformType": "Sushi", "capacities": [4]}])");
    Area(PlatformType::Burger, 10);
    DistributePlatform& second = Area(PlatformType::Sushi, 20);
    // An inactive platform counts as closed: the truck passes it without the door, box and waiting
    // time, and its area stays empty.
    second.platform->gameObject->SetActive(GetParam().secondOpen);
    engine->Step(kFrame);  // start
    const double start = engine::Time::time;
    // The truck is also in DRIVE at the beginning, so the tour counts as finished when DRIVE
    // returns after BACKTOSTART has been seen.
    bool wentBack = false;
    // The 20 s limit ends the loop if the truck gets stuck; the time check below then fails.
    while (engine::Time::time - start < 20.0) {
        engine->Step(kFrame);
        if (truck->state == ResourceTruckState::BACKTOSTART) wentBack = true;
        if (wentBack && truck->state == ResourceTruckState::DRIVE) break;
    }
    // Driving 30 units at 10 per second; per unloading stop 0.7 s of door,
    // 0.25 s per box (two here) and 0.5 s.
    EXPECT_NEAR(engine::Time::time - start, GetParam().seconds, 6 * kFrame);
    EXPECT_EQ(truck->platformIndex, 0);
    EXPECT_NEAR(body->transform->Position().x, 0.0f, 1e-4f);
    EXPECT_EQ(static_cast<int>(second.avaliableResources.size()), GetParam().secondOpen ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tours, ResourceSupplyTruckTourTest,
                         ::testing::Values(TourCase{"TwoStops", true, 6.4f},
                                           TourCase{"ClosedPlatformIsPassed", false, 4.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceSupplyTruckTest, RemoteLookupsAndTheirDefaults) {
    EXPECT_FLOAT_EQ(ResourceSupplyTruck::GetSupplyDistributeRate(), 10.0f);
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyCapacity(PlatformType::Sushi, 4), 3);
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyUpgradePrice(PlatformType::Sushi, 4), 100);
    EXPECT_EQ(ResourceSupplyTruck::GetMaxLevelForUpgrades(PlatformType::Sushi), 8);
    // The negative rate is rejected in favour of the default 10. Levels count from zero, so level
    // 1 reads capacity 4, and level 9, past the end of the list, gets the last entry, 6. Burger
    // has no entry and falls back to 3.
    Document(R"([{"platformType": "Sushi", "upgradePrices": [50, 80], "capacities": [2, 4, 6],
                  "truckDistributeRate": -3}])");
    EXPECT_FLOAT_EQ(ResourceSupplyTruck::GetSupplyDistributeRate(), 10.0f);
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyCapacity(PlatformType::Sushi, 1), 4);
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyCapacity(PlatformType::Sushi, 9), 6);
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyCapacity(PlatformType::Burger, 0), 3);
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyUpgradePrice(PlatformType::Sushi, 1), 80);
    // Must exist before the call below, whose message it is to catch.
    engine::LogCapture log;
    EXPECT_EQ(ResourceSupplyTruck::GetSupplyUpgradePrice(PlatformType::Sushi, 2), 0);
    EXPECT_TRUE(log.Contains("Upgrade is Max, so upgrade price is zero"));
    // The highest level equals the number of upgrade prices, here two, which is why level 2 above
    // already costs nothing.
    EXPECT_EQ(ResourceSupplyTruck::GetMaxLevelForUpgrades(PlatformType::Sushi), 2);
    Document(R"([{"platformType": "Sushi", "truckDistributeRate": 4.5}])");
    EXPECT_FLOAT_EQ(ResourceSupplyTruck::GetSupplyDistributeRate(), 4.5f);
}

TEST_F(ResourceSupplyTruckTest, UnlockFillAddsOnlyWhatIsMissing) {
    Document(R"([{"platformType": "Burger", "capacities": [4, 6]}])");
    DistributePlatform& area = Area(PlatformType::Burger, 10);
    // Unlike a truck visit, this fills to the whole first-level capacity of 4, not half of it, and
    // needs no engine step.
    truck->FillMaxCapacityAfterPlatformUnlock(area.platform.Get());
    ASSERT_EQ(area.avaliableResources.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(area.avaliableResources[std::size_t(i)]->transform->Position().z, float(i),
                    1e-4f);
    // Taking one box away leaves three, so the second call must add a single box; adding a full
    // load again would give seven.
    area.avaliableResources.pop_back();
    truck->FillMaxCapacityAfterPlatformUnlock(area.platform.Get());
    EXPECT_EQ(area.avaliableResources.size(), 4u);
}

}  // namespace
}  // namespace core_test
