/*
 * Checks the host that shows one popup at a time on its own canvas over the game: when that canvas
 * blocks the game, how a new popup replaces the old one, how a tall one is cut, and that reading
 * the figures creates no host. A small popup type with its own templates is shown in several
 * tests, and a large game button behind the canvas tells by its clicks whether input gets through.
 * Destruction and the height limit take effect in a later frame, so the tests call Frame() before
 * they look.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "sdk/popups/ErrorPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/PopupTestSupport.h"

namespace {

using namespace sdktest;
using engine::GameObject;

// A popup kind of the tests' own, sized to a share of the canvas height.
class TestPopup : public BasePopup {
public:
    // This is the name in the log line for a template that lacks the component.
    static constexpr const char* ComponentName = "TestPopup";
};

constexpr const char* kTestPath = "Tests/TestPopup";
constexpr const char* kBarePath = "Tests/Bare";

// Has to run before a popup is shown from either path. A share of 0.5 stays below the height limit
// and 0.95 goes over it.
void RegisterTestTemplates(float heightShare, bool withFitter) {
    // The builder runs when the template is loaded, after this function has returned, so it
    // captures the arguments by value.
    engine::Resources::RegisterTemplate(kTestPath, [=] {
        GameObject* root = GameObject::CreateTemplate("TestPopup");
        auto* rt = engine::EnsureRectTransform(root);
        rt->SetSizeDelta({800.0f, TarvelonPopupManager::ReferenceHeight * heightShare});
        root->AddComponent<engine::Image>();
        root->AddComponent<TestPopup>();
        // A fitter sets the height by itself, so the limit can only hold once the host has
        // switched its vertical fit off.
        if (withFitter)
            root->AddComponent<engine::ContentSizeFitter>()->verticalFit =
                engine::ContentSizeFitter::FitMode::PreferredSize;
        return root;
    });
    // This one loads but has no popup component, which is a different failure from a missing
    // template.
    engine::Resources::RegisterTemplate(kBarePath, [] {
        GameObject* root = GameObject::CreateTemplate("Bare");
        root->AddComponent<engine::Image>();
        return root;
    });
}

class TarvelonPopupManagerTest : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // Something of the game behind the popups, under the screen's centre.
        GameObject* gameCanvas = GameObject::Create("GameCanvas");
        gameCanvas->AddComponent<engine::Canvas>();
        GameObject* button = GameObject::Create("GameButton", gameCanvas->transform);
        button->AddComponent<engine::Image>();
        // Big enough to lie under the point near the screen's corner that the tests click, not
        // only under the centre.
        engine::EnsureRectTransform(button)->SetSizeDelta({2000.0f, 3000.0f});
        gameButton = button->AddComponent<engine::Button>();
        gameButton->onClick.AddListener([this] { ++gameClicks; });
    }

    engine::Button* gameButton = nullptr;
    int gameClicks = 0;
};

// The errors are lines that must be found in the log, and the row for the shown popup has none.
struct ShowCase {
    const char* name;
    const char* path;
    bool shown;
    std::vector<std::string> errors;
};

// The canvas may be activated only after the popup has been built, because an active canvas
// without a popup would block the game with nothing to close. The failing rows come first, while
// no popup has yet made the canvas active.
TEST_F(TarvelonPopupManagerTest, ShowsOnlyWhatItCanAndBlocksOnlyThen) {
    RegisterTestTemplates(0.5f, false);
    const ShowCase cases[] = {
        {"missing template",
         "Tests/Nowhere",
         false,
         {"Failed to load popup template at path: Tests/Nowhere", "Resources/Tests/Nowhere",
          "Canvas NOT activated - game flow not blocked"}},
        {"template without the component",
         kBarePath,
         false,
         {"Component TestPopup not found on popup template: Tests/Bare",
          "Canvas NOT activated - game flow not blocked"}},
        {"shown", kTestPath, true, {}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // The rows share one host, so the count is compared with its value before the call; only a
        // successful show adds one.
        const int before = TarvelonPopupManager::PopupsShown();
        TestPopup* popup = Host().ShowPopup<TestPopup>(c.path);
        Frame();
        engine::Canvas* canvas = Host().PopupCanvas();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->gameObject->ActiveSelf(), c.shown);
        EXPECT_EQ(popup != nullptr, c.shown);
        EXPECT_EQ(TarvelonPopupManager::PopupsShown(), before + (c.shown ? 1 : 0));
        for (const std::string& line : c.errors) EXPECT_TRUE(log.Contains(line)) << line;
        // Lies outside the test popup, so that only the blocker can cover it.
        const engine::Vector2 beside{40.0f, 40.0f};
        const auto hits = engine::EventSystem::RaycastAll(beside);
        ASSERT_FALSE(hits.empty());
        if (c.shown) {
            EXPECT_EQ(hits.front().gameObject->name, "BlockingBackground");
            EXPECT_TRUE(log.Contains("✓ Popup shown: Tests/TestPopup"));
            // The blocker takes the hit but handles no click, so no object is returned and the
            // button behind it hears nothing.
            EXPECT_EQ(engine::EventSystem::ClickAt(beside), nullptr) << "the game is blocked";
            EXPECT_EQ(gameClicks, 0);
        } else {
            EXPECT_EQ(engine::EventSystem::ClickAt(beside), gameButton->gameObject);
            EXPECT_EQ(gameClicks, 1);
            // Back to zero, because the row with the shown popup expects no clicks at all.
            gameClicks = 0;
            // No copy is left behind under the canvas (only the blocker).
            EXPECT_EQ(canvas->transform->Children().size(), 1u);
        }
    }
}

TEST_F(TarvelonPopupManagerTest, ASecondPopupReplacesTheFirst) {
    RegisterTestTemplates(0.5f, false);
    // A Ref turns false when its object is destroyed, so it can still be asked after the
    // replacement; a raw pointer would dangle.
    engine::Ref<TestPopup> first = Host().ShowPopup<TestPopup>(kTestPath);
    engine::Ref<ErrorPopup> second = Host().ShowPopup<ErrorPopup>(PopupPaths::Error);
    ASSERT_TRUE(first && second);
    Frame();
    EXPECT_FALSE(first) << "destroyed by the second show";
    EXPECT_EQ(Host().CurrentPopup(), second->gameObject);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Error);
    EXPECT_TRUE(Host().PopupCanvas()->gameObject->ActiveSelf());

    // With no popup to follow, closing also deactivates the canvas, which gives the input back to
    // the game.
    Host().CloseCurrentPopup();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_FALSE(Host().PopupCanvas()->gameObject->ActiveSelf());
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
}

// If the canvas is 1000 units high, like the reference, the template asks for 950 and is cut to
// 900. The fitter is left unconstrained, or it would set its own height again.
TEST_F(TarvelonPopupManagerTest, ATallPopupIsCutToNinetyPercentAfterItsFirstFrame) {
    RegisterTestTemplates(0.95f, true);
    engine::LogCapture log;
    TestPopup* popup = Host().ShowPopup<TestPopup>(kTestPath);
    ASSERT_NE(popup, nullptr);
    auto* rt = popup->GetComponent<engine::RectTransform>();
    const float canvasHeight = Host().PopupCanvas()->Size().y;
    Frame();
    EXPECT_NEAR(rt->Size().y, canvasHeight * 0.9f, 0.01f);
    EXPECT_EQ(popup->GetComponent<engine::ContentSizeFitter>()->verticalFit,
              engine::ContentSizeFitter::FitMode::Unconstrained);
    EXPECT_TRUE(log.Contains("Popup exceeds max height - constraining"));
    EXPECT_TRUE(log.Contains("Disabling ContentSizeFitter vertical fit"));

    // Closed within its first frame: nothing left to constrain.
    log.Clear();
    // The limit is still waiting for its frame when the popup is closed, so the delayed step must
    // notice that its popup is gone.
    Host().ShowPopup<TestPopup>(kTestPath);
    Host().CloseCurrentPopup();
    Frame();
    EXPECT_TRUE(log.Contains("Popup was destroyed before constraints could be applied"));
    // No height line means that the step stopped before measuring the destroyed popup.
    EXPECT_FALSE(log.Contains("Popup height:"));
}

// A loading popup has to stay up while scenes change, so neither the canvas nor the popup may go
// with the old scene. The Ref would turn false if the canvas were destroyed.
TEST_F(TarvelonPopupManagerTest, TheCanvasSurvivesASceneLoad) {
    Host().ShowPopup<LoadingPopup>(PopupPaths::Loading)->Initialize("Loading...", 0.0f);
    engine::Ref<engine::Canvas> canvas = Host().PopupCanvas();
    engine::SceneManager::LoadScene(1);
    Frame();
    Frame();
    ASSERT_EQ(ActiveBuildIndex(), 1);
    EXPECT_TRUE(canvas);
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), PopupType::Loading);
    EXPECT_EQ(&Host(), TarvelonPopupManager::Existing());
}

// Host() must not be called here, since Instance() would create the very object whose absence is
// checked. The search by name confirms that none was left in the scene either.
TEST_F(TarvelonPopupManagerTest, AskingForTheFiguresCreatesNoHost) {
    EXPECT_EQ(TarvelonPopupManager::PopupOnScreen(), std::nullopt);
    EXPECT_EQ(TarvelonPopupManager::PopupsShown(), 0);
    EXPECT_EQ(TarvelonPopupManager::Existing(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("TarvelonPopupManager"), nullptr);
}

}  // namespace
