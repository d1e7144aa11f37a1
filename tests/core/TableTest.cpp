/*
 * Tests buying tables by standing on a tile: money flows from the wallet into the tile's price
 * until it reaches zero and the hidden table appears. The fixture counts the unlock, key-drop and
 * spending events, and AddTile builds a tile with its trigger, label and table at x = 10. Tests
 * add the tile, step once so that start-up loading is done, then move the player on or off it.
 * Other tests cover saved and remote prices, the VIP sign and rival tables.
 */
#include <gtest/gtest.h>

#include "core/service/RivalTable.h"
#include "growth/SlotAndPartIndex.h"
#include "platform/SaveFile.h"
#include "platform/physics/BoxCollider.h"
#include "sdk/RemoteConfig.h"
#include "tests/core/ServiceFixture.h"

namespace service_test {
namespace {

class TableTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        Subscribe();
    }

    // Kept apart from SetUp because the unlock test subscribes a second time after it has reset
    // the statics and rebuilt the world.
    void Subscribe() {
        TableUnlock::onTableUnlocked.Subscribe([this](PlatformType) { ++unlockEvents; });
        PortalKeyManager::onKeyDrop.Subscribe([this](engine::Transform*) { ++keyDrops; });
        Score::onSpendingMoneyStay.Subscribe([this] { ++stays; });
    }

    // A locked tile with its hidden table at (10, 0, 0).
    TableUnlock* AddTile(const std::string& saveName, int price, bool slot = false) {
        Table* table = AddTable({10.0f, 0.0f, 0.0f});
        table->gameObject->SetActive(false);
        // Configured before it wakes, as a scene object is.
        engine::GameObject* pad = engine::GameObject::Create("TablePad");
        pad->SetActive(false);
        pad->transform->SetPosition({10.0f, 0.0f, 0.0f});
        auto* box = pad->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {2.5f, 1.0f, 2.5f};
        // Slot 2 and part 1 supply the closing digits of the save key "Burgertable21" that the
        // saved-price test expects.
        if (slot) {
            auto* index = pad->AddComponent<SlotAndPartIndex>();
            index->slotIndex = 2;
            index->partIndex = 1;
        }
        auto* tile = pad->AddComponent<TableUnlock>();
        tile->pricing = std::make_shared<PricingSettings>();
        tile->table = table;
        tile->uniqueSaveName = saveName;
        tile->price = price;
        tile->tableUnlockUI = engine::GameObject::Create("Visual", pad->transform);
        tile->scoreText = engine::GameObject::Create("PriceText", tile->tableUnlockUI->transform)
                              ->AddComponent<engine::Text>();
        // The tile wakes here with its fields already set. The price tests rely on this: they read
        // the remote price right after AddTile, without a step.
        pad->SetActive(true);
        return tile;
    }

    void StandOnTile() { player->transform->SetPosition({10.0f, 0.0f, 0.0f}); }

    int unlockEvents = 0;
    int keyDrops = 0;
    int stays = 0;
};

