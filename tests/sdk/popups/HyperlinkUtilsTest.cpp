/*
 * Follows a link from placeholder text to an opened address. ProcessHyperlinks writes the link
 * markup, the engine's label turns it into tappable regions, RichTextLinkClickHandler reports the
 * id of the tapped link, and OpenURL decides whether that address may be opened. Opened addresses
 * are read from a history shared by the whole process, which the base fixture clears before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/OpenUrl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupTestSupport.h"
#include "sdk/popups/RichTextLinkClickHandler.h"

namespace {

using namespace sdktest;
using engine::GameObject;

class HyperlinkUtilsTest : public PopupFixture {
protected:
    // Tests compare the complete history, so an address left by an earlier test would make them
    // fail.
    void SetUp() override {
        PopupFixture::SetUp();
        engine::OpenUrl::ClearHistory();
    }
    void TearDown() override {
        engine::OpenUrl::ClearHistory();
        PopupFixture::TearDown();
    }
};

TEST_F(HyperlinkUtilsTest, PlaceholdersBecomeLinksAndSkippedOnesStay) {
    engine::LogCapture log;
    // Three entries take three paths: a complete one replaces both of its occurrences, one without
    // an address leaves {{terms}} in the text, and one without a mask is skipped. The two skips
    // differ only in their log message.
    const std::string out = HyperlinkUtils::ProcessHyperlinks(
        "Read {{privacy}} and {{terms}}. Again: {{privacy}}",
        {{"{{privacy}}", "Privacy Policy", "https://p.example/privacy"},
         {"{{terms}}", "Terms", ""},
         {"", "Nothing", "https://x.example"}});
    const std::string link =
        "<link=\"https://p.example/privacy\"><color=#4A9EFF><u>Privacy Policy</u></color></link>";
    EXPECT_EQ(out, "Read " + link + " and {{terms}}. Again: " + link);
    EXPECT_TRUE(log.Contains(
        "[HyperlinkUtils] Replaced '{{privacy}}' with link to: https://p.example/privacy"));
    EXPECT_TRUE(log.Contains("[HyperlinkUtils] URL is empty for mask '{{terms}}', skipping"));
    EXPECT_TRUE(log.Contains("[HyperlinkUtils] Hyperlink mask is null or empty, skipping"));

    log.Clear();
    // Empty content comes back empty even though a usable entry is given.
    EXPECT_EQ(HyperlinkUtils::ProcessHyperlinks("", {{"{{privacy}}", "P", "https://p"}}), "");
    EXPECT_TRUE(log.Contains("[HyperlinkUtils] Content is null or empty"));
}

TEST_F(HyperlinkUtilsTest, AnAddressCannotBreakOutOfItsLink) {
    // A real label parses the result, so the test checks the links the engine sees and not just
    // the string.
    engine::Text& label = *GameObject::Create("Label")->AddComponent<engine::Text>();
    label.text = HyperlinkUtils::ProcessHyperlinks(
        "See {{privacy}}", {{"{{privacy}}", "here", "https://p.example/a\"><link=\"evil b<i>"}});
    const std::vector<engine::TextLink> links = label.Links();
    ASSERT_EQ(links.size(), 1u);
    // Quotes, angle brackets and the blank are percent-encoded, while the equals sign stays. A raw
    // quote would end the address early and let the rest open a second link, which is why exactly
    // one link is expected.
    EXPECT_EQ(links[0].id, "https://p.example/a%22%3E%3Clink=%22evil%20b%3Ci%3E");
    EXPECT_EQ(links[0].text, "here");
    EXPECT_EQ(label.ShownText(), "See here");
}

TEST_F(HyperlinkUtilsTest, CleanTextTrimsLinesAndDropsTabs) {
    // Tabs are removed, not turned into blanks: in "Hello \t world" the blanks on both sides
    // remain, which leaves two. Each line is trimmed by itself and line breaks are kept, so a line
    // of blanks becomes an empty line and the number of lines does not change.
    const std::pair<std::string, std::string> cases[] = {
        {"  Hello \t world  \n\t second\t\n", "Hello  world\nsecond\n"},
        {"a\n\n  \nb", "a\n\n\nb"},
        {"\t\t", ""},
        {"one", "one"},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(HyperlinkUtils::CleanText(raw), clean) << raw;
}

TEST_F(HyperlinkUtilsTest, OpensOnlyWebAddresses) {
    engine::LogCapture log;
    HyperlinkUtils::OpenURL("");
    HyperlinkUtils::OpenURL("javascript:alert(1)");
    HyperlinkUtils::OpenURL("file:///etc/passwd");
    // The scheme is matched without regard to case, and the address is passed on exactly as
    // written.
    HyperlinkUtils::OpenURL("HTTPS://p.example/x");
    EXPECT_EQ(engine::OpenUrl::History(), std::vector<std::string>{"HTTPS://p.example/x"});
    EXPECT_TRUE(log.Contains("[HyperlinkUtils] Attempted to open empty URL"));
    EXPECT_TRUE(log.Contains("[HyperlinkUtils] Opening URL: HTTPS://p.example/x"));
    // The script and file addresses are refused. The empty one has a message of its own and does
    // not count here.
    EXPECT_EQ(log.Count("[HyperlinkUtils] Refused"), 2);
}

// A label on a screen canvas whose first line holds two links.
class RichTextLinkClickHandlerTest : public HyperlinkUtilsTest {
protected:
    void SetUp() override {
        HyperlinkUtilsTest::SetUp();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* go = GameObject::Create("Label", canvas->transform);
        // Wide enough for both links to sit on one line at font size 40, so each has its region at
        // index 0.
        engine::EnsureRectTransform(go)->SetSizeDelta({800.0f, 200.0f});
        label = go->AddComponent<engine::Text>();
        label->fontSize = 40.0f;
        // The script address does become a link here, because building the markup does not filter
        // schemes; the refusal comes later, in OpenURL.
        label->text = HyperlinkUtils::ProcessHyperlinks(
            "{{privacy}} or {{evil}}", {{"{{privacy}}", "Privacy", "https://p.example"},
                                        {"{{evil}}", "Prize", "javascript:steal()"}});
    }

    // The screen point at the middle of link `index`.
    engine::Vector2 OnLink(int index) const {
        const engine::Rect region = label->Links().at(index).regions.at(0);
        const auto corners = label->GetRectTransform()->GetScreenCorners();
        const engine::Rect local = label->GetRectTransform()->GetRect();
        // Regions are in the label's local space. Subtracting the rect's origin gives the offset
        // from its first corner, which is then added to that corner on screen. With local.x at
        // -400 and a centre at -350, the point lies 50 to the right of the corner. One local unit
        // is taken as one screen pixel, so a scaled canvas would need a factor.
        return {corners[0].x + region.Center().x - local.x,
                corners[0].y + region.Center().y - local.y};
    }

    engine::Text* label = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(RichTextLinkClickHandlerTest, ATapOnALinkOpensItAndNothingElseDoes) {
    auto open = [this](const std::string& id) {
        // The id is recorded before OpenURL judges it, so the refused link appears in clicked but
        // not in the history.
        clicked.push_back(id);
        HyperlinkUtils::OpenURL(id);
    };
    for (bool viaTrigger : {false, true}) {
        SCOPED_TRACE(viaTrigger ? "event trigger" : "click handler");
        clicked.clear();
        engine::OpenUrl::ClearHistory();
        if (viaTrigger) {
            RichTextLinkClickHandler::AttachEventTrigger(label, open);
            ASSERT_NE(label->gameObject->GetComponent<engine::EventTrigger>(), nullptr);
            // The first pass attached a click handler. It is destroyed so that the event trigger
            // alone answers the taps, and the step lets the destruction take effect.
            Destroy(label->gameObject->GetComponent<RichTextLinkClickHandler>());
            Engine().Step(1.0f / 60.0f);
        } else {
            RichTextLinkClickHandler::AttachHandler(label, open);
        }
        engine::EventSystem::ClickAt(OnLink(0));
        engine::EventSystem::ClickAt(OnLink(1));
        const auto corners = label->GetRectTransform()->GetScreenCorners();
        // Five units inside the label's right and lower edges, away from the text. It must add
        // nothing to the two recorded clicks.
        engine::EventSystem::ClickAt({corners[2].x - 5.0f, corners[0].y + 5.0f});  // beside
        EXPECT_EQ(clicked, (std::vector<std::string>{"https://p.example", "javascript:steal()"}));
        EXPECT_EQ(engine::OpenUrl::History(), std::vector<std::string>{"https://p.example"});
    }
    // The handler way removes the trigger again.
    RichTextLinkClickHandler::AttachHandler(label, open);
    // The trigger component is gone only after the frame has run.
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(label->gameObject->GetComponent<engine::EventTrigger>(), nullptr);
}

}  // namespace
