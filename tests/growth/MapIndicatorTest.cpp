/*
 * Checks the labels that mark restaurants on the map view: where they stand, when a border arrow
 * takes over, what they display and how the arrow fades. The fixture supplies a camera, a canvas
 * and a label template, and turns the static map flag on, because labels do not update without it.
 * A test adds a target through AddTargetIndicator, runs a frame so the label catches up, and then
 * reads the label's parts. The displayed data comes from a rival platform or from the wallet and
 * the profile statics, which TearDown clears again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RivalFixture.h"
#include "growth/MapIndicatorsUI.h"
#include "growth/MapTransition.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/profile/ProfileManager.h"

namespace {

// The labels under a screen canvas of the default 1080 × 1920 screen, seen
// through a camera 90 units above the origin looking straight down (world +x
// to the right of the screen, +z up it).
class MapIndicatorTest : public rival_test::RivalTest {
protected:
    void SetUp() override {
        RivalTest::SetUp();
        // The flag is set directly, so these tests need no MapTransition object. It must be on
        // before the first frame for labels to follow their targets.
        MapTransition::isMapOn = true;
        engine::GameObject* cameraObject = engine::GameObject::Create("MapCamera");
        cameraObject->transform->SetPosition({0, 90, 0});
        cameraObject->transform->SetEulerAngles({90, 0, 0});
        camera = cameraObject->AddComponent<engine::Camera>();

        engine::GameObject* root = engine::GameObject::Create("MapIndicatorCanvas");
        auto* canvas = root->AddComponent<engine::Canvas>();
        labels = root->AddComponent<MapIndicatorsUI>();
        labels->canvas = canvas;
        labels->MainCamera = camera;
        labels->TargetIndicatorPrefab = Template();
        engine->Step(1 / 60.f);
    }

    void TearDown() override {
        RivalTest::TearDown();
        MapTransition::isMapOn = false;
        // The profile fields are static as well; a name or row left behind would show up on the
        // labels of the next test.
        ProfileManager::playerName.clear();
        ProfileManager::flag.clear();
        ProfileManager::leaderboardRow = 0;
    }

    // Builds the label that AddTargetIndicator copies for each target. Every part the label writes
    // to is a child with its own component, so the body and the arrow can be switched on and off
    // separately.
    static engine::GameObject* Template() {
        engine::GameObject* t = engine::GameObject::CreateTemplate("Label");
        engine::EnsureRectTransform(t);
        auto* label = t->AddComponent<MapIndicator>();
        auto child = [t](const char* name) {
            return engine::GameObject::Create(name, t->transform);
        };
        label->TargetIndicatorImage = child("Body")->AddComponent<engine::Image>();
        label->OffScreenTargetIndicator = child("Arrow")->AddComponent<engine::Image>();
        // The arrow starts hidden, so an arrow seen by a test was switched on by the label's own
        // update.
        label->OffScreenTargetIndicator->gameObject->SetActive(false);
        label->flag = child("Flag")->AddComponent<engine::Image>();
        label->playerNameText = child("Name")->AddComponent<engine::Text>();
        label->rankText = child("Rank")->AddComponent<engine::Text>();
        label->scoreText = child("Score")->AddComponent<engine::Text>();
        return t;
    }

    // Creates a plain target, with no rival on it, and returns its label, which is the last entry
    // in the list right after adding. Callers run a frame before they read the label, since its
    // position and texts are filled in by the update.
    MapIndicator* Label(engine::Vector3 at) {
        engine::GameObject* target = engine::GameObject::Create("Restaurant");
        target->transform->SetPosition(at);
        labels->AddTargetIndicator(target);
        return labels->targetIndicators.back().Get();
    }

    static engine::Vector3 At(const MapIndicator* label) { return label->transform->Position(); }
    static bool ArrowShown(const MapIndicator* label) {
        return label->OffScreenTargetIndicator->gameObject->ActiveSelf();
    }

    engine::Camera* camera = nullptr;
    MapIndicatorsUI* labels = nullptr;
};

TEST_F(MapIndicatorTest, ATargetInViewIsLabelledWhereItIsAndOneOutOfViewGetsAnArrowOnTheBorder) {
    // The border runs 20 pixels inside the screen, so x stays within 20 to 1060 and y within 20 to
    // 1900. The arrow sits where the line from the centre to the target meets that border. For the
    // target at (100, 0, 100) the line climbs at 45 degrees: the side is 520 pixels from the
    // centre and the top 940, so the side is met first, at (1060, 1480). A rotation of 0 points up
    // and positive angles turn to the left.
    const struct {
        const char* name;
        engine::Vector3 target;
        bool outOfView;
        engine::Vector3 position;
        float rotation;  // the arrow's z, degrees
    } cases[] = {
        {"in view at the centre", {0, 0, 0}, false, {540, 960, 0}, 0},
        {"off the right edge", {200, 0, 0}, true, {1060, 960, 0}, -90},
        {"off the left edge", {-200, 0, 0}, true, {20, 960, 0}, 90},
        {"off the top edge", {0, 0, 400}, true, {540, 1900, 0}, 0},
        {"off the bottom edge", {0, 0, -400}, true, {540, 20, 0}, 180},
        {"off the top right, through the side", {100, 0, 100}, true, {1060, 960 + 520, 0}, -45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapIndicator* label = Label(c.target);
        engine->Step(1 / 60.f);
        EXPECT_EQ(ArrowShown(label), c.outOfView);
        // The body and the arrow exclude each other: exactly one of them is shown.
        EXPECT_EQ(label->TargetIndicatorImage->gameObject->ActiveSelf(), !c.outOfView);
        EXPECT_NEAR(At(label).x, c.position.x, 0.5f);
        EXPECT_NEAR(At(label).y, c.position.y, 0.5f);
        if (c.outOfView) {
            const float z = label->OffScreenTargetIndicator->transform->EulerAngles().z;
            // The same direction can be read back as 270 or as -90. The remainder folds the
            // difference into -180 to 180, so 270 - (-90) = 360 becomes 0 and both forms pass.
            EXPECT_NEAR(std::remainder(z - c.rotation, 360.0f), 0.0f, 0.05f);
        }
    }
}

TEST_F(MapIndicatorTest, ATargetBehindTheCameraIsOutOfViewWithItsArrowOnTheBorder) {
    camera->transform->SetPosition({0, 1, 0});
    camera->transform->SetEulerAngles({0, 0, 0});  // looking along +z
    // A point behind the camera has a negative depth, and dividing by it mirrors the point through
    // the centre. Its projected x and y can therefore look like a place in view, so the label has
    // to take the depth into account as well.
    MapIndicator* label = Label({30, 0, -100});
    engine->Step(1 / 60.f);
    EXPECT_TRUE(ArrowShown(label));
    EXPECT_FALSE(label->TargetIndicatorImage->gameObject->ActiveSelf());
    const engine::Vector3 at = At(label);
    // Which edge the arrow picks is left open here; it only has to lie on one of the four borders.
    const bool onBorder = std::fabs(at.x - 20) < 0.5f || std::fabs(at.x - 1060) < 0.5f ||
                          std::fabs(at.y - 20) < 0.5f || std::fabs(at.y - 1900) < 0.5f;
    EXPECT_TRUE(onBorder) << at.ToString();
}

TEST_F(MapIndicatorTest, ARivalShowsItsNameRankAndRoundedScoreAndAnyOtherTargetTheProfile) {
    RivalPlatform* rival = AddRival(Settings(0, {}), 0, 0);
    rival->flag = "Mexico";
    rival->leaderboardRow = 2;
    ProfileManager::playerName = "Ana";
    ProfileManager::flag = "Spain";
    ProfileManager::leaderboardRow = 0;
    wallet->lifetimeScore = 4321;
    // The rival's own object is the target, not one made by Label(), because the target decides
    // whether the label shows rival data or the profile.
    labels->AddTargetIndicator(rival->gameObject);
    MapIndicator* rivalLabel = labels->targetIndicators.back().Get();
    MapIndicator* playerLabel = Label({0, 0, 0});
    engine->Step(1 / 60.f);
    EXPECT_EQ(rivalLabel->playerNameText->text, "Taco Town");
    EXPECT_EQ(rivalLabel->flag->sprite, "Mexico");
    // Rows count from 0 and ranks from 1, so row 2 reads "3" and row 0 reads "1".
    EXPECT_EQ(rivalLabel->rankText->text, "3");
    EXPECT_EQ(playerLabel->playerNameText->text, "Ana");
    EXPECT_EQ(playerLabel->flag->sprite, "Spain");
    EXPECT_EQ(playerLabel->rankText->text, "1");
    EXPECT_EQ(playerLabel->scoreText->text, "4321");

    // Halves round to the even neighbour: 12.5 gives 12 while 13.5 gives 14. Both are exact as
    // floats, so the results come from the rounding rule and not from representation error.
    for (const auto& [score, shown] : {std::pair{12.5f, "12"}, {13.5f, "14"}, {13.4f, "13"}}) {
        rival->scoreFloat = score;
        engine->Step(1 / 60.f);
        EXPECT_EQ(rivalLabel->scoreText->text, shown) << score;
    }
}

TEST_F(MapIndicatorTest, NothingMovesOrChangesWhileTheMapIsHidden) {
    engine::GameObject* target = engine::GameObject::Create("Restaurant");
    MapIndicator* label = nullptr;
    labels->AddTargetIndicator(target);
    label = labels->targetIndicators.back().Get();
    wallet->lifetimeScore = 10;
    engine->Step(1 / 60.f);
    const engine::Vector3 before = At(label);
    ASSERT_EQ(label->scoreText->text, "10");

    // Both the position and the score change while the map is hidden, so a label that still
    // refreshed either of them would fail one of the two checks below.
    MapTransition::isMapOn = false;
    target->transform->SetPosition({10, 0, 10});
    wallet->lifetimeScore = 99;
    engine->StepSeconds(0.5f);
    EXPECT_EQ(At(label), before);
    EXPECT_EQ(label->scoreText->text, "10");

    MapTransition::isMapOn = true;
    // One frame with the flag on is enough for the label to catch up with everything it missed.
    engine->Step(1 / 60.f);
    EXPECT_NE(At(label), before);
    EXPECT_EQ(label->scoreText->text, "99");
}

TEST_F(MapIndicatorTest, TheArrowFadesOutAsTheViewCentreMovesAwayFromItsRestaurant) {
    // The alpha is (90 - 2 × distance) / 255, held at 0 from below. A distance of 20 gives 50 /
    // 255 and 45 gives exactly 0, while 46 would give -2 / 255 without the limit.
    const struct {
        float distance;
        float alpha;
    } cases[] = {{0, 90 / 255.f}, {20, 50 / 255.f}, {45, 0}, {46, 0}, {150, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(MapIndicator::FadeAlpha(c.distance), c.alpha);

    // The view's centre rests on a collider at the origin; the restaurant
    // stands just out of view 35 units away.
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->AddComponent<engine::BoxCollider>()->size = {4, 1, 4};
    MapIndicator* near = Label({35, 0, 0});
    MapIndicator* far = Label({400, 0, 0});
    // The fade never yields more than 90 / 255, about 0.35. A value of 0.5 that survives the frame
    // therefore shows the arrow was not written at all, rather than faded to 0.
    far->OffScreenTargetIndicator->color.a = 0.5f;
    engine->Step(1 / 60.f);
    ASSERT_TRUE(ArrowShown(near));
    // At 35 units the formula gives 20 / 255, about 0.08.
    EXPECT_NEAR(near->OffScreenTargetIndicator->color.a, (90 - 2 * 35) / 255.f, 0.01f);
    EXPECT_FLOAT_EQ(far->OffScreenTargetIndicator->color.a, 0.5f);  // beyond 150: left alone
}

}  // namespace