TEST_F(TableTest, StandingDrainsTheWalletAndUnlocksTheTable) {
    TableUnlock* tile = AddTile("BurgerFirstTable1", 25);
    engine->Step(1.0f / 60.0f);
    wallet->score = 100;  // after the wallet's Start, which loads the saved amount
    // Cleared just before the player steps on, so that the single impulse checked below comes from
    // the purchase.
    engine::Haptics::ClearImpulses();
    StandOnTile();
    ASSERT_TRUE(StepUntil([&] { return tile->IsUnlocked(); }, 10.0f));
    // The wallet pays exactly the price: 100 - 25 = 75.
    EXPECT_EQ(wallet->score, 75);
    EXPECT_EQ(tile->price, 0);
    EXPECT_TRUE(tile->table->gameObject->ActiveSelf());
    EXPECT_FALSE(tile->tableUnlockUI->ActiveSelf());
    EXPECT_EQ(unlockEvents, 1);
    EXPECT_EQ(keyDrops, 1);
    EXPECT_EQ(stays, 1);
    ASSERT_EQ(engine::Haptics::Impulses().size(), 1u);
    EXPECT_EQ(engine::Haptics::Impulses()[0].kind, engine::HapticKind::Medium);
    EXPECT_TRUE(engine::SaveFile().KeyExists("BurgerFirstTable1"));
    // A further second on the tile must not unlock it again, so the event count stays at one while
    // the platform takes in the new table.
    Step(1.0f);
    EXPECT_EQ(platform->TableCount(), 1) << "the unlocked table opened on its platform";
    EXPECT_EQ(unlockEvents, 1);

    // The next run restores the table by its flag, quietly.
    Restart();
    ResetStatics();
    BuildWorld();
    // Counters are zeroed and handlers attached before the tile is added, so an event fired while
    // restoring would be counted.
    keyDrops = unlockEvents = stays = 0;
    Subscribe();
    // The full price of 25 is given again, and the player is not sent to the tile, so the unlocked
    // state can come from the saved flag alone.
    TableUnlock* again = AddTile("BurgerFirstTable1", 25);
    engine::Haptics::ClearImpulses();
    engine->Step(1.0f / 60.0f);
    EXPECT_TRUE(again->IsUnlocked());
    EXPECT_TRUE(again->table->gameObject->ActiveSelf());
    EXPECT_EQ(keyDrops, 0);
    EXPECT_EQ(unlockEvents, 0);
    EXPECT_TRUE(engine::Haptics::Impulses().empty());
}

TEST_F(TableTest, NoMoneyMovesNothing) {
    wallet->score = 0;
    TableUnlock* tile = AddTile("BurgerFirstTable1", 25);
    engine->Step(1.0f / 60.0f);
    StandOnTile();
    Step(3.0f);
    EXPECT_EQ(tile->price, 25);
    EXPECT_EQ(wallet->score, 0);
    EXPECT_EQ(stays, 0);
    EXPECT_FALSE(tile->IsUnlocked());
}

TEST_F(TableTest, LeavingHalfwayKeepsTheReducedPrice) {
    TableUnlock* tile = AddTile("", 500);
    engine->Step(1.0f / 60.0f);
    wallet->score = 1000;
    StandOnTile();
    ASSERT_TRUE(StepUntil([&] { return tile->price < 500; }, 5.0f));
    // Lets the drain run a little longer, still far from using up the 500, before the player
    // leaves.
    Step(0.3f);
    player->transform->SetPosition({0.0f, 0.0f, -30.0f});
    // Gives the tile time to notice the departure before the price is read.
    Step(0.2f);
    const int reduced = tile->price;
    EXPECT_LT(reduced, 500);
    // What the wallet lost must equal what came off the price. If the price stopped at 460, for
    // example, the wallet would hold 1000 - 40 = 960.
    EXPECT_EQ(wallet->score, 1000 - (500 - reduced));
    EXPECT_FLOAT_EQ(wallet->elapsedTime, 0.0f) << "leaving restarts the acceleration";
    // Another second with the player away shows that the drain has really stopped.
    Step(1.0f);
    EXPECT_EQ(tile->price, reduced);
}

// The label shows the price as a plain number, and follows the drain.
TEST_F(TableTest, LabelShowsThePlainPriceWhileItDrains) {
    TableUnlock* tile = AddTile("", 1500);
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(tile->scoreText->text, "1500");
    wallet->score = 5000;
    StandOnTile();
    ASSERT_TRUE(StepUntil([&] { return tile->price < 1490; }, 5.0f));
    // The player leaves first, so the price is at rest when it is compared with the label.
    player->transform->SetPosition({0.0f, 0.0f, -30.0f});
    Step(0.2f);
    // Makes sure the tile is still for sale, so the comparison covers a partly paid price.
    ASSERT_GT(tile->price, 0);
    EXPECT_EQ(tile->scoreText->text, std::to_string(tile->price));
}

struct SavedPriceCase {
    const char* name;
    int saved;  // 0 is what an absent key reads as too
    int expected;
};

