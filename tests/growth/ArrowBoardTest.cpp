/*
 * Tests two kinds of sign. The first picks its food picture from the platform type and places its
 * arrow on one side; the second shows or hides an object as numbered parts of a platform are
 * bought. Both are built inside a BuildScope with their fields filled in before the next frame is
 * stepped, since the results are read after that frame. Part indices start at 0, so buying two
 * parts yields indices 0 and 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "PartsFixture.h"
#include "growth/ArrowBoardManager.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using parts_test::PartsTest;

struct SignCase {
    const char* name;
    PlatformType type;
    const char* sprite;
};

void PrintTo(const SignCase& c, std::ostream* os) {
    *os << c.name;
}

class ArrowBoardManagerTest : public PartsTest, public ::testing::WithParamInterface<SignCase> {};

TEST_P(ArrowBoardManagerTest, ShowsItsPlatformsFood) {
    ArrowBoardManager* board = nullptr;
    {
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create("Board");
        board = object->AddComponent<ArrowBoardManager>();
        board->platformType = GetParam().type;
        board->spriteRenderer = object->AddComponent<engine::SpriteRenderer>();
        // A marker value: a type for which the board has no picture, such as RivalSteak, must
        // leave the renderer's sprite as it was.
        board->spriteRenderer->sprite = "unchanged";
        board->burgerFood = "burger";
        board->sushiFood = "sushi";
        board->bakeryFood = "bakery";
        board->arrowObject = engine::GameObject::Create("Arrow", object->transform);
        // A left-hand board puts its arrow at LeftArrowPosition and turns it half round about the
        // y axis.
        board->isLeft = true;
    }
    engine->Step(1 / 60.f);
    EXPECT_EQ(board->spriteRenderer->sprite, GetParam().sprite);
    engine::Vector3 at = board->arrowObject->transform->LocalPosition();
    EXPECT_FLOAT_EQ(at.x, ArrowBoardManager::LeftArrowPosition.x);
    // Compared with a tolerance, because the angle may come back from a rotation with a small
    // rounding error.
    EXPECT_NEAR(board->arrowObject->transform->LocalEulerAngles().y, 180.0f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Types, ArrowBoardManagerTest,
                         ::testing::Values(SignCase{"Burger", PlatformType::Burger, "burger"},
                                           SignCase{"Bakery", PlatformType::Bakery, "bakery"},
                                           SignCase{"Rival", PlatformType::RivalSteak,
                                                    "unchanged"}),
                         [](const auto& info) { return std::string(info.param.name); });

class DestructableArrowBoardTest : public PartsTest {
protected:
    // The scope lasts until the return, so the board has its object, indices and platform before
    // it closes. Callers step one frame afterwards before they read the start state.
    DestructableArrowBoard* CreateBoard(bool show, int showIndex, bool hide, int hideIndex) {
        engine::Engine::BuildScope scope;
        auto* board = engine::GameObject::Create("Sign")->AddComponent<DestructableArrowBoard>();
        board->objectToShow = engine::GameObject::Create("Arrow");
        board->showWithExtend = show;
        board->showExtendIndex = showIndex;
        board->hideWithExtend = hide;
        board->hideExtendIndex = hideIndex;
        board->platform = platform;
        return board;
    }
};

// The object appears with part 1 and disappears with part 2. Two purchases reach index 1 and show
// it, and a third reaches index 2 and hides it.
TEST_F(DestructableArrowBoardTest, ShowsAndHidesAtItsPartIndices) {
    BuildPlatform();
    DestructableArrowBoard* board = CreateBoard(true, 1, true, 2);
    engine->Step(1 / 60.f);
    EXPECT_FALSE(board->objectToShow->ActiveSelf());  // no part yet

    // The index matches the one that shows the object, so only the platform type can make the
    // board ignore this event.
    DestructableArrowBoard::onExtend.Invoke(PlatformType::Sushi, 1);  // another platform
    EXPECT_FALSE(board->objectToShow->ActiveSelf());
    BuyParts(2);
    EXPECT_TRUE(board->objectToShow->ActiveSelf());
    BuyParts(1);
    EXPECT_FALSE(board->objectToShow->ActiveSelf());
}

// A board that starts late has missed the purchase events and must work out its state from the
// parts already there. A part at showIndex makes the object visible even when showWithExtend is
// false, as the first case shows. The hide index counts only when hideWithExtend is set: in that
// same case index 0 stands and the object still shows.
TEST_F(DestructableArrowBoardTest, StartsAsThePartsStandingWhenItStartsSay) {
    // Two parts stand (indices 0 and 1) before the board starts.
    struct Case {
        const char* name;
        bool show;
        int showIndex;
        bool hide;
        int hideIndex;
        bool shown;
    };
    const Case cases[] = {
        {"shown once its part exists", false, 1, false, 0, true},
        {"not before its part", false, 2, false, 0, false},
        {"hidden once its hiding part exists", true, 0, true, 1, false},
        {"hiding part still to come", true, 0, true, 2, true},
    };
    BuildPlatform();
    engine->Step(1 / 60.f);
    // Bought before any board exists, so no board can hear of these two parts through onExtend.
    BuyParts(2);
    for (const Case& c : cases) {
        DestructableArrowBoard* board = CreateBoard(c.show, c.showIndex, c.hide, c.hideIndex);
        engine->Step(1 / 60.f);
        EXPECT_EQ(board->objectToShow->ActiveSelf(), c.shown) << c.name;
    }
}

}  // namespace
