#include <gtest/gtest.h>

#include "BoostFixture.h"
#include "platform/Haptics.h"
#include "rewards/MoneyBurst.h"

namespace {

// A component to run the burst on, as the wheel and the offline bonus will.
class BurstHost : public engine::Component {};

class MoneyBurstTest : public boost_test::BoostTest {};

TEST_F(MoneyBurstTest, FourBeatsPulseThenPayTheOfflineBonus) {
    engine::Haptics::SetEnabled(true);
    engine::Haptics::ClearImpulses();
    auto* host = engine::GameObject::Create("Host")->AddComponent<BurstHost>();
    MoneyBurst burst;
    burst.settle = MoneyBurst::Settle::FourBeats;
    burst.payment = MoneyBurst::Payment::OfflineBonus;
    host->StartCoroutine(MoneyBurst::Run(burst, 40));
    Step(0.6f);  // the icons, then the first beats
    EXPECT_EQ(wallet->lifetimeOfflineBonus, 0);
    Step(1.0f);
    EXPECT_EQ(engine::Haptics::Impulses().size(), 4u);
    EXPECT_EQ(wallet->lifetimeOfflineBonus, 40);
    EXPECT_EQ(wallet->lifetimeScore, 40);
}

}  // namespace