void PrintTo(const SavedPriceCase& c, std::ostream* os) {
    *os << c.name;
}

class TableSavedPriceTest : public TableTest,
                            public ::testing::WithParamInterface<SavedPriceCase> {};

TEST_P(TableSavedPriceTest, SavedRemainingPriceReplacesTheListPrice) {
    // Saved before the tile exists, so that it is found when the tile starts. A saved 7 replaces
    // the list price of 60, while a saved 0 leaves the 60 in place.
    engine::SaveFile().Save("Burgertable21", GetParam().saved);
    TableUnlock* tile = AddTile("", 60, true);
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(tile->PriceKey(), "Burgertable21");
    EXPECT_EQ(tile->price, GetParam().expected);
    tile->price = 13;
    // Pausing the application writes the remaining price, so 13 must be stored under the same key
    // the tile was loaded from.
    engine->SetApplicationPause(true);
    EXPECT_EQ(engine::SaveFile().Load<int>("Burgertable21", 0), 13);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableSavedPriceTest,
                         ::testing::Values(SavedPriceCase{"ZeroIsNothingSaved", 0, 60},
                                           SavedPriceCase{"SavedPrice", 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FirstTablePriceCase {
    const char* name;
    const char* saveName;
    const char* document;
    int expected;
};

void PrintTo(const FirstTablePriceCase& c, std::ostream* os) {
    *os << c.name;
}

class TableFirstPriceTest : public TableTest,
                            public ::testing::WithParamInterface<FirstTablePriceCase> {};

TEST_P(TableFirstPriceTest, BurgerFirstTablesTakeTheRemotePrice) {
    const FirstTablePriceCase& c = GetParam();
    // Stored ahead of AddTile, because the price is taken while the tile is being built.
    if (c.document) RemoteConfig::GetInstance().SetValue("BurgerFirstTablesPricing", c.document);
    TableUnlock* tile = AddTile(c.saveName, 99);
    EXPECT_EQ(tile->price, c.expected);
}

constexpr const char* kPricing = R"({"value": {"firstTablePrice": 20, "secondTablePrice": 40}})";

// The save name picks the field: the first table takes 20 and the second 40. Another name, or a
// missing document, keeps the 99 passed to AddTile.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableFirstPriceTest,
    ::testing::Values(FirstTablePriceCase{"First", "BurgerFirstTable1", kPricing, 20},
                      FirstTablePriceCase{"Second", "BurgerFirstTable2", kPricing, 40},
                      FirstTablePriceCase{"OtherName", "BurgerCorner", kPricing, 99},
                      FirstTablePriceCase{"NoDocument", "BurgerFirstTable2", nullptr, 99}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, VipSignPopsInAndOut) {
    Table* table = AddTable({0.0f, 0.0f, 0.0f});
    engine::GameObject* sign = engine::GameObject::Create("Sign", table->transform);
    sign->SetActive(false);
    table->vipTableSign = sign;
    table->EnableVipSign();
    EXPECT_TRUE(sign->ActiveSelf());
    // Long enough for the pop-in to finish, so the sign is measured at its final scale.
    Step(1.0f);
    EXPECT_NEAR(sign->transform->LocalScale().x, TableBase::VipSignScale, 1e-6);
    table->DisableVipSign();
    // The sign is checked after half a second rather than at once, since it is switched off when
    // its closing animation is over.
    Step(0.5f);
    EXPECT_FALSE(sign->ActiveSelf());
    table->vipTableSign = nullptr;
    table->EnableVipSign();  // no sign: nothing to show
}

TEST_F(TableTest, RivalTablesJoinOnlyTheirPlatform) {
    engine::GameObject* object = engine::GameObject::Create("RivalTable");
    // The type is set before the first step, so the table already counts as a rival when it
    // starts, and the fixture's platform must not take it in.
    object->AddComponent<RivalTable>()->platformType = PlatformType::RivalFish;
    engine->Step(1.0f / 60.0f);
    EXPECT_EQ(platform->TableCount(), 0);
}

}  // namespace
}  // namespace service_test
