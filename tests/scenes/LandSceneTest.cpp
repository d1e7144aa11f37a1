/*
 * Plays through the sale and growth of the lands beyond the first: buying one on the map, finding
 * it open at the next start, extending it and selling its levels, in two level layouts. Most tests
 * go through Start, which ends the running game, resets statics and launches again; what one run
 * saved is what the next run in the same test is checked for. The lookup helpers search inactive
 * objects too, because a land that is not bought keeps its platform hidden. A last test checks the
 * ambient pieces of the single level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSummary.h"
#include "core/PricingSettings.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "core/service/CustomerBase.h"
#include "core/service/Platform.h"
#include "core/service/TableUnlock.h"
#include "growth/BuyNewLand.h"
#include "growth/ExtendRestaurant.h"
#include "growth/Land.h"
#include "growth/MapTransition.h"
#include "growth/PlatformParts.h"
#include "growth/Reception.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/scenery/BaloonMovement.h"
#include "growth/scenery/BasketballPlayer.h"
#include "growth/scenery/CarManager.h"
#include "growth/scenery/DancingArea.h"
#include "growth/scenery/Earth.h"
#include "growth/scenery/SpotLight.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The BBQ and Wine lands sold on the world map, and the ambient pieces, as
// the game builds them.
class LandSceneTest : public test::GameRunFixture {
protected:
    // The order matters: the old run ends, the statics are reset, and only then are the price and
    // the skip flag set, so that the reset cannot wipe them before the launch. An empty bbqPrice
    // leaves the land at its usual price.
    void Start(float seconds, const std::string& bbqPrice = {}) {
        Quit();
        ResetStatics();
        if (!bbqPrice.empty()) RemoteConfig::GetInstance().SetValue("BBQLandUnlockPrice", bbqPrice);
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
    }

    // Returns null once the tile is gone, which the tests read as the land having been opened.
    static BuyNewLand* Tile(LandType land) {
        for (BuyNewLand* tile : engine::FindObjectsOfType<BuyNewLand>(true))
            if (tile->landType == land) return tile;
        return nullptr;
    }

    // Inactive platforms count as found, so callers check ActiveInHierarchy themselves to tell an
    // open land from a closed one.
    static Platform* LandPlatform(PlatformType type) {
        for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
            if (platform->platformType == type) return platform;
        return nullptr;
    }

    // The point is projected through the main camera of this moment, so the view that shows the
    // target must already be in place. Touch down and up share one position, which makes a tap and
    // not a drag, and the three frames let the input be handled.
    void TapAt(engine::Vector3 world) {
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        engine::Input::Post(engine::InputEvent::TouchDown(0, {screen.x, screen.y}));
        engine::Input::Post(engine::InputEvent::TouchUp(0, {screen.x, screen.y}));
        engine->StepFrames(3, 1 / 60.f);
    }

    // Steps frames until `done` holds, for at most `seconds` of game time.
    template <class Done>
    bool StepUntil(Done done, float seconds) {
        // The limit is in game time, not wall time. The condition is tested before each step, so
        // one that already holds steps no frame, and it is tested once more at the end, so a
        // timeout returns its final value.
        const double until = engine::Time::time + seconds;
        while (!done() && engine::Time::time < until) engine->Step(1 / 60.f);
        return done();
    }

    // A start with the BBQ land bought in an earlier run, once it has opened.
    void StartWithBBQBought(bool fresh) {
        // A fresh start writes the purchase straight into the save, with no money or tile
        // involved. Passing false keeps what earlier runs in the test saved, such as bought parts
        // and levels.
        if (fresh) {
            Start(1.0f);
            SaveManager::I()->SaveUnlockNewLand(LandType::BBQLand);
        }
        // Starting with zero seconds leaves the opening to StepUntil. The platform can still be
        // missing in the first frames, so the condition checks the pointer before it asks whether
        // the land is active.
        Start(0.0f);
        ASSERT_TRUE(StepUntil(
            [] {
                const Platform* bbq = LandPlatform(PlatformType::BBQ);
                return bbq && bbq->gameObject->ActiveInHierarchy();
            },
            10.0f));
    }

    // Finds the first T that has a Land marker of the wanted kind above it; items without a marker
    // are passed over.
    template <class T>
    static T* InLand(LandType land) {
        for (T* item : engine::FindObjectsOfType<T>(true)) {
            // The word template is required because the type of item depends on T; without it the
            // compiler would read the angle bracket as less-than.
            const Land* marker = item->template GetComponentInParent<Land>();
            if (marker && marker->landType == land) return item;
        }
        return nullptr;
    }

    // The player put on `where`, standing still there.
    static void PutPlayerOn(const engine::Component* where) {
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        const engine::Vector3 at = where->transform->Position();
        // Only x and z come from the target; the player keeps its own height.
        player->transform->SetPosition({at.x, player->transform->Position().y, at.z});
    }

    static UpgradeItemHolder* Row(LandType land, UpgradeItemType type) {
        // A row may have no land set, so that is tested before its landType is read.
        for (UpgradeItemHolder* row : engine::FindObjectsOfType<UpgradeItemHolder>(true))
            if (row->land && row->land->landType == land && row->upgradeType == type) return row;
        return nullptr;
    }

    static nlohmann::ordered_json Summary() {
        nlohmann::ordered_json summary;
        app::AddGameSummaryFields(summary);
        return summary;
    }

    // Reads the count from the game summary, so the tests check that report along with the scene
    // itself.
    static int LandsBought() {
        nlohmann::ordered_json summary;
        app::AddGameSummaryFields(summary);
        return summary["landsBought"].get<int>();
    }
};

TEST_F(LandSceneTest, BothLandsAreForSaleOnTheMapWithTheObjectsTheTutorialSwitches) {
    Start(10.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    for (const char* prefix : {"BBQ", "Wine"}) {
        SCOPED_TRACE(prefix);
        engine::GameObject* tile = engine::GameObject::Find(std::string(prefix) + "NewLand");
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->GetComponent<BuyNewLand>(), nullptr);
        // A tile on sale has its collider on, its sign showing and its lock hidden; all three are
        // checked for both lands.
        auto* box = tile->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Enabled());
        engine::GameObject* sign = engine::GameObject::Find(std::string(prefix) + "ForSale");
        ASSERT_NE(sign, nullptr);
        EXPECT_TRUE(sign->ActiveInHierarchy());
        engine::Transform* lock = tile->transform->Find(std::string(prefix) + "LandLock");
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(lock->gameObject->ActiveSelf());
    }
    // The price with an ad is half the full one: 5000 gives 2500 here, and the 1000 set in the
    // next test gives 500.
    EXPECT_EQ(Tile(LandType::BBQLand)->newLandPriceText->text, "$5000");
    EXPECT_EQ(Tile(LandType::BBQLand)->newLandPriceWithAdText->text, "$2500");
    ASSERT_NE(LandPlatform(PlatformType::BBQ), nullptr);
    EXPECT_FALSE(LandPlatform(PlatformType::BBQ)->gameObject->ActiveInHierarchy());
    ASSERT_NE(LandPlatform(PlatformType::Wine), nullptr);
    EXPECT_FALSE(LandPlatform(PlatformType::Wine)->gameObject->ActiveInHierarchy());
    EXPECT_EQ(LandsBought(), 0);
}

TEST_F(LandSceneTest, ALandIsBoughtByATapOnItsTileAndIsOpenAtTheNextStart) {
    Start(10.0f, "1000");
    BuyNewLand* tile = Tile(LandType::BBQLand);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->newLandPriceText->text, "$1000");
    EXPECT_EQ(tile->newLandPriceWithAdText->text, "$500");
    Score::I()->IncreaseScore(1500);
    engine->StepSeconds(1.5f);  // the count-up into the wallet
    // Read only after the count-up has ended; money still arriving would spoil the exact check of
    // money - 1000 below.
    const int money = Score::I()->score;

    MapTransition::I()->OpenMap();
    // One frame passes with the map open before the tap is projected through the camera.
    engine->Step(1 / 60.f);
    TapAt(tile->transform->Position());
    // Held as a Ref because the panel is destroyed with its tile: the Ref then tests false, where
    // a raw pointer would dangle.
    const engine::Ref<engine::GameObject> panel = engine::GameObject::Find("BBQLandBuyPanel");
    ASSERT_TRUE(panel);
    engine::Button* buy = tile->buyNewLandButton.Get();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->interactable);
    EXPECT_TRUE(buy->Click());
    // Checked before any further step, so the click itself must have written the save and taken
    // the money.
    EXPECT_TRUE(engine::SaveFile().Load<bool>("bbqLandUnlocked", false));
    EXPECT_EQ(Score::I()->score, money - 1000);
    engine->StepSeconds(1.5f);

    // Two tiles were on sale, so the one left is the Wine tile.
    EXPECT_EQ(engine::FindObjectsOfType<BuyNewLand>(true).size(), 1u) << "the BBQ tile is gone";
    EXPECT_FALSE(panel) << "the panel went with its tile";
    Platform* bbq = LandPlatform(PlatformType::BBQ);
    ASSERT_NE(bbq, nullptr);
    EXPECT_TRUE(bbq->gameObject->ActiveInHierarchy());
    EXPECT_NE(engine::GameObject::Find("FoodStation"), nullptr) << "its station opened with it";
    EXPECT_NE(engine::GameObject::Find("BBQMapShop"), nullptr);
    EXPECT_TRUE(MapTransition::I()->mapRestaurantClickBBQ->ActiveInHierarchy());
    EXPECT_EQ(LandsBought(), 1);

    // The next start: the land opens after the tile's delay, silently.
    Start(0.0f);
    // Steps at most 1800 frames, 30 s at 60 a second, and stops on the first frame that has the
    // tile. That catches the moment before its delay runs out, when the platform must still be
    // hidden; 1.5 s later the tile is gone and the land open.
    for (int i = 0; i < 60 * 30 && !Tile(LandType::BBQLand); ++i) engine->Step(1 / 60.f);
    ASSERT_NE(Tile(LandType::BBQLand), nullptr);
    EXPECT_FALSE(LandPlatform(PlatformType::BBQ)->gameObject->ActiveInHierarchy());
    engine->StepSeconds(1.5f);
    EXPECT_EQ(Tile(LandType::BBQLand), nullptr);
    EXPECT_TRUE(LandPlatform(PlatformType::BBQ)->gameObject->ActiveInHierarchy());
    EXPECT_NE(Tile(LandType::WineLand), nullptr);
    EXPECT_EQ(LandsBought(), 1);
}

// Each bought land grows as the first one does, with its own platform's
// pieces and its own land's levels, in every layout that sells it.
struct GrowthLayout {
    const char* levelOptions;  // empty: the single level
    // Serves both as the scene the launch must reach and as the key that picks the case's name
    // below.
    int buildIndex;
};

// Takes the helpers from LandSceneTest and the layout from gtest, so the test body runs once for
// each layout listed below.
class LandGrowthPathTest : public LandSceneTest,
                           public ::testing::WithParamInterface<GrowthLayout> {};

TEST_P(LandGrowthPathTest, EveryBoughtLandHasItsOwnGrowthPath) {
    const GrowthLayout& layout = GetParam();
    struct LandCase {
        LandType land;
        PlatformType type;
    };
    const LandCase lands[] = {{LandType::BBQLand, PlatformType::BBQ},
                              {LandType::WineLand, PlatformType::Wine}};
    // Repeats the steps of Start because the level choice has to be set between the reset and the
    // launch.
    Quit();
    ResetStatics();
    if (*layout.levelOptions)
        RemoteConfig::GetInstance().SetValue("levelOptions", layout.levelOptions);
    Tutorial::skipTutorial = true;
    Launch().StepSeconds(3.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, layout.buildIndex);
    for (const LandCase& c : lands) {
        // Names the land and scene in a failure, since the same checks run for each pair.
        SCOPED_TRACE(std::string(EnumName(c.land)) + " in scene " +
                     std::to_string(layout.buildIndex));
        Platform* platform = LandPlatform(c.type);
        ASSERT_NE(platform, nullptr);
        const auto* parts = platform->GetComponent<PlatformParts>();
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->platformType, c.type);
        const ExtendRestaurant* pad = platform->GetComponentInChildren<ExtendRestaurant>(true);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->platformType, c.type);
        // Counts only tiles that carry this platform's type and a save name, so a tile left with
        // another land's type brings the count below 2.
        int tiles = 0;
        for (const TableUnlock* tile :
             platform->gameObject->GetComponentsInChildren<TableUnlock>(true))
            tiles += tile->platformType == c.type && !tile->uniqueSaveName.empty() ? 1 : 0;
        EXPECT_EQ(tiles, 2);
        const Reception* desk = platform->GetComponentInChildren<Reception>(true);
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->platformType, c.type);
        EXPECT_NE(platform->GetComponentInChildren<ShopPanelOpener>(true), nullptr);
        bool decorated = false;
        // Decoration managers are looked up across the whole scene and matched by type, not
        // searched for under the platform.
        for (const DecorationManager* m : engine::FindObjectsOfType<DecorationManager>(true))
            decorated = decorated || m->platformType == c.type;
        EXPECT_TRUE(decorated);
        // The land's own station, waiting with its land, sells that land's levels.
        ShopUpgrade* station = InLand<ShopUpgrade>(c.land);
        ASSERT_NE(station, nullptr);
        EXPECT_FALSE(station->gameObject->ActiveInHierarchy());
        for (UpgradeItemType type :
             {UpgradeItemType::ExtraMoney, UpgradeItemType::MagnetExpand,
              UpgradeItemType::CustomerSpeed, UpgradeItemType::FasterFoodPickup}) {
            UpgradeItemHolder* row = Row(c.land, type);
            ASSERT_NE(row, nullptr);
            // Finding a row for this land is not enough: it must also sit inside this station's
            // own panel, or the player could not reach it from there.
            EXPECT_TRUE(row->transform->IsChildOf(station->shopUpgradePanel->transform));
        }
    }
    // The first land's station still sells the first land's levels.
    ASSERT_NE(Row(LandType::BurgerLand, UpgradeItemType::ExtraMoney), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LandGrowthPathTest,
    ::testing::Values(GrowthLayout{"", 2},
                      GrowthLayout{R"({"value": {"activeLevelType": "landBasedLevels"}})", 4}),
    [](const ::testing::TestParamInfo<GrowthLayout>& info) {
        // gtest needs a distinct name for each case, made of letters, digits and underscores; the
        // build index tells the two layouts apart.
        return info.param.buildIndex == 2 ? std::string("SingleLevel") : std::string("LandLevel1");
    });

// A later land's pieces cost more than the same piece of the land before it.
TEST_F(LandSceneTest, PricesOfTheLandsFollowTheirOrder) {
    Start(3.0f);
    const PlatformType order[] = {PlatformType::Burger, PlatformType::BBQ, PlatformType::Wine};
    // Starting from zero makes the first land's prices prove only that they are positive; each
    // later land must then be strictly dearer than the one before.
    int lastExtend = 0, lastTable = 0, lastDesk = 0;
    for (PlatformType type : order) {
        SCOPED_TRACE(EnumName(type));
        Platform* platform = LandPlatform(type);
        ASSERT_NE(platform, nullptr);
        const ExtendRestaurant* pad = platform->GetComponentInChildren<ExtendRestaurant>(true);
        ASSERT_NE(pad, nullptr);
        ASSERT_NE(pad->pricing, nullptr);
        // The first extension price stands for the whole list.
        const int extend = pad->pricing->PlatformExtend().front();
        // The dearest tile with a save name stands for the land's tables. With no such tile the
        // value stays 0 and the strict comparison fails.
        int table = 0;
        for (const TableUnlock* tile :
             platform->gameObject->GetComponentsInChildren<TableUnlock>(true))
            if (!tile->uniqueSaveName.empty()) table = std::max(table, tile->price);
        const int desk = pad->pricing->ReceptionUnlock();
        EXPECT_GT(extend, lastExtend);
        EXPECT_GT(table, lastTable);
        EXPECT_GT(desk, lastDesk);
        lastExtend = extend;
        lastTable = table;
        lastDesk = desk;
    }
}

// Played in: the BBQ land seats its customers, sells an extension part at
// its pad and a level at its own station, and has both at the next start.
TEST_F(LandSceneTest, ABoughtBBQLandSeatsCustomersSellsPartsAndLevelsAndKeepsThem) {
    // Leaves the BBQ land bought and open, with the purchase already in the save that the second
    // start below reads.
    StartWithBBQBought(true);
    MapTransition::I()->OpenMap();
    engine->Step(1 / 60.f);
    ASSERT_TRUE(MapTransition::I()->goToBBQButton->Click());
    EXPECT_EQ(MapTransition::currentLand, LandType::BBQLand);
    Platform* bbq = LandPlatform(PlatformType::BBQ);
    EXPECT_TRUE(StepUntil(
        [&] {
            for (const CustomerBase* c : engine::FindObjectsOfType<CustomerBase>())
                if (c->platform.Get() == bbq && c->state == CustomerState::WANTS_TO_ORDER)
                    return true;
            return false;
        },
        30.0f))
        << "a customer sits at a BBQ table and orders";

    Score::I()->IncreaseScore(50000);
    engine->StepSeconds(1.5f);
    auto* parts = bbq->GetComponent<PlatformParts>();
    // Searched without inactive objects, so the pad must be showing in the opened land.
    ExtendRestaurant* pad = bbq->GetComponentInChildren<ExtendRestaurant>();
    ASSERT_NE(pad, nullptr);
    const int price = pad->price;
    EXPECT_EQ(price, pad->pricing->PlatformExtend().front());
    // Taken after the 1.5 s step, once the added money has settled, so that the price is the whole
    // difference.
    const int before = Score::I()->score;
    PutPlayerOn(pad);
    // Stops on the frame the part count reaches 1, before the player standing there can pay much
    // towards anything further.
    ASSERT_TRUE(StepUntil([&] { return parts->extendPartCount == 1; }, 30.0f));
    EXPECT_EQ(Score::I()->score, before - price);
    EXPECT_EQ(Summary()["extensionPartsByLand"]["BBQLand"], 1);
    // The first land's count must stay at 0, which shows that parts are booked to the land they
    // were bought in.
    EXPECT_EQ(Summary()["extensionPartsByLand"]["BurgerLand"], 0);

    ShopUpgrade* station = InLand<ShopUpgrade>(LandType::BBQLand);
    ASSERT_NE(station, nullptr);
    PutPlayerOn(station);
    ASSERT_TRUE(StepUntil([&] { return station->panelOpened; }, 5.0f));
    UpgradeItemHolder* row = Row(LandType::BBQLand, UpgradeItemType::MagnetExpand);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->upgradeButton->Click());
    UpgradeManager* levels = UpgradeManager::I();
    // Levels count from -1, meaning nothing bought, so the first purchase gives 0. The Burger land
    // still reads -1 because each land keeps its own levels.
    EXPECT_EQ(levels->GetPlayerMoneyPickupDistanceLevel(LandType::BBQLand), 0);
    EXPECT_EQ(levels->GetPlayerMoneyPickupDistanceLevel(LandType::BurgerLand), -1);

    // The next start opens the land with its part and its level.
    StartWithBBQBought(false);
    // The restart built new objects, so parts is fetched again; the lambda captures it by
    // reference and reads the new pointer. Up to 5 s are allowed for the part to be restored after
    // the land shows.
    parts = LandPlatform(PlatformType::BBQ)->GetComponent<PlatformParts>();
    EXPECT_TRUE(StepUntil([&] { return parts->extendPartCount == 1; }, 5.0f));
    EXPECT_EQ(Summary()["extensionPartsByLand"]["BBQLand"], 1);
    EXPECT_EQ(UpgradeManager::I()->GetPlayerMoneyPickupDistanceLevel(LandType::BBQLand), 0);
    EXPECT_EQ(UpgradeManager::I()->GetPlayerMoneyPickupDistanceLevel(LandType::BurgerLand), -1);
}

TEST_F(LandSceneTest, TheSingleLevelHasItsAmbientPiecesAtWork) {
    Start(10.0f);
    EXPECT_EQ(engine::FindObjectsOfType<DancingArea>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Earth>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<BaloonMovement>().size(), 2u);
    EXPECT_EQ(engine::FindObjectsOfType<BasketballPlayer>().size(), 2u);
    EXPECT_EQ(engine::FindObjectsOfType<CarManager>().size(), 1u);
    const auto lights = engine::FindObjectsOfType<SpotLight>();
    ASSERT_EQ(lights.size(), 2u);
    for (const SpotLight* light : lights) {
        ASSERT_TRUE(light->lightRenderer);
        // Two positions are the ends of a single straight segment.
        EXPECT_EQ(light->lightRenderer->PositionCount(), 2);
    }
    DancingArea* floor = engine::FindObjectOfType<DancingArea>();
    // A copy by value, so it keeps the old rotation while the floor turns; over one second the two
    // must differ by more than 10 degrees.
    const engine::Quaternion before = floor->transform->Rotation();
    engine->StepSeconds(1.0f);
    EXPECT_GT(engine::Quaternion::Angle(before, floor->transform->Rotation()), 10.0f);
}

}  // namespace
