/*
 * Checks that platform parts bought in one run come back in the next with the same tables, pads
 * and prices, and that slots which don't exist are never recorded. Most of it turns on the saved
 * platform record: buying parts and activating tables fill it, a save and restart carry it over,
 * and the rebuilt platform restores itself from it during its first frames. Restoring has to be
 * quiet, so key drops and vibrations are counted only from the second run on. The remaining tests
 * cover bonus objects brought by a part and a rival platform that has no record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PartsFixture.h"
#include "growth/Land.h"
#include "growth/PortalKeyManager.h"
#include "platform/Haptics.h"
#include "rewards/BonusWaiter.h"

namespace {

using parts_test::PartsTest;

class PlatformPartsTest : public PartsTest {
protected:
    // Buys `count` parts, unlocks the given tables (part, slot) as the
    // player would, saves, and starts the next run with the platform rebuilt.
    void PlayThenRestart(int count, const std::vector<std::pair<int, int>>& tables) {
        BuildPlatform();
        engine->Step(1 / 60.f);
        BuyParts(count);
        for (TableUnlock* tile : Tiles()) {
            auto* slot = tile->GetComponent<SlotAndPartIndex>();
            for (auto [part, s] : tables)
                if (slot->partIndex == part && slot->slotIndex == s) tile->Activate(true);
        }
        SaveManager::I()->Save();
        Restart();
        CreateWorld();
        // Emptied before the rebuild, so it ends up holding only the extensions raised while
        // restoring.
        extended.clear();
        BuildPlatform();
        keyDropHandle =
            PortalKeyManager::onKeyDrop.Subscribe([this](engine::Transform*) { ++keyDrops; });
        // Unlocking tables in the first run may have left impulses behind; without this they would
        // be taken for impulses of the restore.
        engine::Haptics::ClearImpulses();
        engine->Step(1 / 60.f);
        engine->Step(1 / 60.f);
    }

    // Counts pads whatever their state, unlike OpenPad, so a leftover pad that sells nothing still
    // shows up.
    int PadsAlive() const {
        int n = 0;
        for (ExtendRestaurant* pad : engine::FindObjectsOfType<ExtendRestaurant>(true))
            if (!pad->gameObject->IsDestroyRequested()) ++n;
        return n;
    }

    // The event outlives the fixture; its counter must not.
    void TearDown() override {
        // Tests that never call PlayThenRestart pass a default handle here.
        PortalKeyManager::onKeyDrop.Unsubscribe(keyDropHandle);
        PartsTest::TearDown();
    }

    int keyDrops = 0;
    engine::EventHandle keyDropHandle;
};

TEST_F(PlatformPartsTest, RebuildsSavedPartsKeepingOnlyTheNewestPad) {
    SetLimit(5);
    PlayThenRestart(3, {{0, 1}, {2, 0}});

    EXPECT_EQ(parts->extendPartCount, 3);
    // Restoring raises the same event as buying, once for each part and in order.
    EXPECT_EQ(extended, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(scenePad);  // the unextended platform's pad went
    EXPECT_EQ(PadsAlive(), 1);
    ExtendRestaurant* pad = OpenPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->PriceKey(), "Burgerextend3");
    // Three parts are bought, so the price is entry 3 of 100, 200, 300, 400, 500.
    EXPECT_EQ(pad->price, 400);
    EXPECT_NEAR(pad->transform->Position().z, 3 * kPartStep + 5, 1e-4);

    std::vector<TableUnlock*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 6u);
    std::vector<bool> unlocked;
    for (TableUnlock* tile : tiles) unlocked.push_back(tile->IsUnlocked());
    // The unlocked pairs (0, 1) and (2, 0) fall on positions 2 x 0 + 1 = 1 and 2 x 2 + 0 = 4.
    EXPECT_EQ(unlocked, (std::vector<bool>{false, true, false, false, true, false}));
    // Restored tables drop no key and do not vibrate.
    EXPECT_EQ(keyDrops, 0);
    EXPECT_TRUE(engine::Haptics::Impulses().empty());
    // The restored unlocks stay recorded for the next save.
    const PlatformData& record = *SaveManager::I()->burgerPlatformData;
    ASSERT_EQ(record.UnlockedParts.size(), 3u);
    // The part index appears twice, once to pick the part's record and again as the row inside it.
    EXPECT_TRUE(record.UnlockedParts[0].unlockedSlots[0][1]);
    EXPECT_TRUE(record.UnlockedParts[2].unlockedSlots[2][0]);
}

// The limit only stops further sales. With three parts owned and a limit of 2, all three parts and
// their six tables return, but no pad is open.
TEST_F(PlatformPartsTest, ALimitLoweredAfterPurchasesRemovesNoPart) {
    SetLimit(5);
    BuildPlatform();
    engine->Step(1 / 60.f);
    BuyParts(3);
    SaveManager::I()->Save();
    SetLimit(2);
    Restart();
    CreateWorld();
    BuildPlatform();
    engine->Step(1 / 60.f);
    engine->Step(1 / 60.f);
    EXPECT_EQ(parts->extendPartCount, 3);
    EXPECT_EQ(Tiles().size(), 6u);
    EXPECT_EQ(OpenPad(), nullptr);
}

TEST_F(PlatformPartsTest, NothingSavedKeepsTheScenePad) {
    BuildPlatform();
    engine->Step(1 / 60.f);
    EXPECT_EQ(parts->extendPartCount, 0);
    // Must be the very pad the scene was built with, not a replacement.
    EXPECT_EQ(OpenPad(), scenePad.Get());
    EXPECT_TRUE(extended.empty());
}

struct SlotCase {
    const char* name;
    int part;
    int slot;
    PlatformType type;
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformPartsSlotTest : public PartsTest, public ::testing::WithParamInterface<SlotCase> {};

// Only part 0 is bought, which makes part 1 the first index out of range. Each case tries to store
// true, and then the whole record of part 0 is searched, so a write that slipped into a wrong row
// or column would be caught too.
TEST_P(PlatformPartsSlotTest, OutOfRangeSlotsAreIgnored) {
    BuildPlatform();
    engine->Step(1 / 60.f);
    BuyParts(1);
    const SlotCase& c = GetParam();
    parts->SaveSlot(c.part, c.slot, c.type, true);
    const PlatformPart& saved = SaveManager::I()->burgerPlatformData->UnlockedParts[0];
    for (const auto& row : saved.unlockedSlots)
        for (bool flag : row) EXPECT_FALSE(flag);
}

// The last case uses valid indices and must be refused for its platform type alone.
INSTANTIATE_TEST_SUITE_P(Slots, PlatformPartsSlotTest,
                         ::testing::Values(SlotCase{"PartNotBought", 1, 0, PlatformType::Burger},
                                           SlotCase{"NegativePart", -1, 0, PlatformType::Burger},
                                           SlotCase{"FifthSlot", 0, 4, PlatformType::Burger},
                                           SlotCase{"NegativeSlot", 0, -1, PlatformType::Burger},
                                           SlotCase{"RivalType", 0, 0, PlatformType::RivalSteak}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformPartsTest, APartBringsItsBonusWaiterAndItems) {
    {
        // BuildPlatform opens a scope of its own; this outer one also takes in the land and the
        // bonus descriptions, which must be in place before the first part is bought.
        engine::Engine::BuildScope scope;
        BuildPlatform();
        engine::GameObject* land = engine::GameObject::Create("BurgerLand");
        platform->land = land->AddComponent<Land>();
        engine::GameObject* waiterTemplate = engine::GameObject::CreateTemplate("BonusWaiter");
        // The waiter's description gives a position but no rotation, so the 45 degrees must come
        // through from the template.
        waiterTemplate->transform->SetEulerAngles({0, 45, 0});
        waiterTemplate->AddComponent<BonusWaiter>();
        NewPlatformPart& first = parts->platformParts[0];
        first.extendPartBonusWaiter.enabled = true;
        first.extendPartBonusWaiter.item = waiterTemplate;
        first.extendPartBonusWaiter.spawnPosition = {1, 0, 2};
        ExtendPartBonusItem plant;
        plant.enabled = false;  // created all the same
        plant.item = engine::GameObject::CreateTemplate("Plant");
        plant.spawnPosition = {0, 0, 3};
        plant.rotation = {0, 90, 0};
        first.extendPartBonusItems.push_back(plant);
    }
    engine->Step(1 / 60.f);
    // The second part has no bonus described, which shows that the waiter belongs to part 0 and is
    // not repeated.
    BuyParts(2);

    std::vector<BonusWaiter*> waiters = engine::FindObjectsOfType<BonusWaiter>();
    ASSERT_EQ(waiters.size(), 1u);  // only part 0 describes one
    engine->Step(1 / 60.f);
    EXPECT_FALSE(waiters[0]->activated) << "it waits at its place to be hired";
    engine::Transform* part = waiters[0]->transform->Parent();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->gameObject->GetComponent<PartSlotCreator>()->_partIndex, 0);
    // The spawn position is relative to the part: 2 here, although the part itself stands at z =
    // 10.
    EXPECT_NEAR(waiters[0]->transform->LocalPosition().z, 2.0f, 1e-4);
    EXPECT_NEAR(waiters[0]->transform->EulerAngles().y, 45.0f, 1e-2);
    EXPECT_EQ(waiters[0]->platform.Get(), platform);
    EXPECT_EQ(waiters[0]->land.Get(), platform->land.Get());

    // Looked up by the template's name, so the copy has to keep that name unchanged.
    engine::Transform* plant = part->Find("Plant");
    ASSERT_NE(plant, nullptr);
    EXPECT_NEAR(plant->LocalPosition().z, 3.0f, 1e-4);
    EXPECT_NEAR(plant->LocalEulerAngles().y, 90.0f, 1e-2);
}

// The type is changed after building and the part is added directly, without a pad. A rival
// platform has no saved record, so the call must cope with a null one and not create it.
TEST_F(PlatformPartsTest, ARivalPlatformRecordsNothing) {
    BuildPlatform();
    parts->platformType = PlatformType::RivalFish;
    parts->CreateExtendPartToList(0);
    EXPECT_EQ(SaveManager::I()->PlatformDataFor(PlatformType::RivalFish), nullptr);
}

}  // namespace
