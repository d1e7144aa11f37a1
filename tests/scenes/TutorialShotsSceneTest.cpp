/*
 * Checks that the tutorial finds a camera for the shots its steps ask for, in four scene layouts,
 * and that these cameras look at the right objects. Each layout is a row of parameters: Play
 * brings the game to its scene, scenes::TutorialShotsAsked lists the wanted shots with their
 * subjects, and Shot finds the camera by name. The aim is then measured where the line of sight
 * meets the height of the subject. A second fixture feeds a shortened list of shots to the check
 * that scenes::RequireTutorialShots makes, to see that it fails with a useful message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "core/LevelStyle.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "scenes/TutorialFeature.h"
#include "sdk/RemoteConfig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// How far from the step's object a shot may aim, on the floor.
constexpr float kFramingTolerance = 5.0f;

// One row of the parameterised test: how to reach a layout and what is expected there.
struct LayoutCase {
    // Also becomes part of the test's name, where googletest accepts letters, digits and
    // underscores but no spaces.
    const char* layout;
    // Empty means that the remote config is left alone and the game starts its default level.
    std::optional<const char*> levelOptions;
    LevelStyle style;
    int buildIndex;
    // Shots the layout must answer, among those its steps ask for.
    std::vector<std::string> mustAsk;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.layout;
}

class TutorialShotsTest : public test::GameRunFixture,
                          public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Returns void because the ASSERT macros leave the function with a plain return.
    void Play(const LayoutCase& c) {
        // The option is written before Launch, since the level type decides which scene the game
        // loads.
        if (c.levelOptions)
            RemoteConfig::GetInstance().SetValue(
                "levelOptions",
                std::string("{\"value\": {\"activeLevelType\": \"") + *c.levelOptions + "\"}}");
        // A layout lacking a shot throws from its scene's build, in here.
        Launch().StepSeconds(6.0f, kFrame);
        // Both land-based rows start with the same option, which leads to scene 4. Scene 5 is
        // reached by going on to the next level from there, and the extra second lets it load.
        if (c.buildIndex == 5) {
            LevelManager::LoadNextScene();
            engine->StepSeconds(1.0f, kFrame);
        }
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, c.buildIndex);
    }

    // A target with the right name but no camera is passed over, so null covers both a missing and
    // an empty entry. The pointer leads into the vector of shots and holds only as long as that
    // vector is not changed.
    static const NewCameraTarget* Shot(const CameraTutorial& shots, const std::string& name) {
        for (const NewCameraTarget& target : shots.tutorialTargets)
            if (target.targetName == name && target.camera) return &target;
        return nullptr;
    }
};

TEST_P(TutorialShotsTest, EveryShotAStepAsksForFramesTheStepsObject) {
    const LayoutCase& c = GetParam();
    Play(c);
    const auto* tutorial = engine::FindObjectOfType<Tutorial>(true);
    const auto* shots = engine::FindObjectOfType<CameraTutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(shots, nullptr);

    const std::vector<scenes::TutorialShot> asked = scenes::TutorialShotsAsked(*tutorial, c.style);
    // Guards the loop below: if the steps asked for fewer shots than they should, or for none,
    // that loop alone would still pass.
    for (const std::string& name : c.mustAsk)
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                [&name](const scenes::TutorialShot& s) { return s.name == name; }))
            << c.layout << ": no step asks for " << name;
    for (const scenes::TutorialShot& shot : asked) {
        const NewCameraTarget* target = Shot(*shots, shot.name);
        ASSERT_NE(target, nullptr) << c.layout << " lacks " << shot.name;
        ASSERT_NE(shot.subject, nullptr) << c.layout << ": " << shot.name << " has nothing to show";
        // Where the camera's view meets the floor under the object.
        const engine::Transform* camera = target->camera->transform;
        const engine::Vector3 from = camera->Position(), forward = camera->Forward();
        const engine::Vector3 object = shot.subject->transform->Position();
        // The division below needs a camera that looks down. A level view would divide by zero,
        // and an upward one would meet the floor behind the camera.
        ASSERT_LT(forward.y, 0.0f) << shot.name << " looks up";
        // Solves from.y + along * forward.y = object.y. A camera at height 10 over an object at 0,
        // with forward.y at -0.5, gives 20, and 20 steps along forward end at height 0.
        const float along = (object.y - from.y) / forward.y;
        const engine::Vector3 aim = from + forward * along;
        // The heights are equal by construction, so the distance is taken in x and z alone. An aim
        // that is off by 3 and 4 is exactly 5 away and passes; 4 and 4 give about 5.66 and fail.
        EXPECT_LE(std::hypot(aim.x - object.x, aim.z - object.z), kFramingTolerance)
            << c.layout << ": " << shot.name << " aims at (" << aim.x << ", " << aim.z
            << "), its object stands at (" << object.x << ", " << object.z << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLayouts, TutorialShotsTest,
    ::testing::Values(
        LayoutCase{
            "SingleLevel",
            std::nullopt,
            LevelStyle::singleLevel,
            2,
            {"FirstTableCamera", "FirstExtendPart", "FirstWaiter", "FoodMenuArea", "FoosballArea",
             "CafeArea", "SushiArea", "UpgradeArea", "DecorationArea", "MapStationArea"}},
        LayoutCase{"ResourceLevel",
                   "resourceBased",
                   LevelStyle::resourceBased,
                   3,
                   {"FirstTableCamera", "ResourceSupplyArea", "BurgerResourceArea",
                    "SandwichResourceArea", "ResourceCarrierArea", "FirstExtendPart", "FirstWaiter",
                    "FoosballArea", "UpgradeArea", "MapStationArea"}},
        LayoutCase{"LandLevel1", "landBasedLevels", LevelStyle::landBasedLevels, 4, {"PortalArea"}},
        LayoutCase{
            "LandLevel2", "landBasedLevels", LevelStyle::landBasedLevels, 5, {"PortalArea"}}),
    [](const auto& info) { return std::string(info.param.layout); });

// This test takes no layout row, so it uses a plain fixture without parameters.
class TutorialShotsCheckTest : public test::GameRunFixture {};

TEST_F(TutorialShotsCheckTest, ALayoutLackingAShotFailsNamingItAndTheLayout) {
    Launch().StepSeconds(6.0f, kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    const auto* tutorial = engine::FindObjectOfType<Tutorial>(true);
    const auto* shots = engine::FindObjectOfType<CameraTutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(shots, nullptr);
    // The full list must pass first; otherwise the exception below could have a cause other than
    // the two shots left out.
    EXPECT_NO_THROW(
        scenes::RequireTutorialShots(*tutorial, *shots, LevelStyle::singleLevel, "SingleLevel"));

    // The shortened list lives on a component of its own, so the scene's shots stay as they were
    // built.
    auto* partial = engine::GameObject::Create("PartialShots")->AddComponent<CameraTutorial>();
    for (const NewCameraTarget& target : shots->tutorialTargets)
        if (target.targetName != "UpgradeArea" && target.targetName != "FoosballArea")
            partial->tutorialTargets.push_back(target);
    try {
        scenes::RequireTutorialShots(*tutorial, *partial, LevelStyle::singleLevel, "SingleLevel");
        // Reached when the call returns without throwing, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "a missing shot went unnoticed";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("SingleLevel"), std::string::npos) << message;
        // Two shots are missing and both must be named, so the check has to gather them and not
        // stop at the first. MapStationArea was copied and must stay out of the message.
        EXPECT_NE(message.find("UpgradeArea"), std::string::npos) << message;
        EXPECT_NE(message.find("FoosballArea"), std::string::npos) << message;
        EXPECT_EQ(message.find("MapStationArea"), std::string::npos) << message;
    }
}

}  // namespace
