#include <gtest/gtest.h>

#include <string>

#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "core/service/WaiterBase.h"
#include "growth/Reception.h"
#include "growth/WaiterButtonProperties.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/MenuPriceBoard.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BonusWaiter.h"
#include "scenes/GameRunFixture.h"

namespace {

// The single-level scene as the game builds it: the burger reception, the
// upgrade station and the foosball table, played by standing on them.
class HiringSceneTest : public test::GameRunFixture {
protected:
    void Run(float seconds) {
        Quit();
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    }

    void StandOn(const engine::Component* pad) {
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        const engine::Vector3 at = pad->transform->Position();
        player->transform->SetPosition({at.x, player->transform->Position().y, at.z});
    }

    void StepOff() {
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        player->transform->SetPosition({0, player->transform->Position().y, -8});
    }

    template <class T>
    static T* Named(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // The bonus waiter standing for hire is not one of them.
    static int Waiters() {
        int n = 0;
        for (const WaiterBase* waiter : engine::FindObjectsOfType<WaiterBase>())
            if (!dynamic_cast<const BonusWaiter*>(waiter)) ++n;
        return n;
    }
};

TEST_F(HiringSceneTest, TheDeskIsBoughtHiresAndTheNextRunSpawnsEachHireOnce) {
    Run(3.0f);
    auto* desk = Named<Reception>("BurgerReception");
    ASSERT_NE(desk, nullptr);
    EXPECT_FALSE(desk->IsUnlocked());
    EXPECT_EQ(desk->price, 300);
    EXPECT_EQ(desk->activeWaiterButtons.size(), 3u);
    // Desks of platforms not bought yet wait with their platforms.
    EXPECT_EQ(Named<Reception>("SushiReception"), nullptr);
    // Without the menu-board document, single-level play hides the boards.
    EXPECT_EQ(Named<MenuPriceBoard>("BurgerMenuBoard"), nullptr);

    Score::I()->IncreaseScore(2000);
    StandOn(desk);
    engine->StepSeconds(10.0f);
    ASSERT_TRUE(desk->IsUnlocked());
    engine->StepSeconds(1.2f);  // the panel re-checks its prices every second
    WaiterButtonProperties* row = desk->activeWaiterButtons[0].Get();
    ASSERT_TRUE(row->buyButton->Click());
    EXPECT_EQ(desk->boughtWaiterCount, 1);
    EXPECT_EQ(Waiters(), 1);
    StepOff();
    engine->StepSeconds(0.5f);

    Run(5.0f);  // the desk restores its hires 1 s after it starts
    desk = Named<Reception>("BurgerReception");
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->IsUnlocked());
    EXPECT_EQ(desk->boughtWaiterCount, 1);
    EXPECT_EQ(Waiters(), 1);
}

TEST_F(HiringSceneTest, TheStationSellsAndTheIdleMachineFillsAndPays) {
    // The skipped tutorial still runs its food-menu step (20 s once the scene is up) before it
    // shows the station.
    Run(25.0f);
    auto* station = Named<ShopUpgrade>("UpgradeStation");
    auto* machine = Named<IdleMachine>("FoosballIdleMachine");
    ASSERT_NE(station, nullptr);
    ASSERT_NE(machine, nullptr);
    Score::I()->IncreaseScore(1000);
    StandOn(station);
    engine->StepSeconds(1.5f);
    ASSERT_TRUE(station->panelOpened);
    auto* magnet = Named<UpgradeItemHolder>("MagnetExpandRow");
    ASSERT_NE(magnet, nullptr);
    ASSERT_TRUE(magnet->upgradeButton->Click());
    EXPECT_EQ(UpgradeManager::I()->GetPlayerMoneyPickupDistanceLevel(LandType::BurgerLand), 0);
    StepOff();
    engine->StepSeconds(20.0f);
    EXPECT_EQ(machine->currentValue, machine->maxValue);
    const int before = Score::I()->score;
    StandOn(machine);
    engine->StepSeconds(2.5f);  // the payout flies to the counter for a second
    EXPECT_GE(Score::I()->score, before + 10);
    ASSERT_TRUE(machine->upgradePanelOpened);
    ASSERT_TRUE(machine->upgradeButton->Click());
    EXPECT_EQ(machine->level, 1);
    StepOff();
    engine->StepSeconds(0.5f);

    Run(3.0f);
    machine = Named<IdleMachine>("FoosballIdleMachine");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->level, 1);
}

}  // namespace
