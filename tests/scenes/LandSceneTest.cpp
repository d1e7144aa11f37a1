#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSummary.h"
#include "core/Score.h"
#include "core/service/Platform.h"
#include "growth/BuyNewLand.h"
#include "growth/MapTransition.h"
#include "growth/scenery/BaloonMovement.h"
#include "growth/scenery/BasketballPlayer.h"
#include "growth/scenery/CarManager.h"
#include "growth/scenery/DancingArea.h"
#include "growth/scenery/Earth.h"
#include "growth/scenery/SpotLight.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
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
    void Start(float seconds, const std::string& bbqPrice = {}) {
        Quit();
        ResetStatics();
        if (!bbqPrice.empty()) RemoteConfig::GetInstance().SetValue("BBQLandUnlockPrice", bbqPrice);
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
    }

    static BuyNewLand* Tile(LandType land) {
        for (BuyNewLand* tile : engine::FindObjectsOfType<BuyNewLand>(true))
            if (tile->landType == land) return tile;
        return nullptr;
    }

    static Platform* LandPlatform(PlatformType type) {
        for (Platform* platform : engine::FindObjectsOfType<Platform>(true))
            if (platform->platformType == type) return platform;
        return nullptr;
    }

    void TapAt(engine::Vector3 world) {
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        engine::Input::Post(engine::InputEvent::TouchDown(0, {screen.x, screen.y}));
        engine::Input::Post(engine::InputEvent::TouchUp(0, {screen.x, screen.y}));
        engine->StepFrames(3, 1 / 60.f);
    }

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
    const int money = Score::I()->score;

    MapTransition::I()->OpenMap();
    engine->Step(1 / 60.f);
    TapAt(tile->transform->Position());
    const engine::Ref<engine::GameObject> panel = engine::GameObject::Find("BBQLandBuyPanel");
    ASSERT_TRUE(panel);
    engine::Button* buy = tile->buyNewLandButton.Get();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->interactable);
    EXPECT_TRUE(buy->Click());
    EXPECT_TRUE(engine::SaveFile().Load<bool>("bbqLandUnlocked", false));
    EXPECT_EQ(Score::I()->score, money - 1000);
    engine->StepSeconds(1.5f);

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
    for (int i = 0; i < 60 * 30 && !Tile(LandType::BBQLand); ++i) engine->Step(1 / 60.f);
    ASSERT_NE(Tile(LandType::BBQLand), nullptr);
    EXPECT_FALSE(LandPlatform(PlatformType::BBQ)->gameObject->ActiveInHierarchy());
    engine->StepSeconds(1.5f);
    EXPECT_EQ(Tile(LandType::BBQLand), nullptr);
    EXPECT_TRUE(LandPlatform(PlatformType::BBQ)->gameObject->ActiveInHierarchy());
    EXPECT_NE(Tile(LandType::WineLand), nullptr);
    EXPECT_EQ(LandsBought(), 1);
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
        EXPECT_EQ(light->lightRenderer->PositionCount(), 2);
    }
    DancingArea* floor = engine::FindObjectOfType<DancingArea>();
    const engine::Quaternion before = floor->transform->Rotation();
    engine->StepSeconds(1.0f);
    EXPECT_GT(engine::Quaternion::Angle(before, floor->transform->Rotation()), 10.0f);
}

}  // namespace
