/*
 * Follows an idle machine through its whole life: it unlocks, fills with time, catches up on time
 * away, pays out to a visitor and is upgraded for money or with an ad. Build wires the machine,
 * its panel and the ad button together, and the next frame starts it with whatever the save file
 * holds, so saved keys and time away are prepared before Build. Handlers count the static events,
 * while the tests read the machine's fields and texts directly. The last test needs no machine, as
 * it asks the upgrade table alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HiringFixture.h"
#include "ads/IdleMachineUpgradeRewardedButton.h"
#include "growth/idle/IdleMachine.h"
#include "growth/idle/IdleMachineUpgrades.h"
#include "growth/idle/IdleMoneySpawner.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

using hiring_test::HiringTest;

// A foosball table on a burger platform at (0, 0, 5): empty, 10 units at
// most, one unit per 2 s, a three-row table, the panel after 1 s of standing.
class IdleMachineTest : public HiringTest {
protected:
    void SetUp() override {
        HiringTest::SetUp();
        IdleMachine::onIdleMachineUnlocked.Subscribe([this](PlatformType) { ++unlocks; });
        IdleMachine::onIdleMachineMoneyCollected.Subscribe([this](PlatformType) { ++collections; });
        IdleMachine::onIdleMachineUpgraded.Subscribe(
            [this](PlatformType type, int level) { upgradesSeen.emplace_back(type, level); });
        table = std::make_shared<IdleMachineUpgrades>();
        // Each row is price, limit and seconds per unit. Row 0 leads from level 0 to level 1, so
        // the first upgrade costs 100 and gives a limit of 20 and a unit every 1.5 s.
        table->levelProperties = {{100, 20, 1.5f}, {200, 30, 1.0f}, {300, 40, 0.5f}};
    }

    IdleMachine* Build(int maxValue = 10, float speed = 2.0f) {
        engine::Engine::BuildScope scope;
        engine::GameObject* platformObject = engine::GameObject::Create("SushiPlatform");
        // The upgrade events report the type set here, so the expected list in the level test has
        // to name Sushi too.
        platformObject->AddComponent<Platform>()->platformType = PlatformType::Sushi;
        engine::GameObject* object = Child("FoosballIdleMachine", platformObject->transform);
        object->transform->SetPosition({0, 0, 5});
        MakeTrigger(object);
        machine = object->AddComponent<IdleMachine>();
        machine->defaultMaxValue = maxValue;
        machine->defaultSpeedRate = speed;
        machine->upgradePanelOpenTime = 1.0f;
        machine->upgrades = table;
        machine->valueText = TextChild("Value", object->transform);
        machine->innerMachine = Child("Inner", object->transform);
        machine->innerMachine->transform->SetLocalPosition({0, 1, 0});
        machine->repeatedMoneySpawner = Child("IdleMoney", object->transform);
        machine->upgradeParticle = Child("UpgradeParticle", object->transform);
        machine->upgradeParticle->SetActive(false);
        engine::GameObject* panel = Child("Panel", object->transform);
        // A button inside the closed panel ignores clicks, so a test must open the panel before it
        // clicks to upgrade.
        panel->SetActive(false);
        machine->upgradePanel = panel;
        machine->machineLevelText = TextChild("Level", panel->transform);
        machine->upgradeCostText = TextChild("Cost", panel->transform);
        machine->upgradeWithAdCostText = TextChild("AdCost", panel->transform);
        machine->upgradeButton = ButtonChild("UpgradeButton", panel->transform);
        machine->upgradeWithAdButton = ButtonChild("AdButton", panel->transform);
        auto* ad = machine->upgradeWithAdButton->gameObject
                       ->AddComponent<IdleMachineUpgradeRewardedButton>();
        // The link runs both ways: the ad button upgrades this machine when an ad finishes, and
        // the machine writes the ad price into the button.
        ad->idleMachine = machine;
        machine->idleRewardedButtonManager = ad;
        auto* spawner = Child("Spawner", object->transform)->AddComponent<IdleMoneySpawner>();
        spawner->moneyParticle = Child("MoneyParticle", spawner->transform);
        machine->idleMoneySpawner = spawner;
        return machine;
    }

    // The save manager's last save lies `seconds` back on a frozen clock.
    static void AwayFor(double seconds) {
        engine::Clock::Set(engine::Clock::UtcNow());
        // Taken before the clock advances, so the gap is exactly the given seconds and no real
        // time slips in.
        SaveManager::I()->lastQuitTime = engine::Clock::Now();
        engine::Clock::Advance(seconds);
    }

    std::shared_ptr<IdleMachineUpgrades> table;
    IdleMachine* machine = nullptr;
    int unlocks = 0;
    int collections = 0;
    std::vector<std::pair<PlatformType, int>> upgradesSeen;
};

TEST_F(IdleMachineTest, FillsUpToItsLimitOneUnitPerInterval) {
    Build();
    engine->Step(1 / 60.f);
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(engine::SaveFile().Load<bool>("FoosballIdleMachineUnlocked", false));
    Step(19.0f);
    // 19 s at 2 s a unit is 9.5, and only whole units count. At 20.2 s the tenth is there, and the
    // ten seconds after that would add five more without the limit.
    EXPECT_EQ(machine->currentValue, 9);
    Step(1.2f);
    EXPECT_EQ(machine->currentValue, 10);
    Step(10.0f);
    EXPECT_EQ(machine->currentValue, 10);
    EXPECT_EQ(machine->valueText->text, "10 / 10");
}

TEST_F(IdleMachineTest, TheTimeAwayRefillsWithinTheLimit) {
    // At 3 s a unit, 100 s would make 33 units and is cut to 30, while 30 s makes exactly 10.
    for (auto [seconds, expected] : {std::pair{100.0, 30}, std::pair{30.0, 10}}) {
        // Marks the machine as already unlocked, which is why the start announces no unlock.
        engine::SaveFile().Save("FoosballIdleMachineUnlocked", true);
        AwayFor(seconds);
        Build(30, 3.0f);
        engine->Step(1 / 60.f);
        EXPECT_EQ(machine->currentValue, expected) << seconds << " s away";
        EXPECT_EQ(unlocks, 0);
        // Destroying the platform takes the machine with it. The frame after it lets the removal
        // finish before the next Build, and the old machine pointer must not be used in between.
        engine::Destroy(machine->gameObject->transform->Parent()->gameObject);
        engine->Step(1 / 60.f);
    }
    // A pause adds the units since the last save, within the limit.
    Build(30, 3.0f);
    engine->Step(1 / 60.f);
    // Set by hand, so it doesn't matter what the start has refilled. The 15 s below add five units
    // and give 15.
    machine->currentValue = 10;
    AwayFor(15.0);
    machine->OnApplicationPause(true);
    EXPECT_EQ(machine->currentValue, 15);
    AwayFor(1e9);
    machine->OnApplicationPause(true);
    EXPECT_EQ(machine->currentValue, 30);
}

TEST_F(IdleMachineTest, AnIntervalOfZeroProducesNothing) {
    engine::SaveFile().Save("FoosballIdleMachineUnlocked", true);
    AwayFor(100.0);
    // An interval of 0 can't be divided by, so both the 100 s away and the 5 s of running must
    // yield nothing.
    Build(30, 0.0f);
    Step(5.0f);
    EXPECT_EQ(machine->currentValue, 0);
}

TEST_F(IdleMachineTest, ThreeRowsLeadToMaxLevel) {
    Build();
    engine->Step(1 / 60.f);
    EXPECT_EQ(machine->upgradeCostText->text, "$100");
    EXPECT_EQ(machine->machineLevelText->text, "Level 1");
    // The ad price is half the full price, and the level is shown one higher than it is stored.
    EXPECT_EQ(machine->upgradeWithAdCostText->text, "$50");
    EXPECT_EQ(machine->idleRewardedButtonManager->price, 50);
    // Exactly the sum of the three rows, 100 + 200 + 300, so the wallet ends at 0. The fourth
    // click below finds no row left and raises no event.
    wallet->SetScore(600);
    for (int i = 0; i < 3; ++i) machine->upgradeButton->Click();
    // The button sits in the closed panel: clicks only count once it is open.
    EXPECT_EQ(machine->level, 0);
    machine->OpenUpgradePanel();
    for (int i = 0; i < 4; ++i) machine->upgradeButton->Click();
    EXPECT_EQ(wallet->score, 0);
    EXPECT_EQ(machine->level, 3);
    EXPECT_EQ(upgradesSeen,
              (std::vector<std::pair<PlatformType, int>>{
                  {PlatformType::Sushi, 1}, {PlatformType::Sushi, 2}, {PlatformType::Sushi, 3}}));
    EXPECT_EQ(machine->maxValue, 40);
    EXPECT_FLOAT_EQ(machine->speedRate, 0.5f);
    EXPECT_EQ(machine->upgradeCostText->text, "Max Level");
    EXPECT_EQ(machine->machineLevelText->text, "Max Level");
    EXPECT_FALSE(machine->upgradeButton->interactable);
    EXPECT_FALSE(machine->upgradeWithAdButton->gameObject->ActiveSelf());
    EXPECT_TRUE(machine->upgradeParticle->ActiveSelf());
    // With money in the wallet again, only the top level can be the reason that the ad upgrade
    // charges nothing.
    wallet->SetScore(1000);
    machine->UpgradeWithAd();
    EXPECT_EQ(wallet->score, 1000);

    // The next start reads the saved level (clamped to the table) and shows Max Level at once.
    engine::SaveFile().Save("FoosballIdleMachine", 99);
    QuitAndRestart();
    Build();
    engine->Step(1 / 60.f);
    EXPECT_EQ(machine->level, 3);
    EXPECT_EQ(machine->maxValue, 40);
    EXPECT_EQ(machine->machineLevelText->text, "Max Level");
}

TEST_F(IdleMachineTest, TheAdUpgradeNeedsAndChargesTheAdPrice) {
    Build();
    engine->Step(1 / 60.f);
    // One short of the ad price of 50. With 60 the upgrade goes through and leaves 10, so a
    // finished ad lowers the price but does not replace it.
    wallet->SetScore(49);
    machine->UpgradeWithAd();
    EXPECT_EQ(machine->level, 0);
    wallet->SetScore(60);
    machine->idleRewardedButtonManager->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_EQ(wallet->score, 10);
    EXPECT_EQ(machine->level, 1);
    EXPECT_EQ(engine::SaveFile().Load<int>("FoosballIdleMachine", 0), 1);
    EXPECT_EQ(machine->valueText->text, "0 / 20");
}

TEST_F(IdleMachineTest, AVisitPaysOutAtOnceAndUnitByUnit) {
    Tutorial::I()->idleMachineArrow = engine::GameObject::Create("IdleArrow");
    Build();
    engine->Step(1 / 60.f);
    // An empty machine pays nothing, and still announces the visit.
    StandAt(machine->transform->Position());
    Step(0.1f);
    EXPECT_EQ(collections, 1);
    EXPECT_EQ(wallet->score, 0);
    // The pile of idle money is hidden while the player stands at the machine and returns when he
    // leaves.
    EXPECT_FALSE(machine->repeatedMoneySpawner->ActiveSelf());
    Step(0.1f);
    EXPECT_FALSE(Tutorial::I()->idleMachineArrow);
    Step(1.0f);
    // 1.2 s of standing have passed by now, beyond the opening time of 1 s.
    EXPECT_TRUE(machine->upgradePanel->ActiveSelf());
    Step(3.0f);
    EXPECT_EQ(wallet->score, 2);  // one unit per 2 s, each paid as it is made
    EXPECT_EQ(machine->currentValue, 0);
    StepOff();
    Step(0.1f);
    EXPECT_FALSE(machine->upgradePanel->ActiveSelf());
    EXPECT_TRUE(machine->repeatedMoneySpawner->ActiveSelf());
    Step(6.0f);
    // Six seconds without a visitor make three units that stay in the machine; the next visit pays
    // them at once and lifts the wallet from 2 to 5.
    EXPECT_EQ(machine->currentValue, 3);
    StandAt(machine->transform->Position());
    Step(0.1f);
    EXPECT_EQ(collections, 2);
    EXPECT_EQ(wallet->score, 5);
    // The panel timer starts again with every visit.
    Step(0.6f);
    // Only 0.7 s into the second visit. Had the first visit's time been kept, the panel would be
    // open already.
    EXPECT_FALSE(machine->upgradePanel->ActiveSelf());
}

TEST_F(IdleMachineTest, RemoteRowsReplaceWholeRowsButAddNone) {
    RemoteConfig::GetInstance().SetValue(
        "FoosballIdleMachineUpgrades",
        R"({"value": [{"buyPrice": 5, "limit": 7}, {}, {}, {"buyPrice": 9, "limit": 9, "speedRate": 9}]})");
    EXPECT_EQ(table->GetUpgradeCost(0), 5);
    EXPECT_EQ(table->GetLimit(0), 7);
    // A field missing from a remote row reads as 0, not as the table's 1.5, and the empty second
    // row likewise hides the limit of 30. The fourth remote row is ignored because the table has
    // only three, and an index outside the table gives 0.
    EXPECT_FLOAT_EQ(table->GetSpeedRate(0), 0.0f);
    EXPECT_EQ(table->GetLimit(1), 0);
    EXPECT_EQ(table->GetLimit(3), 0);
    EXPECT_EQ(table->GetLimit(-1), 0);
    RemoteConfig::GetInstance().Clear();
    // The table's own rows were never overwritten: the getters look at the remote value on each
    // call, so clearing it brings 30 back.
    EXPECT_EQ(table->GetLimit(1), 30);
    table->idleMachineType = IdleMachineType::Arcade;
    EXPECT_EQ(table->RemoteKey(), "ArcadeIdleMachineUpgrades");
}

}  // namespace
