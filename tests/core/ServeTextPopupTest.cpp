/*
 * Drives a serve-streak popup through real carrier trays and checks which texts appear, at which
 * serve and for how long. The fixture wires the popup by hand, and taking food off a tray raises
 * the static Server::onServe event that counts a serve. After it, Record compares the popup's live
 * texts with those already seen, so shown_ holds the texts in the order they appeared. Tests then
 * step the engine to let a streak run out or a text shrink away.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CarryingFixture.h"
#include "core/carrying/ServeTextPopup.h"
#include "platform/ui/Canvas.h"

namespace carrying_test {
namespace {

class ServeTextPopupTest : public CarryingTest {
protected:
    void SetUp() override {
        CarryingTest::SetUp();
        engine::GameObject* hud = engine::GameObject::Create("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::GameObject* text = engine::GameObject::CreateTemplate("ServeText");
        text->AddComponent<engine::Text>();
        mapCamera = engine::GameObject::Create("MapCamera");
        mapCamera->SetActive(false);
        popup = hud->AddComponent<ServeTextPopup>();
        popup->textPrefab = text;
        popup->popupParent = hud;
        popup->textList = {"one", "two", "three", "four", "five"};
        popup->mapCamera = mapCamera;
        // Each text created is recorded by what it says when it appears.
        Server::onServe.Subscribe([this] { Record(); });
        carrierObject = engine::GameObject::Create("Carrier");
        carrier = carrierObject->AddComponent<Server>();
        carrier->tray = engine::GameObject::Create("Tray", carrierObject->transform);
    }

    void Record() {
        // The key joins slot index and generation, so an object that reuses a freed slot still
        // counts as new: index 12 with generation 3 gives 1200003.
        for (const auto& shown : popup->activeTexts)
            if (shown && seen.insert(shown.Id().index * 100000ull + shown.Id().generation).second)
                shown_.push_back(shown->GetComponent<engine::Text>()->text);
    }

    // One serve through a carrier's tray, as a customer takes it.
    void Serve() {
        Carry(carrier, "Burger");
        engine::GameObject* order = Template("Burger");
        engine::GameObject* food = carrier->RemoveFoodOnTray(order);
        ASSERT_NE(food, nullptr);
        // RemoveFoodOnTray leaves the food under the tray for its caller to re-parent, so it is
        // detached here before it is destroyed.
        food->transform->SetParent(nullptr);
        engine::Destroy(food);
        // Looks again after the event, so a text is caught even if the popup's handler ran after
        // the subscribed Record; the seen set keeps it from being listed twice.
        Record();
    }

    ServeTextPopup* popup = nullptr;
    engine::GameObject* mapCamera = nullptr;
    engine::GameObject* carrierObject = nullptr;
    Server* carrier = nullptr;
    std::set<unsigned long long> seen;
    std::vector<std::string> shown_;
};

TEST_F(ServeTextPopupTest, TwentyFiveQuickServesShowExactlyTheFiveTexts) {
    std::vector<int> countsAtText;
    for (int serve = 1; serve <= 25; ++serve) {
        const std::size_t before = shown_.size();
        Serve();
        if (shown_.size() > before) countsAtText.push_back(serve);
        // Half a second between serves adds up to 12.5 seconds, longer than one ten-second window,
        // so the run stays a single streak only because each serve renews the window.
        engine->StepSeconds(0.5f, kFrame);
    }
    EXPECT_EQ(shown_, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(countsAtText, (std::vector<int>{4, 7, 9, 15, 20}));
    // The count stops at 21, one past the serve that shows the last text, although 25 serves were
    // made.
    EXPECT_EQ(popup->serveCount, 21);
}

TEST_F(ServeTextPopupTest, AStreakEndsTenSecondsAfterItsLastServe) {
    for (int i = 0; i < 4; ++i) Serve();
    ASSERT_EQ(shown_.size(), 1u);
    engine->StepSeconds(9.9f, kFrame);
    EXPECT_TRUE(popup->isServed);
    // 9.9 + 0.2 = 10.1 seconds, so the two steps fall on either side of the ten-second limit.
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_FALSE(popup->isServed);
    EXPECT_EQ(popup->serveCount, 0);
    EXPECT_TRUE(popup->activeTexts.empty());
    for (int i = 0; i < 4; ++i) Serve();
    EXPECT_EQ(shown_, (std::vector<std::string>{"one", "one"}));
}

TEST_F(ServeTextPopupTest, AfterTheLastTextServesAreIgnoredUntilTheStreakExpires) {
    for (int i = 0; i < 30; ++i) Serve();
    EXPECT_EQ(popup->serveCount, 21);
    engine->StepSeconds(10.1f, kFrame);
    EXPECT_EQ(popup->serveCount, 0);
    Serve();
    EXPECT_EQ(popup->serveCount, 1);
}

TEST_F(ServeTextPopupTest, NothingCountsWhileTheMapShows) {
    mapCamera->SetActive(true);
    for (int i = 0; i < 5; ++i) Serve();
    EXPECT_EQ(popup->serveCount, 0);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(ServeTextPopupTest, ATextPopsAndIsFreedWhenItHasShrunkAway) {
    for (int i = 0; i < 4; ++i) Serve();
    ASSERT_EQ(popup->activeTexts.size(), 1u);
    // A Ref turns false once its object is gone, so it can still be asked at the end, where a raw
    // pointer could not.
    engine::Ref<engine::GameObject> text = popup->activeTexts[0];
    EXPECT_EQ(text->transform->Parent(), popup->popupParent->transform);
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_NEAR(text->transform->LocalScale().x, 1.4f, 0.05f);
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(text);
}

TEST_F(ServeTextPopupTest, ADisabledPopupStopsListening) {
    popup->SetEnabled(false);
    for (int i = 0; i < 4; ++i) Serve();
    EXPECT_EQ(popup->serveCount, 0);
    popup->SetEnabled(true);
    Serve();
    // One, not five: the four serves made while the popup was disabled are not made up for later.
    EXPECT_EQ(popup->serveCount, 1);
}

}  // namespace
}  // namespace carrying_test
