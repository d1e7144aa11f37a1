/*
 * Checks how a Text label strips tags, wraps lines, maps a screen point to a link and drives its
 * rectangle's size through a ContentSizeFitter. The fixture gives simple glyph metrics, so the
 * expected sizes and positions can be worked out by hand. Layout is either forced by a test or
 * applied by an engine step.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace engine;

// A label of font size 20 (characters 10 wide, lines 24 high) whose
// rectangle's top-left corner is at screen (100, 1000).
class UiTextTest : public ::testing::Test {
protected:
    UiTextTest() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Label", canvas->transform);
        label = go->AddComponent<Text>();
        label->fontSize = 20;
        rect = go->GetComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        // The pivot is the top-left corner, so the anchored position names that corner and a
        // change of size grows the label right and down. At 100 wide a line holds ten characters.
        rect->SetPivot({0, 1});
        rect->SetSizeDelta({100, 200});
        rect->SetAnchoredPosition({100, 1000});
    }
    Engine engine;
    Text* label;
    RectTransform* rect;
};

TEST_F(UiTextTest, ShownTextDropsKnownTagsOnly) {
    struct Case {
        const char* text;
        bool rich;
        const char* shown;
    };
    // A tag goes only if it is known, closed by its bracket, and rich text is on. Otherwise its
    // characters stay as visible text.
    const Case cases[] = {
        {"<b>Gold</b> Rush!", true, "Gold Rush!"},
        {"<color=#FFD700>+15$</color>", true, "+15$"},
        {"<link=\"terms\"><u>Terms</u></link> apply", true, "Terms apply"},
        {"a < b and <notatag>", true, "a < b and <notatag>"},
        {"<b>bold</b>", false, "<b>bold</b>"},
        {"unclosed <b", true, "unclosed <b"},
    };
    for (const Case& c : cases) {
        label->text = c.text;
        label->richText = c.rich;
        EXPECT_EQ(label->ShownText(), c.shown) << c.text;
    }
}

TEST_F(UiTextTest, LinksAreFoundUnderThePointer) {
    label->text = "Read the <link=\"privacy\">privacy policy</link> and <link='terms'>terms</link>";
    auto links = label->Links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].id, "privacy");
    EXPECT_EQ(links[0].text, "privacy policy");
    // The index counts shown characters, without the tags: "Read the " takes 0 to 8.
    EXPECT_EQ(links[0].firstCharacter, 9);
    EXPECT_EQ(links[1].id, "terms");
    // Ten characters a line, wrapped at spaces: "Read the" / "privacy" /
    // "policy and" / "terms", lines 24 high from y 1000 down.
    ASSERT_EQ(links[0].regions.size(), 2u) << "the link wraps over two lines";

    struct Case {
        Vector2 screen;
        int link;
    };
    // For {150, 965} the point is 35 below the top, so on the second line (24 to 48), and 50 from
    // the left, so on character 5 of "privacy". For {185, 940} it is 60 down, on the third line,
    // at character 8, past the six letters of "policy".
    const Case cases[] = {
        {{150, 965}, 0},   // "privacy" on line two
        {{130, 940}, 0},   // "policy" on line three
        {{185, 940}, -1},  // " and"
        {{120, 915}, 1},   // "terms" on line four
        {{120, 990}, -1},  // "Read"
        {{300, 990}, -1},  // beside the label
    };
    for (const Case& c : cases)
        EXPECT_EQ(label->FindIntersectingLink(c.screen), c.link) << c.screen.x << "," << c.screen.y;
}

TEST_F(UiTextTest, FitterSizesTheRectangleToTheText) {
    auto* fitter = label->gameObject->AddComponent<ContentSizeFitter>();
    label->text = "Ver: 1.2.3";
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    EXPECT_EQ(rect->Size(), (Vector2{100, 200})) << "ten characters of 10 units";

    label->text = "a longer version line";
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    // The text has 21 characters, so 210 wide, and at that width it needs a single line of 24.
    EXPECT_EQ(rect->Size(), (Vector2{210, 24}));
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{100, 1000})) << "the pivot corner stays";

    fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    rect->SetSizeDelta({100, 24});
    engine.Step(1 / 60.f);  // fitters also apply at the end of each frame
    // Ten characters fit, so the lines are "a longer", "version" and "line": 3 times 24 is 72. The
    // width stays as set because only the vertical fit is still on.
    EXPECT_EQ(rect->Size(), (Vector2{100, 72})) << "wrapped into three lines at 100 units";
}

}  // namespace
