/*
 * Checks the upgrade pads for machines and for supply: the price or Max they show, when the button
 * and the ad offer are available, and what a purchase changes. Prices come from a remote document
 * when there is one for the platform, otherwise from defaults, and the current level comes from
 * the save. Documents, saved levels and the wallet are therefore set before the pad's first step,
 * which reads them. A purchase then moves money, the saved level and the capacities together, so
 * the tests read all of these.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/kitchen/CoffeeResourceProcessor.h"
#include "core/kitchen/ResourceProcessorUpgradePopup.h"
#include "core/kitchen/ResourceProcessorUpgrades.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceSupplyUpgradePopup.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/service/Platform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/RemoteConfig.h"
#include "tests/core/KitchenFixture.h"

namespace core_test {
namespace {

class KitchenUpgradeTest : public KitchenTest {
protected:
    // Score and SaveManager get a step of their own, so they are running before a test adds pads
    // that use them.
    void SetUp() override {
        KitchenTest::SetUp();
        score = engine::GameObject::Create("Score")->AddComponent<Score>();
        SaveManager::I();
        Step(0.02f);
    }

    // Wraps the value in the envelope stored under a remote key. The text is pasted in unquoted,
    // so it must already be valid JSON.
    static void Document(const std::string& key, const std::string& value) {
        RemoteConfig::GetInstance().SetValue(key, "{\"value\": " + value + "}");
    }

    // The pad's button, texts and ad button.
    template <class P>
    void Dress(P* pad) {
        // These references are filled before the pad's first step, when its texts and button state
        // are set.
        pad->upgradeButton =
            engine::GameObject::Create("Button")->template AddComponent<engine::Button>();
        pad->upgradeCostText =
            engine::GameObject::Create("Cost")->template AddComponent<engine::Text>();
        pad->levelText = engine::GameObject::Create("Level")->template AddComponent<engine::Text>();
        pad->buyWithAdButton = engine::GameObject::Create("AdButton");
    }

    // A machine of the platform type on a platform, with its pad.
    ResourceProcessorUpgradePopup* MachinePad(PlatformType type) {
        Platform* platform = engine::GameObject::Create("Platform")->AddComponent<Platform>();
        platform->platformType = type;
        // Room for one of each differs from every table entry below, so a capacity of 4 or 3 after
        // the start proves that the table was applied.
        machine = Machine<CoffeeResourceProcessor>("Coffee", 1, 1);
        machine->platform = platform;
        auto upgrades = std::make_shared<ResourceProcessorUpgrades>();
        upgrades->platformType = type;
        // Three rates but two capacities: level 2 has a rate of its own and reuses the last
        // capacities.
        upgrades->rpRates = {1.0f, 0.8f, 0.6f};
        upgrades->rpResourceCapacities = {4, 6};
        upgrades->rpFoodCapacities = {3, 5};
        auto* pad = engine::GameObject::Create("Pad", platform->transform)
                        ->AddComponent<ResourceProcessorUpgradePopup>();
        pad->resourceProcessor = machine;
        pad->upgradeSettings = upgrades;
        Dress(pad);
        return pad;
    }

    Score* score = nullptr;
    CoffeeResourceProcessor* machine = nullptr;
};

TEST_F(KitchenUpgradeTest, TableLevelsBeyondTheListsTakeTheLastEntry) {
    ResourceProcessorUpgrades upgrades;
    upgrades.rpRates = {1.0f, 0.8f, 0.6f};
    upgrades.rpResourceCapacities = {4};
    upgrades.rpFoodCapacities = {3, 5};
    // An index past the end is held to the last entry and a negative one to the first, so level 5
    // reads 0.6 and level -1 reads 3.
    EXPECT_FLOAT_EQ(upgrades.GetProcessorSpeed(5), 0.6f);
    EXPECT_EQ(upgrades.GetResourceCapacity(2), 4);
    EXPECT_EQ(upgrades.GetFoodCapacity(1), 5);
    EXPECT_EQ(upgrades.GetFoodCapacity(-1), 3);
}

struct PriceCase {
    const char* name;
    const char* document;  // null: none
    PlatformType type;
    int wallet;
    // Level saved before the pad starts; 0 leaves the save untouched and so covers a new player.
    int level;
    const char* cost;
    bool interactable;
    bool ad;
};

void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.name;
}

class KitchenUpgradePriceTest : public KitchenUpgradeTest,
                                public ::testing::WithParamInterface<PriceCase> {};

TEST_P(KitchenUpgradePriceTest, MachinePadShowsPriceOrMax) {
    const PriceCase& c = GetParam();
    if (c.document) Document(ResourceProcessorUpgrades::RemoteKey, c.document);
    score->score = c.wallet;
    // Saved under both platform type and food name, so the name must match the food of the machine
    // built next.
    if (c.level > 0) SaveManager::I()->SaveResourceProcessorLevel(c.type, "Coffee", c.level);
    auto* pad = MachinePad(c.type);
    Step(0.02f);
    EXPECT_EQ(pad->upgradeCostText->text, c.cost);
    // The caption stays the same even when the cost reads Max.
    EXPECT_EQ(pad->levelText->text, "Upgrade");
    EXPECT_EQ(pad->upgradeButton->interactable, c.interactable);
    EXPECT_EQ(pad->buyWithAdButton->ActiveSelf(), c.ad);
}

// Two prices allow two purchases: level 0 pays 200, level 1 pays 400, and level 2 is Max.
const char* kSushiPrices = R"([{"platformType": "Sushi", "rpUpgradePrices": [200, 400]}])";

// Without a matching document each level costs 500 and level 8 is Max. The ad is offered when the
// wallet falls short, except for the very first burger upgrade, and at Max both button and ad are
// off. The document names Sushi alone, so Pizza keeps the defaults.
INSTANTIATE_TEST_SUITE_P(
    Pads, KitchenUpgradePriceTest,
    ::testing::Values(PriceCase{"NoDocumentPoorWallet", nullptr, PlatformType::Sushi, 100, 0,
                                "$500", false, true},
                      PriceCase{"NoDocumentRich", nullptr, PlatformType::Sushi, 900, 0, "$500",
                                true, false},
                      PriceCase{"FirstBurgerUpgradeHasNoAd", nullptr, PlatformType::Burger, 100, 0,
                                "$500", false, false},
                      PriceCase{"BurgerLaterUpgradeHasAd", nullptr, PlatformType::Burger, 100, 1,
                                "$500", false, true},
                      PriceCase{"MaxAfterEightLevels", nullptr, PlatformType::Sushi, 9000, 8, "Max",
                                false, false},
                      PriceCase{"RemoteFirstPrice", kSushiPrices, PlatformType::Sushi, 100, 0,
                                "$200", false, true},
                      PriceCase{"RemoteSecondPrice", kSushiPrices, PlatformType::Sushi, 900, 1,
                                "$400", true, false},
                      PriceCase{"RemoteLastLevel", kSushiPrices, PlatformType::Sushi, 900, 2, "Max",
                                false, false},
                      PriceCase{"SavedLevelPastTheListIsMax", kSushiPrices, PlatformType::Sushi,
                                900, 7, "Max", false, false},
                      PriceCase{"OtherPlatformKeepsDefaults", kSushiPrices, PlatformType::Pizza,
                                100, 3, "$500", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitchenUpgradeTest, MachineUpgradeChargesSavesAndAppliesTheLevel) {
    score->score = 600;
    auto* pad = MachinePad(PlatformType::Sushi);
    Step(0.02f);
    // Level 0 values, set by the pad's start without any purchase.
    EXPECT_EQ(machine->stack.resourceCapacity, 4);
    EXPECT_EQ(machine->stack.foodCapacity, 3);
    pad->UpgradeResourceProcessor();
    // 600 minus the default price of 500. The 100 left cannot pay for the next level, which sets
    // up the refused call below.
    EXPECT_EQ(score->score, 100);
    EXPECT_EQ(pad->level, 1);
    EXPECT_EQ(SaveManager::I()->LoadResourceProcessorLevel(PlatformType::Sushi, "Coffee"), 1);
    EXPECT_EQ(machine->stack.resourceCapacity, 6);
    EXPECT_EQ(machine->stack.foodCapacity, 5);
    EXPECT_FLOAT_EQ(machine->processorSpeed, 0.8f);
    pad->UpgradeResourceProcessor();  // unaffordable: nothing
    EXPECT_EQ(pad->level, 1);
    pad->UpgradeResourceProcessorWithAd();  // free
    EXPECT_EQ(score->score, 100);
    EXPECT_EQ(pad->level, 2);
    // Level 2 reads the third rate, so the ad path applies the table just as the paid one does.
    EXPECT_FLOAT_EQ(machine->processorSpeed, 0.6f);
}

TEST_F(KitchenUpgradeTest, NoUpgradePastTheLastLevelByMoneyOrAd) {
    Document(ResourceProcessorUpgrades::RemoteKey, kSushiPrices);
    // Plenty of money, so that a refusal can come only from the level limit.
    score->score = 5000;
    SaveManager::I()->SaveResourceProcessorLevel(PlatformType::Sushi, "Coffee", 2);
    auto* pad = MachinePad(PlatformType::Sushi);
    Step(0.02f);
    pad->UpgradeResourceProcessor();
    pad->UpgradeResourceProcessorWithAd();
    EXPECT_EQ(pad->level, 2);
    EXPECT_EQ(score->score, 5000);
}

class KitchenSupplyUpgradeTest : public KitchenUpgradeTest {
protected:
    // Builds the chain the pad depends on: the truck lists the platform, the taker points to the
    // truck, and the pad points to the taker. The same type goes on both platform and taker, since
    // prices and capacities are looked up by it.
    ResourceSupplyUpgradePopup* SupplyPad(PlatformType type) {
        truck = engine::GameObject::Create("Truck")->AddComponent<ResourceSupplyTruck>();
        Platform* platform = engine::GameObject::Create("Platform")->AddComponent<Platform>();
        platform->platformType = type;
        DistributePlatform area;
        // Filled in before push_back, which stores a copy.
        area.platform = platform;
        truck->platformsToDistribute.push_back(area);
        taker = engine::GameObject::Create("Area")->AddComponent<ResourceTaker>();
        taker->platformType = type;
        taker->supplyManager = truck;
        taker->capacityText = engine::GameObject::Create("Counter")->AddComponent<engine::Text>();
        auto* pad =
            engine::GameObject::Create("SupplyPad")->AddComponent<ResourceSupplyUpgradePopup>();
        pad->resourceTaker = taker;
        Dress(pad);
        return pad;
    }
    ResourceSupplyTruck* truck = nullptr;
    ResourceTaker* taker = nullptr;
};

TEST_F(KitchenSupplyUpgradeTest, AdUpgradeIsFreeAndTheCounterShowsTheNewCapacity) {
    // Capacities have one entry more than prices because level 0 needs one too: 4 at the start, 8
    // after the 150 step, 12 after the 300 step.
    Document(
        ResourceSupplyTruck::RemoteKey,
        R"([{"platformType": "Sushi", "upgradePrices": [150, 300], "capacities": [4, 8, 12]}])");
    score->score = 100;
    auto* pad = SupplyPad(PlatformType::Sushi);
    Step(0.02f);
    EXPECT_EQ(pad->upgradeCostText->text, "$150");
    EXPECT_TRUE(pad->buyWithAdButton->ActiveSelf());
    EXPECT_EQ(taker->capacityText->text, "0/4");
    pad->UpgradeResourceSupply();  // unaffordable
    EXPECT_EQ(pad->level, 0);
    pad->UpgradeResourceSupplyWithAd();
    EXPECT_EQ(score->score, 100);
    EXPECT_EQ(SaveManager::I()->LoadResourceSupplyLevel(PlatformType::Sushi), 1);
    // The counter is read without another step, so the upgrade itself must refresh it.
    EXPECT_EQ(taker->capacityText->text, "0/8");
    score->score = 1000;
    pad->UpgradeResourceSupply();
    // The second step costs 300, which leaves 700 of 1000 and reaches the last level.
    EXPECT_EQ(score->score, 700);
    EXPECT_EQ(pad->upgradeCostText->text, "Max");
    pad->UpgradeResourceSupply();
    // Neither way goes past the end: the level stays 2 and the counter keeps the last capacity of
    // 12.
    pad->UpgradeResourceSupplyWithAd();
    EXPECT_EQ(pad->level, 2);
    EXPECT_EQ(taker->capacityText->text, "0/12");
}

TEST_F(KitchenSupplyUpgradeTest, DefaultsWithoutTheDocument) {
    // Half of the default price of 100, so the missing ad comes from the burger exception and not
    // from a wallet that could pay.
    score->score = 50;
    auto* pad = SupplyPad(PlatformType::Burger);
    Step(0.02f);
    EXPECT_EQ(pad->upgradeCostText->text, "$100");
    EXPECT_FALSE(pad->buyWithAdButton->ActiveSelf());  // first burger upgrade: no ad
    EXPECT_FALSE(pad->upgradeButton->interactable);
    EXPECT_EQ(taker->capacityText->text, "0/3");
}

}  // namespace
}  // namespace core_test
