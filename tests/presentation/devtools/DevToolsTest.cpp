/*
 * Exercises the developer tools: the gate that shows dev objects by app version, the cheat panel,
 * and the camera and green screen tool for captures. Objects and references are built in code,
 * then a test calls a handler or moves a slider and reads the effect from the state it reaches,
 * such as save keys, the time scale, the wallet, a collider or the follow camera. Part of that
 * state is static (app version, remote config, decoration events), so the fixtures and the version
 * test put it back to keep one case from leaking into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/Score.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/FloorDecorationObject.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/devtools/CreativeModeManager.h"
#include "presentation/devtools/DevBuildManager.h"
#include "presentation/devtools/HackModeManager.h"
#include "sdk/RemoteConfig.h"

namespace {

class DevBuildManagerTest : public core_test::CoreTest {
protected:
    // The version is set on the application as a whole rather than on a test object, so without
    // this reset "1.2.0-dev" would still be in force for later tests.
    void TearDown() override {
        engine::Application::ResetToDefaults();
        CoreTest::TearDown();
    }
};

// A document that holds a list overrides the scene's flag in both directions: a listed version
// turns the tools on over a false flag, and an empty list turns them off over a true one. With no
// document, or with a value that is not a list, the scene's flag stands. The comparison is case
// sensitive, so "1.2.0-DEV" does not match "1.2.0-dev".
TEST_F(DevBuildManagerTest, ShowsTheToolsOnlyInAListedVersion) {
    struct Case {
        const char* name;
        const char* document;  // null: no document
        bool sceneValue;
        bool shown;
    };
    const Case cases[] = {
        {"no document keeps the scene's off", nullptr, false, false},
        {"no document keeps the scene's on", nullptr, true, true},
        {"listed", R"({"value": ["0.9.0", "1.2.0-dev"]})", false, true},
        {"listed in another case", R"({"value": ["1.2.0-DEV"]})", true, false},
        {"empty list", R"({"value": []})", true, false},
        {"not a list keeps the scene's", R"({"value": 5})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one test body, so the restart and the two resets keep the document of one
        // row from deciding the next.
        Restart();
        RemoteConfig::GetInstance().Clear();
        RemoteConfigUtils::ResetReportedKeys();
        // Leaving the key unset is a different case from an empty list: unset keeps a true scene
        // flag, while the empty list turns it off.
        if (c.document) RemoteConfig::GetInstance().SetValue("DevModeVersions", c.document);
        engine::Application::SetVersion("1.2.0-dev");
        engine::GameObject* panel = engine::GameObject::Create("Panel");
        // The panel starts in the opposite of the expected state, so the check passes only if the
        // manager really switched it. In the "listed" row it starts hidden and must end up shown.
        panel->SetActive(!c.shown);
        auto* dev = engine::GameObject::Create("Dev")->AddComponent<DevBuildManager>();
        dev->enableDevMode = c.sceneValue;
        // The second entry is an empty reference, which the manager has to get past without
        // failing.
        dev->devModeObjects = {panel, engine::Ref<engine::GameObject>()};
        Step(0.1f);
        EXPECT_EQ(panel->ActiveSelf(), c.shown);
        // The decision is also written back to the flag, so code that reads enableDevMode later
        // sees the result and not the scene's value.
        EXPECT_EQ(dev->enableDevMode, c.shown);
    }
}

class HackModeManagerTest : public core_test::CoreTest {
protected:
    // The manager sits on the very panel it opens and closes, and that panel is hidden before the
    // component is added. Tests therefore begin with a closed panel and call the handlers
    // directly.
    void SetUp() override {
        CoreTest::SetUp();
        engine::GameObject* panel = engine::GameObject::Create("HackModePanel");
        panel->SetActive(false);
        hack = panel->AddComponent<HackModeManager>();
        hack->hackModePanel = panel;
        // Gives every platform and action a button on an object of its own, so that each
        // interactable flag can be read separately.
        auto button = [](const char* name) {
            return engine::GameObject::Create(name)->AddComponent<engine::Button>();
        };
        hack->cafeUnlockButton = button("CafeUnlock");
        hack->sushiUnlockButton = button("SushiUnlock");
        hack->pizzaUnlockButton = button("PizzaUnlock");
        hack->cafeWaiterButton = button("CafeWaiter");
        hack->sushiWaiterButton = button("SushiWaiter");
        hack->pizzaWaiterButton = button("PizzaWaiter");
        hack->cafeExtendButton = button("CafeExtend");
        hack->sushiExtendButton = button("SushiExtend");
        hack->pizzaExtendButton = button("PizzaExtend");
        hack->cafeTablesButton = button("CafeTables");
        hack->sushiTablesButton = button("SushiTables");
        hack->pizzaTablesButton = button("PizzaTables");
        // The two reset entries are plain objects because the tests look at which of them is
        // active, not at a button's state.
        hack->resetGameButton = engine::GameObject::Create("Reset");
        hack->resetGameConfirmButton = engine::GameObject::Create("ResetConfirm");
    }

    HackModeManager* hack = nullptr;
};

// A platform's unlock button works while its plain key is missing, and its other buttons work once
// the key is there. Sushi has the key, so unlock is off and waiter, extend and tables are on. Cafe
// has none, and Pizza has one only under a level prefix, so both still count as locked.
TEST_F(HackModeManagerTest, ButtonsFollowThePlainUnlockKeysWhenThePanelOpens) {
    engine::SaveFile().Save("Sushi", true);
    engine::SaveFile().Save("level_1_Pizza", true);  // a level's key is not the plain one
    // Leaves the reset at its confirm step, so the checks after opening show that OpenPanel brings
    // the first reset button back.
    hack->ResetGame();
    hack->OpenPanel();
    EXPECT_TRUE(hack->cafeUnlockButton->interactable);
    EXPECT_FALSE(hack->cafeWaiterButton->interactable);
    EXPECT_FALSE(hack->cafeTablesButton->interactable);
    EXPECT_FALSE(hack->sushiUnlockButton->interactable);
    EXPECT_TRUE(hack->sushiWaiterButton->interactable);
    EXPECT_TRUE(hack->sushiExtendButton->interactable);
    EXPECT_TRUE(hack->sushiTablesButton->interactable);
    EXPECT_TRUE(hack->pizzaUnlockButton->interactable);
    EXPECT_FALSE(hack->pizzaExtendButton->interactable);
    EXPECT_TRUE(hack->resetGameButton->ActiveSelf());
    EXPECT_FALSE(hack->resetGameConfirmButton->ActiveSelf());
    hack->ResetGame();
    EXPECT_FALSE(hack->resetGameButton->ActiveSelf());
    EXPECT_TRUE(hack->resetGameConfirmButton->ActiveSelf());
    hack->ClosePanel();
    EXPECT_FALSE(hack->hackModePanel->ActiveSelf());
}

// Slider positions 0, 1 and 2 give speeds 1.0, 1.5 and 2.0. Position 3 has no speed of its own and
// leaves the current one, which is why it appears twice: it stays at 1.0 after position 0 and at
// 2.0 after position 2. The order of the cases therefore matters.
TEST_F(HackModeManagerTest, TheTimeSliderSetsTheGameSpeed) {
    auto* slider = engine::GameObject::Create("TimeSlider")->AddComponent<engine::Slider>();
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(3.0f);
    slider->SetWholeNumbers(true);
    hack->timeSlider = slider;
    struct Case {
        float value;
        float scale;
    };
    for (const Case c : {Case{2, 2.0f}, Case{1, 1.5f}, Case{0, 1.0f}, Case{3, 1.0f}, Case{2, 2.0f},
                         Case{3, 2.0f}}) {
        // The value is set without raising the change event, so the explicit handler call below is
        // what changes the speed.
        slider->SetValueWithoutNotify(c.value);
        hack->TimeSliderOnChange();
        EXPECT_FLOAT_EQ(engine::Time::timeScale, c.scale) << "value " << c.value;
    }
}

// While the cheat is on, spending 1200 leaves the balance at 50000. Switching it off keeps that
// balance but makes spending count again, so the same 1200 then gives 48800.
TEST_F(HackModeManagerTest, UnlimitedMoneyKeepsTheWalletFull) {
    Score* wallet = Score::I();
    Step(0.1f);
    auto* toggle = engine::GameObject::Create("Money")->AddComponent<engine::Toggle>();
    hack->unlimitedMoneyToggle = toggle;
    toggle->SetIsOn(true);
    hack->UnlimitedMoney();
    EXPECT_EQ(wallet->score, 50000);
    EXPECT_TRUE(wallet->unlimitedMoney);
    wallet->DecreaseScore(1200);
    EXPECT_EQ(wallet->score, 50000);
    toggle->SetIsOn(false);
    hack->UnlimitedMoney();
    EXPECT_FALSE(wallet->unlimitedMoney);
    wallet->DecreaseScore(1200);
    EXPECT_EQ(wallet->score, 48800);
}

// The toggle and the collider run opposite ways: ghost mode on means the capsule is disabled.
TEST_F(HackModeManagerTest, GhostModeSwitchesThePlayersCapsuleOff) {
    engine::GameObject* player = engine::GameObject::Create("Player");
    auto* capsule = player->AddComponent<engine::CapsuleCollider>();
    hack->player = player;
    auto* toggle = engine::GameObject::Create("Ghost")->AddComponent<engine::Toggle>();
    hack->ghostModeToggle = toggle;
    toggle->SetIsOn(true);
    hack->GhostMode();
    EXPECT_FALSE(capsule->Enabled());
    toggle->SetIsOn(false);
    hack->GhostMode();
    EXPECT_TRUE(capsule->Enabled());
}

// No platform objects are created here, so the unlock, table, extend and waiter calls find nothing
// to act on. They must return normally, with the manager's two lists still empty.
TEST_F(HackModeManagerTest, PlatformsTheSceneLacksAreSkipped) {
    hack->UnlockCafe();
    hack->UnlockTablesCafe();
    hack->ExtendCafe();
    hack->AddWaiterPizza();
    EXPECT_TRUE(hack->tableUnlocks.empty());
    EXPECT_TRUE(hack->restaurantExtends.empty());
    hack->SkipTutorial();
    EXPECT_TRUE(Tutorial::skipTutorial);
}

class CreativeModeManagerTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        DecorationManager::ResetStatics();
        cam = engine::GameObject::Create("FollowCamera")->AddComponent<engine::Camera>();
        // The slider test counts from this offset: a Y slider at 2 is expected to give 16 + 2 =
        // 18.
        cam->followOffset = {0.0f, 16.0f, -15.0f};
        capture = engine::GameObject::Create("Capture")->AddComponent<CreativeModeManager>();
        capture->cam = cam;
        // The range has to admit the values the tests set, among them a turn of 90 degrees and a
        // shift of -1.5.
        auto slider = [](const char* name) {
            auto* s = engine::GameObject::Create(name)->AddComponent<engine::Slider>();
            s->SetMinValue(-180.0f);
            s->SetMaxValue(180.0f);
            return s;
        };
        capture->rotationXSlider = slider("RotX");
        capture->rotationYSlider = slider("RotY");
        capture->rotationZSlider = slider("RotZ");
        capture->positionXSlider = slider("PosX");
        capture->positionYSlider = slider("PosY");
        capture->positionZSlider = slider("PosZ");
        capture->positionValues =
            engine::GameObject::Create("Values")->AddComponent<engine::Text>();
        // The slider tests just set values and expect the camera to move, so the manager must be
        // listening to the sliders by the end of this step.
        Step(0.05f);
    }

    // The green screen test subscribes a lambda that refers to its own locals, and these are gone
    // by now. The decoration statics are therefore reset before the base teardown runs.
    void TearDown() override {
        DecorationManager::ResetStatics();
        CoreTest::TearDown();
    }

    engine::Camera* cam = nullptr;
    CreativeModeManager* capture = nullptr;
};

// A position slider adds the change since its last value, not the value itself. Y going from 0 to
// 2 lifts 16 to 18; after something else sets the offset to 10, going from 2 to 5 adds 3 and gives
// 13. Adding to a remembered start would give 21 and undo the other movement.
TEST_F(CreativeModeManagerTest, PositionSlidersAddToWhereverTheOffsetIs) {
    capture->positionYSlider->SetValue(2.0f);
    EXPECT_FLOAT_EQ(cam->followOffset.y, 18.0f);
    cam->followOffset.y = 10.0f;  // moved meanwhile (a pad's camera tween)
    capture->positionYSlider->SetValue(5.0f);
    EXPECT_FLOAT_EQ(cam->followOffset.y, 13.0f);
    capture->positionXSlider->SetValue(-1.5f);
    EXPECT_FLOAT_EQ(cam->followOffset.x, -1.5f);
    // The label is read after a step and shows the slider values, not the offset: Y reads 5
    // although the camera stands at 13.
    Step(0.05f);
    EXPECT_EQ(capture->positionValues->text, "-1.5 5 0");
}

// The slider's turn is multiplied on the right of the camera's rotation. The start is tilted by 30
// degrees because the order of the factors would not show with an untilted one. Back at 0 the
// start must return exactly, so turns do not pile up.
TEST_F(CreativeModeManagerTest, RotationSlidersTurnOnTopOfTheCamerasRotation) {
    const engine::Quaternion start = engine::Quaternion::Euler(30.0f, 0.0f, 0.0f);
    // Set after the manager has started, so it has to work from the rotation it finds later and
    // not from the one at startup.
    cam->transform->SetRotation(start);
    capture->rotationYSlider->SetValue(90.0f);
    EXPECT_TRUE(cam->transform->Rotation() == start * engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    capture->rotationYSlider->SetValue(0.0f);
    EXPECT_TRUE(cam->transform->Rotation() == start);
}

TEST_F(CreativeModeManagerTest, GreenScreensCoverEveryFloorAndTheGround) {
    auto green = std::make_shared<engine::Material>();
    auto floor = std::make_shared<FloorDecorationObject>();
    floor->floorMaterial = green;
    capture->greenScreenFloorDecoration = floor;
    capture->greenScreenMaterial = green;
    std::vector<PlatformType> covered;
    // Plays the part of the floors: it notes which platform types are told to change and checks
    // that each call carries the green decoration as a preview.
    DecorationManager::onChangeFloor.Subscribe(
        [&](PlatformType type, const FloorDecorationObject* decoration, bool preview) {
            EXPECT_EQ(decoration, floor.get());
            EXPECT_TRUE(preview);
            covered.push_back(type);
        });
    capture->ToggleFloorGreenScreen(true);
    // Stops the test on a wrong count, since front() and back() on an empty vector are undefined.
    // Covering more or fewer platform types changes this number.
    ASSERT_EQ(covered.size(), 17u);
    EXPECT_EQ(covered.front(), PlatformType::Burger);
    EXPECT_EQ(covered.back(), PlatformType::RivalSteakSide);

    engine::GameObject* ground = engine::GameObject::Create("Ground");
    auto* renderer = ground->AddComponent<engine::MeshRenderer>();
    auto grass = std::make_shared<engine::Material>();
    renderer->SetSharedMaterial(grass);
    capture->environmentFloor = ground;
    capture->ToggleEnvironmentGreenScreen(true);
    EXPECT_EQ(renderer->GetSharedMaterial(), green);
    // Switching on twice must not store the green material as the one to go back to; switching off
    // still has to restore the grass.
    capture->ToggleEnvironmentGreenScreen(true);
    capture->ToggleEnvironmentGreenScreen(false);
    EXPECT_EQ(renderer->GetSharedMaterial(), grass);
}

// The call takes no argument and flips what it finds: the buttons start active, the first call
// hides both and the second brings them back.
TEST_F(CreativeModeManagerTest, ToggleButtonsSwapsBothHudButtons) {
    capture->creativeModeButton = engine::GameObject::Create("CreativeButton");
    capture->hackModeButton = engine::GameObject::Create("HackButton");
    capture->ToggleButtons();
    EXPECT_FALSE(capture->creativeModeButton->ActiveSelf());
    EXPECT_FALSE(capture->hackModeButton->ActiveSelf());
    capture->ToggleButtons();
    EXPECT_TRUE(capture->hackModeButton->ActiveSelf());
}

}  // namespace
