/*
 * Checks decorations from the price lookup through purchase, preview and saving to what wall,
 * floor, pot and table show. The price cases need just an asset and the remote configuration; the
 * others build the fixture's scene. There a purchase or preview goes to the manager, which checks
 * the wallet, updates flags and save file and raises events, and the surfaces take their look from
 * those events. The shop tests enter the same path through pad, tabs and cell buttons. Changes to
 * the catalogue must come before BuildRestaurant, because the panel copies the lists.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DecorationFixture.h"
#include "growth/decoration/PaintingDecorationObject.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "sdk/RemoteConfig.h"

namespace {

using decoration_test::Asset;

// ---- The price rule ----

struct PriceCase {
    const char* name;
    const char* documentKey;  // null: no document
    const char* document;
    // A factory and not an asset: each call makes a new one, and none has to exist while the cases
    // are being registered.
    std::function<std::shared_ptr<DecorationBase>()> asset;
    // The price while the document is set; the price without it is worked out in the test.
    int expected;
};

// No scene is needed, since GetPrice is asked of a bare asset.
class DecorationPriceTest : public core_test::CoreTest,
                            public ::testing::WithParamInterface<PriceCase> {};

// The asset's index picks its price from its family's remote list; outside that list the asset's
// own price holds. With [0, 100], index 1 costs 100, while index 2 is past the end and costs its
// local 700.
TEST_P(DecorationPriceTest, ReadsTheRemoteListOfItsFamilyElseItsOwnPrice) {
    const PriceCase& c = GetParam();
    if (c.documentKey) RemoteConfig::GetInstance().SetValue(c.documentKey, c.document);
    EXPECT_EQ(c.asset()->GetPrice(), c.expected);
    // Nothing is cached: a changed document is read at the next call.
    RemoteConfig::GetInstance().Clear();
    // Without a document each asset falls back to its own price, except the default wall, which is
    // free by rule: its local 300 still gives 0. The default floor has no such rule and keeps its
    // 500.
    EXPECT_EQ(c.asset()->GetPrice(),
              c.asset()->defaultDecoration &&
                      c.asset()->GetDecorationType() == DecorationBase::DecorationType::Wall
                  ? 0
                  : c.asset()->price);
}

// The lambda captures by value, because it is called long after Make has returned. The platform is
// set on the finished asset and decides which remote document is read.
template <class D>
std::function<std::shared_ptr<DecorationBase>()> Make(PlatformType type, int index, int price,
                                                      bool isDefault = false) {
    return [=] {
        auto asset = Asset<D>("Item", index, price, isDefault);
        asset->platformType = type;
        return std::shared_ptr<DecorationBase>(asset);
    };
}

// Each case pins one branch of the lookup. Fish shares Burger's document, but Cafe doesn't: it
// ignores a Burger list and keeps 400. A remote 0 is a real price and makes the item free, whereas
// an empty list, a negative index or text that is not JSON counts as no price at all. The default
// wall stays at 0 even against a remote 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecorationPriceTest,
    ::testing::Values(PriceCase{"SushiFloorPastTheRemoteList", "SushiDecorationPrices",
                                R"({"value": {"floorPrices": [0, 100]}})",
                                Make<FloorDecorationObject>(PlatformType::Sushi, 2, 700), 700},
                      PriceCase{"SushiFloorInTheRemoteList", "SushiDecorationPrices",
                                R"({"value": {"floorPrices": [0, 100]}})",
                                Make<FloorDecorationObject>(PlatformType::Sushi, 1, 700), 100},
                      PriceCase{"FishTableReadsTheBurgerDocument", "BurgerDecorationPrices",
                                R"({"value": {"tablePrices": [5, 60]}})",
                                Make<TableDecorationObject>(PlatformType::Fish, 1, 400), 60},
                      PriceCase{"CafeIgnoresTheBurgerDocument", "BurgerDecorationPrices",
                                R"({"value": {"wallPrices": [5, 60]}})",
                                Make<WallDecorationObject>(PlatformType::Cafe, 1, 400), 400},
                      PriceCase{"DefaultWallIsFreeDespiteARemoteValue", "BurgerDecorationPrices",
                                R"({"value": {"wallPrices": [90]}})",
                                Make<WallDecorationObject>(PlatformType::Burger, 0, 300, true), 0},
                      PriceCase{"DefaultFloorWithoutADocument", nullptr, nullptr,
                                Make<FloorDecorationObject>(PlatformType::Burger, 0, 500, true),
                                500},
                      PriceCase{"EmptyRemoteList", "PizzaDecorationPrices",
                                R"({"value": {"flowerPrices": []}})",
                                Make<FlowerDecorationObject>(PlatformType::Pizza, 0, 80), 80},
                      PriceCase{"RemoteZeroIsFree", "CafeDecorationPrices",
                                R"({"value": {"flowerPrices": [3, 0]}})",
                                Make<FlowerDecorationObject>(PlatformType::Cafe, 1, 80), 0},
                      PriceCase{"NegativeIndexKeepsTheLocalPrice", "BurgerDecorationPrices",
                                R"({"value": {"floorPrices": [1, 2]}})",
                                Make<FloorDecorationObject>(PlatformType::Burger, -1, 40), 40},
                      PriceCase{"DocumentThatIsNoJson", "BurgerDecorationPrices", "{oops",
                                Make<FloorDecorationObject>(PlatformType::Burger, 0, 40), 40}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

// The save name is platform plus asset name, and the remote key puts the family in between:
// Burger, WallPrices, BrickWall. Both become keys outside the program, so renaming an asset loses
// what was stored under the old name. A painting has a type but no price, so asking for one
// throws.
TEST(DecorationBaseTest, NamesKeysAndRefusesPaintingPrices) {
    auto wall = Asset<WallDecorationObject>("BrickWall", 1, 10);
    EXPECT_EQ(wall->GetSaveName(), "BurgerBrickWall");
    EXPECT_EQ(wall->GetRemoteKey(), "BurgerWallPricesBrickWall");
    PaintingDecorationObject painting;
    EXPECT_EQ(painting.GetDecorationType(), DecorationBase::DecorationType::Painting);
    EXPECT_THROW((void)painting.GetPrice(), NotImplementedError);
}

// ---- The manager ----

using DecorationManagerTest = decoration_test::DecorationTest;

// With nothing saved, the first entry of each family must be owned and in use and no other asset
// either. The flag set on brickWall shows that the manager rewrites the flags kept in shared
// assets instead of adding to them.
TEST_F(DecorationManagerTest, WithoutASaveTheDefaultsAreOwnedAndInUse) {
    brickWall->usingThis = true;  // left over from an earlier scene
    BuildRestaurant();
    Step(3.0f);  // the manager settles the in-use flags after its start
    for (const DecorationBase* asset : std::initializer_list<const DecorationBase*>{
             plainWall.get(), tileFloor.get(), defaultTable.get(), defaultFlowers.get()}) {
        EXPECT_TRUE(asset->unlocked) << asset->name;
        EXPECT_TRUE(asset->usingThis) << asset->name;
    }
    for (const DecorationBase* asset : std::initializer_list<const DecorationBase*>{
             brickWall.get(), woodWall.get(), woodFloor.get(), modernTable.get(), roses.get()}) {
        EXPECT_FALSE(asset->unlocked) << asset->name;
        EXPECT_FALSE(asset->usingThis) << asset->name;
    }
    // The manager's answer, the surface material and the visible variants have to agree, as each
    // is reached by a different route.
    EXPECT_EQ(manager->GetWallInUse(), plainWall.get());
    EXPECT_EQ(wallSurface->GetSharedMaterial(), plainWall->wallMaterial);
    EXPECT_EQ(Shown(pot)->name, "DefaultFlowers");
    EXPECT_EQ(Shown(table)->name, "DefaultTable");
}

// The last argument of SetCurrentWall separates the ways to pay: true charges the wallet, false is
// the ad purchase and leaves it alone.
TEST_F(DecorationManagerTest, BuyingChargesOnceSavesAndAnnounces) {
    BuildRestaurant();
    wallet->IncreaseScore(1000);
    int shopEvents = 0, sounds = 0;
    const WallDecorationObject* announced = nullptr;
    DecorationManager::onUIChangeWall.Subscribe(
        [&](PlatformType type, const WallDecorationObject* w) {
            EXPECT_EQ(type, PlatformType::Burger);
            announced = w;
            ++shopEvents;
        });
    DecorationManager::onDecorationChangeForSound.Subscribe([&] { ++sounds; });

    manager->SetCurrentWall(brickWall.get(), false, true);
    // 1000 less the brick wall's 150.
    EXPECT_EQ(wallet->score, 850);
    EXPECT_TRUE(brickWall->unlocked);
    EXPECT_TRUE(brickWall->usingThis);
    EXPECT_FALSE(plainWall->usingThis);
    // Two records are kept: a flag under the item's save name says it was bought, and one text per
    // family names the item in use.
    EXPECT_TRUE(engine::SaveFile().Load<bool>("BurgerBrickWall", false));
    EXPECT_EQ(engine::SaveFile().Load<std::string>("BurgerusingWall", ""), "BurgerBrickWall");
    EXPECT_EQ(wallSurface->GetSharedMaterial(), brickWall->wallMaterial);
    EXPECT_EQ(shopEvents, 1);
    EXPECT_EQ(announced, brickWall.get());
    EXPECT_EQ(sounds, 1);

    // Buying what is owned only switches: no charge, and the bought flag is not written again.
    engine::SaveFile().DeleteKey("BurgerBrickWall");
    // The key was deleted just before, so a repeated write of the bought flag would bring it back
    // and be noticed.
    manager->SetCurrentWall(plainWall.get(), false, true);
    manager->SetCurrentWall(brickWall.get(), false, true);
    EXPECT_EQ(wallet->score, 850);
    EXPECT_FALSE(Saved("BurgerBrickWall"));
    EXPECT_EQ(manager->GetWallInUse(), brickWall.get());
    // One event for the purchase and one for each of the two switches: a free change is announced
    // as well.
    EXPECT_EQ(shopEvents, 3);
}

// 100 against a price of 150 is refused before anything changes: no flag, no save, no event. The
// only trace is a log line with the item's save name.
TEST_F(DecorationManagerTest, AnUnaffordablePurchaseDoesNothing) {
    BuildRestaurant();
    wallet->IncreaseScore(100);
    int shopEvents = 0;
    DecorationManager::onUIChangeWall.Subscribe(
        [&](PlatformType, const WallDecorationObject*) { ++shopEvents; });
    // Started after the build, so only lines from the purchase attempt itself are searched.
    engine::LogCapture log;
    manager->SetCurrentWall(brickWall.get(), false, true);
    EXPECT_EQ(wallet->score, 100);
    EXPECT_FALSE(brickWall->unlocked);
    EXPECT_FALSE(Saved("BurgerBrickWall"));
    EXPECT_EQ(manager->GetWallInUse(), plainWall.get());
    EXPECT_EQ(shopEvents, 0);
    EXPECT_TRUE(log.Contains("BurgerBrickWall"));
}

// The wallet is empty and the wood floor costs 200, so this can only succeed if the price is never
// asked for. Apart from the charge, the result matches a paid purchase, bought flag included.
TEST_F(DecorationManagerTest, AnAdPurchaseOwnsTheDecorationForFree) {
    BuildRestaurant();
    manager->SetCurrentFloor(woodFloor.get(), false, false);
    EXPECT_EQ(wallet->score, 0);
    EXPECT_TRUE(woodFloor->unlocked);
    EXPECT_TRUE(woodFloor->usingThis);
    EXPECT_TRUE(engine::SaveFile().Load<bool>("BurgerWoodFloor", false));
    EXPECT_EQ(floorSurface->GetSharedMaterial(), woodFloor->floorMaterial);
}

// A preview changes only the look, not flags, save file, wallet or the shop's event. That is what
// lets DisablePreview go back: the manager still knows what is in use and applies it to floor and
// table in one call.
TEST_F(DecorationManagerTest, PreviewThenCloseRestoresWhatIsInUse) {
    BuildRestaurant();
    wallet->IncreaseScore(1000);
    int events = 0;
    DecorationManager::onUIChangeFloor.Subscribe(
        [&](PlatformType, const FloorDecorationObject*) { ++events; });
    manager->PreviewFloor(woodFloor.get());
    EXPECT_EQ(floorSurface->GetSharedMaterial(), woodFloor->floorMaterial);
    manager->PreviewTable(modernTable.get());
    EXPECT_EQ(Shown(table)->name, "ModernTable");

    manager->DisablePreview();
    EXPECT_EQ(floorSurface->GetSharedMaterial(), tileFloor->floorMaterial);
    EXPECT_EQ(Shown(table)->name, "DefaultTable");
    EXPECT_EQ(events, 0);
    EXPECT_EQ(wallet->score, 1000);
    EXPECT_FALSE(woodFloor->unlocked);
    EXPECT_FALSE(Saved("BurgerWoodFloor"));
}

// The four purchases cost 150 + 100 + 250 + 200 = 700 of the 1000. Raising a price past the rest
// would make one of them be refused, and the test would fail only after the restart. Going back to
// the tile floor is free.
TEST_F(DecorationManagerTest, ARestartReappliesWhatWasBoughtAndChosen) {
    BuildRestaurant();
    wallet->IncreaseScore(1000);
    manager->SetCurrentWall(brickWall.get(), false, true);
    manager->SetCurrentFlower(roses.get(), false, true);
    manager->SetCurrentTable(modernTable.get(), false, true);
    manager->SetCurrentFloor(woodFloor.get(), false, true);
    manager->SetCurrentFloor(tileFloor.get(), false, true);  // bought, then put back

    RestartRestaurant();
    Step(3.0f);
    EXPECT_EQ(wallSurface->GetSharedMaterial(), brickWall->wallMaterial);
    EXPECT_EQ(floorSurface->GetSharedMaterial(), tileFloor->floorMaterial);
    // Bought and in use are restored separately: the wood floor stays owned although the tile
    // floor was chosen last.
    EXPECT_TRUE(woodFloor->unlocked);
    EXPECT_FALSE(woodFloor->usingThis);
    EXPECT_FALSE(woodWall->unlocked);
    EXPECT_EQ(Shown(pot)->name, "Roses");
    engine::GameObject* variant = Shown(table);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->name, "ModernTable");
    auto* settings = variant->GetComponent<TableSettings>();
    // The table must point at places of the variant now shown; those of the hidden default would
    // seat guests at a table nobody sees.
    EXPECT_EQ(table->sitPosition.Get(), settings->sitPosition.Get());
    EXPECT_EQ(table->servePosition.Get(), settings->servePosition.Get());
}

// A family without entries has no default to fall back on, so the manager answers null. The wall
// then keeps its scene material, and ending a preview must cope with the null as well.
TEST_F(DecorationManagerTest, AnEmptyKindResolvesToNothingAndKeepsTheSceneLook) {
    walls.clear();
    BuildRestaurant();
    EXPECT_EQ(manager->GetWallInUse(), nullptr);
    EXPECT_EQ(wallSurface->GetSharedMaterial(), sceneWall);
    manager->DisablePreview();
    EXPECT_EQ(wallSurface->GetSharedMaterial(), sceneWall);
}

// A saved choice may name an item the catalogue no longer has. The key is written before the
// build, because the manager settles its choice while the scene starts.
TEST_F(DecorationManagerTest, AnUnknownSavedNameFallsBackToTheFirstEntry) {
    engine::SaveFile().Save("BurgerusingWall", std::string("BurgerGoneWall"));
    BuildRestaurant();
    EXPECT_EQ(manager->GetWallInUse(), plainWall.get());
    EXPECT_EQ(wallSurface->GetSharedMaterial(), plainWall->wallMaterial);
}

// ---- The appliers ----

using DecorationApplierTest = decoration_test::DecorationTest;

// The last value of the event says whether it is a preview. For a preview the wall shows the
// material it is sent; otherwise it ignores that and asks the manager, so here it stays plain
// although the event names wood. The manager must therefore record a new choice before it raises
// the event.
TEST_F(DecorationApplierTest, AForGoodWallEventShowsTheWallInUse) {
    BuildRestaurant();
    DecorationManager::onChangeWall.Invoke(PlatformType::Burger, woodWall.get(), false);
    EXPECT_EQ(wallSurface->GetSharedMaterial(), plainWall->wallMaterial);
    DecorationManager::onChangeWall.Invoke(PlatformType::Burger, woodWall.get(), true);
    EXPECT_EQ(wallSurface->GetSharedMaterial(), woodWall->wallMaterial);
}

// The floor logs before it compares platforms, so even an event it ignores leaves two lines. The
// second names the floor's own platform, Burger, and not the event's Sushi.
TEST_F(DecorationApplierTest, AFloorEventOfAnotherPlatformChangesNothingButIsLogged) {
    BuildRestaurant();
    engine::LogCapture log;
    DecorationManager::onChangeFloor.Invoke(PlatformType::Sushi, woodFloor.get(), true);
    EXPECT_EQ(floorSurface->GetSharedMaterial(), tileFloor->floorMaterial);
    ASSERT_GE(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "called change floor");
    EXPECT_EQ(log.Lines()[1].text, "Burger");
}

// A change for good is looked up at the manager, so without one it has no effect and the scene
// material stays. A preview brings its material along and needs no manager.
TEST_F(DecorationApplierTest, WithoutAManagerOnlyPreviewsAreShown) {
    BuildRestaurant(PlatformType::Sushi);
    // Emptied before the extra wall is created, so its lookup finds nothing from the start.
    DecorationManagerFinder::decorationManagers.clear();
    engine::GameObject* object = engine::GameObject::Create("OtherWall");
    auto* surface = object->AddComponent<engine::MeshRenderer>();
    surface->SetSharedMaterial(sceneWall);
    object->AddComponent<WallDecorationChange>()->platformType = PlatformType::Burger;
    Step(0.1f);
    EXPECT_EQ(surface->GetSharedMaterial(), sceneWall);
    DecorationManager::onChangeWall.Invoke(PlatformType::Burger, brickWall.get(), false);
    EXPECT_EQ(surface->GetSharedMaterial(), sceneWall);
    DecorationManager::onChangeWall.Invoke(PlatformType::Burger, brickWall.get(), true);
    EXPECT_EQ(surface->GetSharedMaterial(), brickWall->wallMaterial);
}

TEST_F(DecorationApplierTest, APreviewSquashesWithoutTheFloatingLabel) {
    BuildRestaurant();
    // The panel is hidden, so the only texts and particles are the effects'.
    auto labels = [] { return engine::FindObjectsOfType<engine::Text>().size(); };
    auto bursts = [] { return engine::FindObjectsOfType<engine::ParticleSystem>().size(); };
    manager->PreviewFlower(roses.get());
    EXPECT_EQ(Shown(pot)->name, "Roses");
    EXPECT_EQ(labels(), 0u);
    EXPECT_EQ(bursts(), 1u);
    // No frame has passed since the preview: the squash is set within the call, and the pot then
    // grows back to its rest size and height within the second that follows.
    EXPECT_LT(pot->transform->LocalScale().x, 0.5f);
    Step(1.0f);
    EXPECT_NEAR(pot->transform->LocalScale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(pot->transform->LocalPosition().y, 0.0f, 1e-4f);

    wallet->IncreaseScore(1000);
    // A purchase adds the floating label that previews go without, hence a count of one.
    manager->SetCurrentTable(modernTable.get(), false, true);
    EXPECT_EQ(labels(), 1u);
    // A purchase during a squash starts from the rest scale, not the squashed one.
    manager->PreviewTable(defaultTable.get());
    // The preview began while the table was still squashed by the purchase. Had it taken that
    // scale for the rest scale, the table would end up too small.
    Step(1.5f);
    EXPECT_NEAR(table->transform->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(table->transform->LocalScale().y, 1.0f, 1e-4f);
    // 3.5 s after the purchase, label and bursts must have removed themselves; otherwise each
    // change would leave objects in the scene.
    Step(2.0f);
    EXPECT_EQ(labels(), 0u);
    EXPECT_EQ(bursts(), 0u);
}

// Two managers for one platform are told apart only by the order in which their finders were
// built. A platform that no manager serves gives null.
TEST_F(DecorationApplierTest, TheLaterOfTwoFindersDecides) {
    DecorationUIManager* burgerPanel = BuildPanel();
    DecorationManager* first = BuildManager(burgerPanel);
    DecorationManager* second = BuildManager(BuildPanel());
    BuildFinder({first});
    BuildFinder({second});
    EXPECT_EQ(DecorationManagerFinder::GetDecorationManager(PlatformType::Burger), second);
    EXPECT_EQ(DecorationManagerFinder::GetDecorationManager(PlatformType::Sushi), nullptr);
    // A manager that is gone reads as absent.
    engine::Destroy(second->gameObject);
    Step(0.02f);
    EXPECT_EQ(DecorationManagerFinder::GetDecorationManager(PlatformType::Burger), nullptr);
}

// ---- The shop ----

class DecorationShopTest : public decoration_test::DecorationTest {
protected:
    // Shows the panel directly, without pad or waiting time; BuildRestaurant must have run. The
    // second that follows lets the cells reach their final size and place before a test reads or
    // clicks them.
    void Open() {
        panel->gameObject->SetActive(true);
        Step(1.0f);  // the cells pop in
    }

    // The pad is a 3 by 3 trigger around the origin, so a player at {0, 0, 0} stands inside it. It
    // opens the panel after 0.5 s of standing there, and needs the restaurant's panel to exist
    // already.
    ShopPanelOpener* BuildPad() {
        engine::GameObject* pad = engine::GameObject::Create("Pad");
        auto* box = pad->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {3.0f, 1.0f, 3.0f};
        auto* opener = pad->AddComponent<ShopPanelOpener>();
        opener->shopPanel = panel->gameObject;
        opener->shopOpenTime = 0.5f;
        return opener;
    }

    engine::GameObject* Row(int tab) const { return panel->Row(tab); }
};

// Three more floors make five cells, which stand 320 apart from -320 to 960. That row may move
// left as far as -690, while the three walls fit as they are and have a limit of 0.
TEST_F(DecorationShopTest, LongRowsScrollToTheirLastCellAndShortOnesStay) {
    floors.push_back(Asset<FloorDecorationObject>("StoneFloor", 2, 300));
    floors.push_back(Asset<FloorDecorationObject>("CarpetFloor", 3, 400));
    floors.push_back(Asset<FloorDecorationObject>("MarbleFloor", 4, 500));
    BuildRestaurant();
    Open();
    EXPECT_EQ(Row(DecorationUIManager::FloorTab)->transform->ChildCount(), 5);
    EXPECT_FLOAT_EQ(Row(DecorationUIManager::FloorTab)->transform->GetChild(0)->LocalPosition().x,
                    -320.0f);
    EXPECT_FLOAT_EQ(Row(DecorationUIManager::FloorTab)->transform->GetChild(4)->LocalPosition().x,
                    960.0f);
    ASSERT_TRUE(panel->buttons[DecorationUIManager::FloorTab]->Click());
    EXPECT_FLOAT_EQ(panel->slider->MinValue(), -690.0f);
    // The slider cuts -2000 to its minimum of -690, and the row follows the slider's value.
    panel->slider->SetValue(-2000.0f);
    EXPECT_FLOAT_EQ(Row(DecorationUIManager::FloorTab)->transform->LocalPosition().x, -690.0f);
    // Dragged past the end, the row is clamped back after the frame.
    engine::EnsureRectTransform(Row(DecorationUIManager::FloorTab))->SetAnchoredPosition({-900, 0});
    Step(0.02f);
    EXPECT_FLOAT_EQ(Row(DecorationUIManager::FloorTab)->transform->LocalPosition().x, -690.0f);

    // The slider is shared by the tabs, so a click on a tab has to set its range anew: -690 for
    // the floors, 0 for the walls.
    ASSERT_TRUE(panel->buttons[DecorationUIManager::WallTab]->Click());
    EXPECT_FLOAT_EQ(panel->slider->MinValue(), 0.0f);
    engine::EnsureRectTransform(Row(DecorationUIManager::WallTab))->SetAnchoredPosition({-200, 0});
    Step(0.02f);
    EXPECT_FLOAT_EQ(Row(DecorationUIManager::WallTab)->transform->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(DecorationUIManager::RowMinX(3), 0.0f);
}

// Standing still for 0.3 s is too short, 0.7 s is past the pad's 0.5 s. After that the pad stays
// quiet until the player steps off, which closes the panel and readies the pad for the next visit.
TEST_F(DecorationShopTest, ThePadOpensThePanelOncePerStayAlwaysOnWalls) {
    BuildRestaurant();
    ShopPanelOpener* pad = BuildPad();
    int opened = 0, uiOpen = 0, uiClose = 0;
    ShopPanelOpener::onDecorationOpened.Subscribe([&](PlatformType type) {
        EXPECT_EQ(type, PlatformType::Burger);
        ++opened;
    });
    BoostManager::onOtherUIOpen.Subscribe([&] { ++uiOpen; });
    BoostManager::onOtherUIClose.Subscribe([&] { ++uiClose; });

    StandAt({0, 0, 0});
    Step(0.3f);
    EXPECT_FALSE(panel->gameObject->ActiveSelf());
    Step(0.4f);
    EXPECT_TRUE(panel->gameObject->ActiveSelf());
    EXPECT_TRUE(pad->panelOpened);
    // Leaves the panel on another tab on purpose, so that the second opening has something to
    // reset.
    ASSERT_TRUE(panel->buttons[DecorationUIManager::FloorTab]->Click());
    EXPECT_TRUE(panel->panels[DecorationUIManager::FloorTab]->ActiveSelf());
    // Four more waiting times on the pad must not open the panel again.
    Step(2.0f);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(uiOpen, 1);

    StepOff();
    Step(0.1f);
    EXPECT_FALSE(panel->gameObject->ActiveSelf());
    EXPECT_EQ(uiClose, 1);
    StandAt({0, 0, 0});
    Step(1.0f);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(panel->panels[DecorationUIManager::WallTab]->ActiveSelf());
    EXPECT_FALSE(panel->panels[DecorationUIManager::FloorTab]->ActiveSelf());
    EXPECT_EQ(panel->buttons[DecorationUIManager::WallTab]->GetComponent<engine::Image>()->sprite,
              "active");
    // The scroll position is reset along with the tab, so the wall row starts at its beginning.
    EXPECT_FLOAT_EQ(panel->slider->Value(), 0.0f);
}

// 200 in the wallet covers the brick wall at 150 but not the wood wall at 300, so only the first
// can be clicked. After the purchase 50 is left.
TEST_F(DecorationShopTest, CellsShowPricesAndEnableOnlyAffordableLockedOnes) {
    BuildRestaurant();
    wallet->IncreaseScore(200);
    Open();
    DecorationUIHolder* brick = CellOf(brickWall.get());
    DecorationUIHolder* wood = CellOf(woodWall.get());
    ASSERT_NE(brick, nullptr);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(brick->cost->text, "150");
    EXPECT_EQ(brick->image->sprite, "BrickWall_picture");
    EXPECT_TRUE(brick->buyButton->interactable);
    EXPECT_FALSE(wood->buyButton->interactable);
    ASSERT_TRUE(brick->buyButton->Click());
    EXPECT_EQ(wallet->score, 50);
    EXPECT_EQ(manager->GetWallInUse(), brickWall.get());
    EXPECT_EQ(brick->buyButton->GetComponent<engine::Image>()->sprite, "in_use");
    // A purchase changes two cells: the new wall shows as in use, and the former one goes back to
    // offering its use.
    EXPECT_EQ(CellOf(plainWall.get())->buyButton->GetComponent<engine::Image>()->sprite, "use");
    // Previewing from a cell shows the wall until the panel closes.
    ASSERT_TRUE(CellOf(woodWall.get())->previewButton->Click());
    EXPECT_EQ(wallSurface->GetSharedMaterial(), woodWall->wallMaterial);
    // Hiding the panel ends the preview at once, without a frame, and returns to the wall just
    // bought and not to the default.
    panel->gameObject->SetActive(false);
    EXPECT_EQ(wallSurface->GetSharedMaterial(), brickWall->wallMaterial);
}

// Calls the cell's callback directly, as the ad button would after a reward, so no ad layer is
// needed. The wallet is empty, which shows that the roses' price of 100 is not asked for.
TEST_F(DecorationShopTest, AnAdPurchaseShowsTheCellInUseWithoutItsAdButton) {
    BuildRestaurant();
    Open();
    DecorationUIHolder* cell = CellOf(roses.get());
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->AdButtonCallback);
    cell->AdButtonCallback();
    EXPECT_EQ(wallet->score, 0);
    EXPECT_TRUE(roses->unlocked);
    EXPECT_EQ(cell->buyButton->GetComponent<engine::Image>()->sprite, "in_use");
    EXPECT_FALSE(cell->buyWithAdButton->gameObject->ActiveSelf());
    // An owned cell needs neither price nor ad button, so both are hidden and the remaining button
    // moves to its place for owned items.
    EXPECT_FLOAT_EQ(cell->buyButton->transform->LocalPosition().y, -108.0f);
    EXPECT_FALSE(cell->cost->gameObject->ActiveSelf());
    EXPECT_EQ(Shown(pot)->name, "Roses");
}

}  // namespace
