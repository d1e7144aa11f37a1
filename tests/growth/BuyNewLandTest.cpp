/*
 * Runs one land-sale tile through pricing, purchase, reveal, reload, taps and leaving, on an
 * engine stepped frame by frame. The fixture wires a BuyNewLand tile to a wallet, a buy panel, a
 * hidden shop, platform and cloud, and a visible cover; the tests call the tile's methods and step
 * time to see what changes at which moment. Wallet, save file and static events are the state they
 * share. Remote values must be set and the map built before the tile is created, and the set-up
 * delay must pass before remote prices count.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "ads/AdRemoteConfig.h"
#include "ads/LandUnlockRewardedButton.h"
#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/Platform.h"
#include "growth/BuyNewLand.h"
#include "platform/Files.h"
#include "platform/SaveFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"

namespace {

using map_test::MapTest;

// Waits are stepped in sixtieths of a second, so 0.5 s is about 30 frames. Checks around a
// deadline stay a few frames clear of it, and shorter margins could tip over through rounding.
constexpr float kFrame = 1 / 60.f;

// One land tile with every scene value wired, on the map fixture, with a
// wallet and the ad configuration read at creation.
class BuyNewLandTest : public MapTest {
protected:
    // The events are static and outlive an engine, so they are emptied before the base set-up as
    // well as after the tear-down. A handler left behind would write to the locals of a test that
    // has ended.
    void SetUp() override {
        ResetLandState();
        MapTest::SetUp();
    }
    // Clearing comes last here, so it also drops whatever is still subscribed once the base has
    // torn the scene down.
    void TearDown() override {
        MapTest::TearDown();
        ResetLandState();
    }

    // Clear drops every subscriber, those of scene objects included. Call it before a scene is
    // built, or the new objects stop hearing the events.
    static void ResetLandState() {
        BuyNewLand::onLandUnlocked.Clear();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
        NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Clear();
    }

    // A new engine on an empty save file and remote configuration.
    void Fresh() {
        // The table-driven tests call this once per case, so that no row sees the prices or
        // purchases of the row before. It builds no map: BuildMap must follow before Tile, with
        // the remote values set in between.
        Restart();
        ResetLandState();
        ResetMapState();
        // A land flag left in the file would make the next tile open its land silently instead of
        // offering it for sale.
        engine::SaveFile().DeleteFile();
        RemoteConfig::GetInstance().Clear();
    }

    // The managers read the remote values as they wake: set those first.
    BuyNewLand* Tile(LandType land = LandType::BBQLand, int price = 2001, float delay = 0.5f) {
        // Needs a built map, since the wallet and the ad configuration are added to the map's own
        // object.
        wallet = map->gameObject->AddComponent<Score>();
        map->gameObject->AddComponent<AdRemoteConfig>();

        shop = engine::GameObject::Create("MapShop");
        // Shop, cloud and land start hidden while the cover stays visible, so a reveal shows as
        // all four changing state.
        shop->SetActive(false);
        cloud = engine::GameObject::Create("Cloud");
        cloud->SetActive(false);
        landObject = engine::GameObject::Create("LandPlatform");
        landObject->SetActive(false);
        platform = landObject->AddComponent<Platform>();
        cover = engine::GameObject::Create("Cover");
        panel = engine::GameObject::Create("Panel");
        panel->SetActive(false);

        engine::GameObject* object = engine::GameObject::Create("NewLand");
        object->AddComponent<engine::BoxCollider>();
        // The component is added first and filled in below. No frame is stepped until the last
        // field is set, so the tile's first frame finds the scene complete.
        auto* tile = object->AddComponent<BuyNewLand>();
        tile->landType = land;
        tile->newLandPrice = price;
        tile->loadLandDelay = delay;
        tile->newLandPanel = panel;
        tile->buyNewLandButton =
            engine::GameObject::Create("Buy", panel->transform)->AddComponent<engine::Button>();
        tile->bgLights = engine::EnsureRectTransform(engine::GameObject::Create("Lights", panel->transform));
        tile->saleImage = engine::EnsureRectTransform(engine::GameObject::Create("Sale", panel->transform));
        // No button component: the ad button keeps out of the ad layer here.
        tile->landUnlockRewardedButton = engine::GameObject::Create("AdBuy", panel->transform)
                                             ->AddComponent<LandUnlockRewardedButton>();
        // The link runs both ways: the tile passes its ad price to this button, and the button
        // refers back to the tile it sells.
        tile->landUnlockRewardedButton->buyNewLand = tile;
        tile->newLandPriceText =
            engine::GameObject::Create("Price", panel->transform)->AddComponent<engine::Text>();
        tile->newLandPriceWithAdText =
            engine::GameObject::Create("AdPrice", panel->transform)->AddComponent<engine::Text>();
        tile->plusSprite = engine::GameObject::Create("Plus", object->transform);
        tile->plusSprite->transform->SetLocalScale({6, 6, 6});
        tile->saleSign = engine::GameObject::Create("ForSale", object->transform);
        tile->lineAreaIndicator = engine::GameObject::Create("Line", object->transform);
        tile->areaSprite = engine::GameObject::Create("Area", object->transform)
                               ->AddComponent<engine::SpriteRenderer>();
        tile->shopToUnlock = shop;
        tile->cloudParticle = cloud;
        tile->otherPlatformParents.emplace_back(landObject);
        tile->objectsToDestroy.emplace_back(cover);
        // This is the Platform component of landObject, so the object switched on at the reveal
        // and the platform announced for the speed boost belong together.
        tile->platformOfNewLand = platform;
        tile->mapTransition = map;
        tile->player = player;
        tile->mapCamera = map->mapCamera;
        // GoInsideNewShop moves the player here. The test of that method repeats the three
        // numbers, so change both places together.
        tile->playerStartPositionOnNewShop = {70, 0, -8};
        // With the default delay of 0.5 s this single frame leaves the tile in State::Waiting when
        // the caller gets it.
        engine->Step(kFrame);
        return tile;
    }

    // Past the set-up delay.
    BuyNewLand* ReadyTile(LandType land = LandType::BBQLand, int price = 2001) {
        // One frame in Tile and 0.6 s here make about 0.62 s, past the default delay of 0.5 s. Use
        // it only for a land not yet saved as bought: a saved one removes its tile during this
        // wait and the returned pointer would dangle.
        BuyNewLand* tile = Tile(land, price);
        engine->StepSeconds(0.6f, kFrame);
        return tile;
    }

    void SetMoney(int amount) {
        // Sets the balance outright instead of adding to it, so a test can lower it too. The
        // assignment alone changes only the field, hence the UpdateScore call after it.
        wallet->score = amount;
        wallet->UpdateScore();
    }

    // Asks the save manager and not the tile, so it also works after the tile has been destroyed.
    static bool Saved(LandType land) { return SaveManager::I()->LoadNewLand(land); }

    // Plain pointers to objects the engine owns; Tile sets them anew. They don't notice
    // destruction, so a test that outlives the tile first copies panel or cover into an
    // engine::Ref, which reads as false once the object is gone.
    Score* wallet = nullptr;
    engine::GameObject* shop = nullptr;
    engine::GameObject* cloud = nullptr;
    engine::GameObject* landObject = nullptr;
    engine::GameObject* cover = nullptr;
    engine::GameObject* panel = nullptr;
    Platform* platform = nullptr;
};

// The money price is the scene's unless the land's own remote key holds a number. The ad price is
// half of that in whole dollars, 2001 / 2 = 1000 and 8001 / 2 = 4000, unless the ad configuration
// names one.
TEST_F(BuyNewLandTest, PricesComeFromTheSceneTheRemoteKeyAndTheAdConfiguration) {
    struct Case {
        const char* name;
        LandType land;
        int scenePrice;
        // Keys and texts put into the remote configuration before the map and the tile exist.
        std::vector<std::pair<std::string, std::string>> remote;
        // Both are expected only once the delay has passed.
        int price, adPrice;
    };
    // Holds a price for both lands, so the wine case also shows that the tile picks its own entry:
    // 900, not 700. The money price stays at the scene's 3000, because these entries set only the
    // ad price.
    const std::string adConfig =
        R"({"value": {"land": {"BBQLandUnlockPrice": 700, "WineLandUnlockPrice": 900}}})";
    // Text that doesn't parse counts as no remote price: "lots" leaves 2001, and the ad price is
    // still derived from it as 1000.
    const Case cases[] = {
        {"SceneOnlyOddPriceTruncates", LandType::BBQLand, 2001, {}, 2001, 1000},
        {"RemotePriceWithoutAdConfig", LandType::BBQLand, 2001, {{"BBQLandUnlockPrice", "5000"}},
         5000, 2500},
        {"OtherLandsKeyIsIgnored", LandType::WineLand, 3000, {{"BBQLandUnlockPrice", "5000"}},
         3000, 1500},
        {"WineRemotePrice", LandType::WineLand, 3000, {{"WineLandUnlockPrice", "8001"}}, 8001,
         4000},
        {"AdConfigNamesTheAdPrice", LandType::WineLand, 3000, {{"AdConfig", adConfig}}, 3000, 900},
        {"RemoteTextThatIsNoNumber", LandType::BBQLand, 2001, {{"BBQLandUnlockPrice", "lots"}},
         2001, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const auto& [key, value] : c.remote) SetRemote(key, value);
        BuildMap();
        BuyNewLand* tile = Tile(c.land, c.scenePrice);
        // Nothing is read before the delay: the scene's price stands meanwhile.
        EXPECT_EQ(tile->GetState(), BuyNewLand::State::Waiting);
        EXPECT_EQ(tile->newLandPrice, c.scenePrice);
        EXPECT_EQ(tile->newLandPriceText->text, "");
        engine->StepSeconds(0.6f, kFrame);
        EXPECT_EQ(tile->GetState(), BuyNewLand::State::ForSale);
        EXPECT_EQ(tile->newLandPrice, c.price);
        EXPECT_EQ(tile->newLandPriceWithAd, c.adPrice);
        EXPECT_EQ(tile->landUnlockRewardedButton->price, c.adPrice);
        EXPECT_EQ(tile->newLandPriceText->text, "$" + std::to_string(c.price));
        EXPECT_EQ(tile->newLandPriceWithAdText->text, "$" + std::to_string(c.adPrice));
    }
}

// Follows one purchase along its timeline. The click saves, charges and closes the panel, the
// reveal comes 0.55 s later, and the tile is removed after another 0.8 s, at about 1.35 s.
TEST_F(BuyNewLandTest, APurchaseSavesBeforeItChargesAndRevealsTheLandAfterTheAnimation) {
    engine::Ref<BuyNewLand> tile = ReadyTile();
    const engine::Ref<engine::GameObject> panelRef = panel, coverRef = cover;
    SetMoney(3000);
    // The money each write of the save file found in the wallet.
    std::vector<int> moneyAtWrites;
    // The hook runs just before a written file is renamed into place, so the wallet read there
    // tells whether the charge had already happened. Saving first means that a stop between the
    // two steps can't take the money without giving the land.
    engine::Files::SetBeforeRenameHook(
        [&](const std::string&, const std::string&) { moneyAtWrites.push_back(wallet->score); });
    std::vector<LandType> unlocked;
    BuyNewLand::onLandUnlocked.Subscribe([&](LandType land) { unlocked.push_back(land); });
    std::vector<Platform*> boosted;
    NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Subscribe(
        [&](Platform* p) { boosted.push_back(p); });

    tile->ShowBuyPanel();
    tile->BuyButtonClick();
    // Removed right after the click, so that later writes during the animation add nothing to the
    // list.
    engine::Files::SetBeforeRenameHook({});
    ASSERT_FALSE(moneyAtWrites.empty());
    EXPECT_EQ(moneyAtWrites.front(), 3000) << "the land is saved before the money is taken";
    EXPECT_TRUE(Saved(LandType::BBQLand));
    EXPECT_EQ(wallet->score, 3000 - 2001);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(tile->GetState(), BuyNewLand::State::Buying);

    // The reveal comes at the end of the plus sign's 0.55 s, not at the payment.
    engine->StepSeconds(0.5f, kFrame);
    // At 0.5 s the reveal is still 0.05 s away; the next 0.1 s brings the clock to 0.6 s, just
    // past it.
    EXPECT_TRUE(unlocked.empty());
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_FALSE(tile->saleSign->ActiveSelf()) << "the sale sign folds away in 0.4 s";
    engine->StepSeconds(0.1f, kFrame);
    EXPECT_EQ(unlocked, std::vector<LandType>{LandType::BBQLand});
    EXPECT_TRUE(shop->ActiveSelf());
    EXPECT_TRUE(cloud->ActiveSelf());
    EXPECT_TRUE(landObject->ActiveSelf());
    // Only the bought land's entry on the map appears; the wine one has to stay hidden.
    EXPECT_TRUE(map->mapRestaurantClickBBQ->ActiveSelf());
    EXPECT_FALSE(map->mapRestaurantClickWine->ActiveSelf());
    EXPECT_EQ(boosted, std::vector<Platform*>{platform});
    EXPECT_FALSE(coverRef) << "the land's cover is removed at the reveal";

    // The shake runs 0.8 s, then the tile goes, and its panel with it.
    engine->StepSeconds(0.7f, kFrame);
    // The clock stands at 1.3 s, just short of the removal at about 1.35 s, and the last step
    // takes it to 1.5 s.
    ASSERT_TRUE(tile);
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_FALSE(tile);
    EXPECT_FALSE(panelRef);
    EXPECT_EQ(unlocked.size(), 1u);
}

// The guards sit in BuyNewShopAnimation itself and not just in the button. With 1500 against 2001
// the direct call leaves save, wallet and state as they were.
TEST_F(BuyNewLandTest, ALandIsBoughtOnceAndOnlyWithTheMoney) {
    engine::Ref<BuyNewLand> tile = ReadyTile();
    const engine::Ref<engine::GameObject> panelRef = panel;
    SetMoney(1500);
    tile->BuyNewShopAnimation(2001);
    EXPECT_FALSE(Saved(LandType::BBQLand)) << "unaffordable: nothing happens";
    EXPECT_EQ(wallet->score, 1500);
    EXPECT_EQ(tile->GetState(), BuyNewLand::State::ForSale);

    // The rewarded path charges the ad price and leaves the panel open.
    int closes = 0;
    BoostManager::onOtherUIClose.Subscribe([&] { ++closes; });
    tile->ShowBuyPanel();
    // The ad price is 2001 / 2 = 1000, which 1500 covers, so 500 remains.
    tile->BuyNewShopAnimation(tile->newLandPriceWithAd);
    EXPECT_TRUE(Saved(LandType::BBQLand));
    EXPECT_EQ(wallet->score, 500);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(closes, 0);

    // The money button of the panel still open cannot charge again.
    SetMoney(5000);
    // Both prices, 2001 and 100, fit into the 5000, so lack of money can't be what stops these
    // calls: the purchase already under way does.
    tile->BuyButtonClick();
    tile->BuyNewShopAnimation(100);
    EXPECT_EQ(wallet->score, 5000);
    int unlocks = 0;
    BuyNewLand::onLandUnlocked.Subscribe([&](LandType) { ++unlocks; });
    engine->StepSeconds(1.5f, kFrame);
    EXPECT_EQ(unlocks, 1);
    // The open panel went with its tile and gave the HUD back.
    EXPECT_FALSE(tile);
    EXPECT_FALSE(panelRef);
    // No close was counted after the ad purchase, so this one comes from the removal of the tile
    // while its panel was open.
    EXPECT_EQ(closes, 1);
}

// A purchase from an earlier session ends in the same scene as a fresh one, with shop and land
// shown and cover and tile gone, but without the cloud and without the unlock event. Nothing moves
// before the delay of 2.0 s: the checks fall at about 1.9 s and 2.1 s.
TEST_F(BuyNewLandTest, ALandSavedAsBoughtIsOpenedSilentlyAfterTheDelay) {
    BuyLand(LandType::BBQLand);
    int unlocks = 0;
    BuyNewLand::onLandUnlocked.Subscribe([&](LandType) { ++unlocks; });
    engine::Ref<BuyNewLand> tile = Tile(LandType::BBQLand, 2001, 2.0f);
    const engine::Ref<engine::GameObject> panelRef = panel, coverRef = cover;
    engine->StepSeconds(1.9f, kFrame);
    ASSERT_TRUE(tile);
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_FALSE(landObject->ActiveSelf());
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_FALSE(tile);
    EXPECT_FALSE(panelRef);
    EXPECT_TRUE(shop->ActiveSelf());
    EXPECT_TRUE(landObject->ActiveSelf());
    EXPECT_FALSE(coverRef);
    EXPECT_FALSE(cloud->ActiveSelf());
    EXPECT_EQ(unlocks, 0);
}

// Buys while the tile is still waiting, so the end of the delay falls into the running purchase.
// The set-up must then neither write prices nor take the land for an old purchase, which would
// skip the event.
TEST_F(BuyNewLandTest, AWaitingTileSellsAtTheScenePriceAndFinishesItsUnlock) {
    BuyLand(LandType::WineLand);  // another land's flag changes nothing here
    engine::Ref<BuyNewLand> tile = Tile(LandType::BBQLand, 2001, 1.0f);
    SetMoney(2500);
    int unlocks = 0;
    BuyNewLand::onLandUnlocked.Subscribe([&](LandType) { ++unlocks; });
    tile->ShowBuyPanel();
    EXPECT_TRUE(tile->buyNewLandButton->interactable);
    tile->BuyButtonClick();
    EXPECT_EQ(wallet->score, 2500 - 2001);
    // The set-up ends during the shake and leaves the purchase to finish.
    engine->StepSeconds(1.2f, kFrame);
    // 1.2 s after the click lies past both the reveal at 0.55 s and the end of the 1.0 s delay,
    // but before the removal at about 1.35 s.
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(shop->ActiveSelf());
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->newLandPriceText->text, "") << "no prices set after the purchase";
    engine->StepSeconds(0.3f, kFrame);
    EXPECT_FALSE(tile);
}

// The panel opens only if a press was recorded, the pointer didn't move, the release is not over
// the UI and it lands on the tile. Each refused case breaks exactly one of these four conditions.
TEST_F(BuyNewLandTest, OnlyAStillReleaseOnTheTileOpensThePanel) {
    struct Case {
        const char* name;
        bool pressed;
        // Pixels along x between press and release; a single one already makes it a drag.
        float moved;
        bool overUI, onTile;
        bool opens;
    };
    const Case cases[] = {
        {"StillTap", true, 0, false, false, false},
        {"StillTapOnTile", true, 0, false, true, true},
        {"MovedAPixel", true, 1, false, true, false},
        {"ReleaseOverUI", true, 0, true, true, false},
        {"ReleaseWithoutPress", false, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        BuildMap();
        BuyNewLand* tile = ReadyTile();
        int opens = 0;
        // Subscribed anew in each round, because Fresh empties the event.
        BoostManager::onOtherUIOpen.Subscribe([&] { ++opens; });
        if (c.pressed) tile->PointerDown({400, 700});
        engine->StepFrames(30, kFrame);  // no tap window: a long press still counts
        tile->PointerUp({400 + c.moved, 700}, c.overUI, c.onTile);
        EXPECT_EQ(panel->ActiveSelf(), c.opens);
        EXPECT_EQ(opens, c.opens ? 1 : 0);
        // The press is forgotten in the refused cases too, so it can't turn a later release into a
        // tap.
        EXPECT_FALSE(tile->isMouseDown);
    }
}

// The wallet is checked twice: ShowBuyPanel sets the button's state from it, and BuyButtonClick
// checks again. 2000 is one dollar short of the price, so both refuse.
TEST_F(BuyNewLandTest, TheBuyButtonShowsTheMoneyAtOpeningAndTheCloseButtonHidesThePanel) {
    BuyNewLand* tile = ReadyTile();
    int closes = 0;
    BoostManager::onOtherUIClose.Subscribe([&] { ++closes; });
    SetMoney(2000);
    tile->ShowBuyPanel();
    EXPECT_FALSE(tile->buyNewLandButton->interactable);
    tile->BuyButtonClick();
    EXPECT_TRUE(panel->ActiveSelf()) << "a click the wallet cannot cover does nothing";
    EXPECT_EQ(closes, 0);
    SetMoney(2500);
    engine->Step(kFrame);
    EXPECT_FALSE(tile->buyNewLandButton->interactable) << "not refreshed while open";
    tile->CloseNewLandPanel();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(closes, 1);
    tile->ShowBuyPanel();
    EXPECT_TRUE(tile->buyNewLandButton->interactable);
}

// Map, camera and player change within the call itself, while the tile is looked at one frame
// later. The Ref makes that last check possible after the tile has gone.
TEST_F(BuyNewLandTest, GoingInsideTakesThePlayerOffTheMapAndRemovesTheTile) {
    engine::Ref<BuyNewLand> tile = ReadyTile();
    map->OpenMap();
    tile->GoInsideNewShop();
    EXPECT_FALSE(MapTransition::isMapOn);
    EXPECT_FALSE(map->mapCamera->ActiveSelf());
    EXPECT_EQ(player->transform->Position(), (engine::Vector3{70, 0, -8}));
    engine->Step(kFrame);
    EXPECT_FALSE(tile);
}

}  // namespace
