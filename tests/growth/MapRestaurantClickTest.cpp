/*
 * Checks when a press and release on a map restaurant count as a tap. The tests call PointerDown
 * and PointerUp directly, so screen position, hold time and the over-UI flags are chosen freely,
 * without input events or a camera. An accepted tap is seen through the static onMapShopClicked
 * event, which carries the restaurant's land.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MapFixture.h"
#include "platform/SaveFile.h"

namespace {

using map_test::MapTest;

class MapRestaurantClickTest : public MapTest {
protected:
    MapRestaurantClick* Restaurant(LandType land) {
        auto* click = engine::GameObject::Create("Restaurant")->AddComponent<MapRestaurantClick>();
        // The land is set before the first frame runs.
        click->landType = land;
        engine->Step(1 / 60.f);
        return click;
    }
};

TEST_F(MapRestaurantClickTest, OnlyAShortStillTapCounts) {
    struct Case {
        const char* name;
        LandType land;
        bool bought;
        bool mapOn;
        int holdFrames;
        float moved;
        bool overUIOnDown, overUIOnUp;
        bool counts;
    };
    // Holding for 6 frames is 0.1 s and counts, while 12 frames is 0.2 s and does not. A move of
    // 200 still counts and 250 does not. The other rejected rows hold for 3 frames without moving,
    // so only the hidden map, the unbought land or the UI can be what stops them.
    const Case cases[] = {
        {"QuickTap", LandType::BurgerLand, false, true, 6, 50, false, false, true},
        {"HeldTooLong", LandType::BurgerLand, false, true, 12, 0, false, false, false},
        {"MovedTooFar", LandType::BurgerLand, false, true, 3, 250, false, false, false},
        {"MovedJustEnough", LandType::BurgerLand, false, true, 3, 200, false, false, true},
        {"MapHidden", LandType::BurgerLand, false, false, 3, 0, false, false, false},
        {"LandNotBought", LandType::BBQLand, false, true, 3, 0, false, false, false},
        {"LandBought", LandType::BBQLand, true, true, 3, 0, false, false, true},
        {"PressOverUI", LandType::BurgerLand, false, true, 3, 0, true, false, false},
        {"ReleaseOverUI", LandType::BurgerLand, false, true, 3, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // This also drops the previous round's listener, whose captured variable no longer exists.
        // Deleting the save then keeps a land bought in one row from counting as bought in the
        // next.
        ResetMapState();
        engine::SaveFile().DeleteFile();
        if (c.bought) BuyLand(c.land);
        MapTransition::isMapOn = c.mapOn;
        std::optional<LandType> clicked;
        MapRestaurantClick::onMapShopClicked.Subscribe([&](LandType land) { clicked = land; });
        MapRestaurantClick* restaurant = Restaurant(c.land);

        restaurant->PointerDown({500, 500}, c.overUIOnDown);
        engine->StepFrames(c.holdFrames, 1 / 60.f);
        restaurant->PointerUp({500 + c.moved, 500}, c.overUIOnUp);
        EXPECT_EQ(clicked.has_value(), c.counts);
        if (clicked) {
            EXPECT_EQ(*clicked, c.land);
        }
    }
}

TEST_F(MapRestaurantClickTest, AReleaseWithoutAPressDoesNothing) {
    MapTransition::isMapOn = true;
    bool clicked = false;
    MapRestaurantClick::onMapShopClicked.Subscribe([&](LandType) { clicked = true; });
    // The map is shown and the land is BurgerLand, which counts without a purchase, so the missing
    // press is the only reason left to ignore the release.
    Restaurant(LandType::BurgerLand)->PointerUp({0, 0}, false);
    EXPECT_FALSE(clicked);
}

}  // namespace
