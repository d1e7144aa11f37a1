/*
 * Checks how a remote JSON style document reaches a shown alert popup, and how a popup's game
 * picture is found by name. The style tests write the document to RemoteConfig before the alert is
 * shown, so the colours asserted on its widgets come from that document or, where a value is
 * rejected, from the template. The colour space set through QualitySettings decides whether parsed
 * colours and title outlines are converted to linear. The picture test registers sprites and
 * textures in Resources first, then asks the loader directly and through a shown popup.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/render/ColorSpace.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/popups/AlertPopup.h"
#include "sdk/popups/PopupGameImageLoader.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupTestSupport.h"
#include "sdk/popups/PopupUIStyleConfig.h"

namespace {

using namespace sdktest;
using engine::Color;
using engine::Color32;

// An alert shown with a style document in place.
class PopupStyleApplierTest : public PopupFixture {
protected:
    // Initialize runs only on a popup that was created; a null result is passed on to the caller.
    AlertPopup* ShowAlert() {
        auto* popup = Host().ShowPopup<AlertPopup>(PopupPaths::Alert);
        if (popup) popup->Initialize("Title", "Message");
        return popup;
    }
    // Has to run before the popup is shown. A test that shows a second popup with another document
    // also resets PopupUIStyleConfig in between.
    static void SetStyle(const std::string& json) {
        RemoteConfig::GetInstance().SetValue(PopupUIStyleConfig::RemoteKey, json);
    }
    static engine::Text* Title(AlertPopup* popup) { return popup->titleTexts.front().Get(); }
    // The template's outline, as every copy starts.
    static constexpr Color32 kTemplateOutline{0, 0, 0, 255};
};

class PopupGameImageLoaderTest : public PopupStyleApplierTest {};

// An empty colour means that the text must be rejected.
struct HexCase {
    const char* text;
    std::optional<Color> color;
};

// Each text goes through both entry points. For a rejected text ParseHexColor gives an empty
// optional, while TryParseHexColor returns false and leaves the caller's colour as it was.
// Accepted are six or eight hex digits in either case, with an optional # and blanks around them;
// without alpha digits the colour is opaque.
TEST_F(PopupStyleApplierTest, ParsesSixAndEightDigitColours) {
    // In "#FF000080" the last pair is the alpha: 0x80 = 128, hence 128 / 255. In "  #00ff7f " the
    // blanks are dropped and 0x7f = 127 gives the blue.
    const HexCase cases[] = {
        {"#FF000080", Color{1, 0, 0, 128 / 255.0f}},
        {"FF0000", Color{1, 0, 0, 1}},
        {"  #00ff7f ", Color{0, 1, 127 / 255.0f, 1}},
        {"#F00", std::nullopt},
        {"FF00000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PopupStyleApplier::ParseHexColor(c.text), c.color);
        // Plain green is none of the table's colours, so finding it afterwards proves that a
        // failed parse wrote nothing.
        Color kept = Color::green();
        EXPECT_EQ(PopupStyleApplier::TryParseHexColor(c.text, kept), c.color.has_value());
        EXPECT_EQ(kept, c.color.value_or(Color::green()));
    }
    // Created after the loop, so the line found here can only come from the single call below.
    engine::LogCapture log;
    PopupStyleApplier::ParseHexColor("#GG0000");
    EXPECT_TRUE(log.Contains("Invalid color hex '#GG0000': "));

    // Conversion only when asked and only in a linear project.
    EXPECT_EQ(PopupStyleApplier::ParseHexColor("808080", true),
              (Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f}));
    // The project is linear from here on: the same grey is now converted when the flag is true and
    // stays at 128 / 255 when it is false.
    engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Linear);
    EXPECT_EQ(PopupStyleApplier::ParseHexColor("80808080", true),
              (Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f}.linear()));
    EXPECT_EQ(PopupStyleApplier::ParseHexColor("808080", false),
              (Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f}));
}

// A bad colour costs only its own widget: "#F00" for buttonContainer is rejected, and the other
// six entries of the same document still apply.
TEST_F(PopupStyleApplierTest, StylePaintsEveryWidgetAndKeepsTemplateColoursOnBadValues) {
    SetStyle(R"({"Alert": {"background": "#102030", "titleBackground": "405060",
                 "title": "#FFFFFF80", "buttonContainer": "#F00", "buttonPrimary": "#00FF00",
                 "divider": "#0000FF", "titleOutline": "#FF0000"}})");
    AlertPopup* popup = ShowAlert();
    ASSERT_NE(popup, nullptr);
    // The hex pairs 10, 20 and 30 are 16, 32 and 48 in decimal.
    EXPECT_EQ(popup->popupBackgroundImage->color, (Color{16 / 255.0f, 32 / 255.0f, 48 / 255.0f}));
    EXPECT_EQ(popup->titleBackgroundImage->color, (Color{64 / 255.0f, 80 / 255.0f, 96 / 255.0f}));
    EXPECT_EQ(Title(popup)->color, (Color{1, 1, 1, 128 / 255.0f}));
    EXPECT_EQ(popup->buttonAreaImage->color, (Color{0.93f, 0.93f, 0.95f, 1.0f}))
        << "three digits: kept";
    EXPECT_EQ(popup->buttonImage->color, Color::green());
    EXPECT_EQ(popup->dividers.front()->color, (Color{0, 0, 1}));
    EXPECT_EQ(Title(popup)->outlineColor, (Color32{255, 0, 0, 255})) << "gamma project: as given";
}

// "#804020" is 128, 64, 32 in bytes. Marked as corrected, these bytes reach the outline unchanged;
// otherwise the colour passes through linear() before it is turned into bytes.
TEST_F(PopupStyleApplierTest, OutlinesAreConvertedForALinearProjectUnlessMarkedCorrected) {
    engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Linear);
    const Color given{128 / 255.0f, 64 / 255.0f, 32 / 255.0f, 1.0f};
    struct Case {
        const char* name;
        const char* corrected;  // the member's JSON, or empty for absent
        Color32 expected;
    } cases[] = {
        {"marked corrected", R"(, "titleOutlineLinearCorrected": true)", Color32{128, 64, 32, 255}},
        {"not marked", "", Color32::FromColor(given.linear())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case left in PopupUIStyleConfig, so that this case's document is
        // the one that counts.
        PopupUIStyleConfig::ResetForTests();
        // The extra member is spliced in before the closing braces; with the empty string the
        // object simply ends after titleOutline.
        SetStyle(std::string(R"({"Alert": {"titleOutline": "#804020")") + c.corrected + "}}");
        AlertPopup* popup = ShowAlert();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Title(popup)->outlineColor, c.expected);
        // A new outline has to come with at least one mesh update of the label.
        EXPECT_GE(Title(popup)->MeshUpdateCount(), 1);
    }
}

// Styling a popup again must not convert its outline again. On the sRGB curve 0.5 becomes about
// 0.21, and a second pass would darken it to about 0.04.
TEST_F(PopupStyleApplierTest, WithoutAStyleEachLabelIsCorrectedOnce) {
    engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Linear);
    const Color32 once = Color32::FromColor(Color{0.5f, 0.5f, 0.5f, 1.0f}.linear());
    // The second round shows a new copy, which must be corrected in its turn: the once-only rule
    // holds per label, not per run.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // Goes past ShowAlert and its Initialize, so that the grey outline is in place before the
        // two ApplyStyle calls.
        AlertPopup* popup = Host().ShowPopup<AlertPopup>(PopupPaths::Alert);
        ASSERT_NE(popup, nullptr);
        Title(popup)->outlineColor = Color32::FromColor({0.5f, 0.5f, 0.5f, 1.0f});
        popup->ApplyStyle(PopupType::Alert);
        popup->ApplyStyle(PopupType::Alert);
        EXPECT_EQ(Title(popup)->outlineColor, once);
    }
    // A gamma project leaves outlines alone.
    engine::QualitySettings::SetActiveColorSpace(engine::ColorSpace::Gamma);
    AlertPopup* popup = ShowAlert();
    EXPECT_EQ(Title(popup)->outlineColor, kTemplateOutline);
}

// A number where a colour text belongs spoils the whole document, unlike a malformed colour text:
// the config ends up empty and the background keeps the template's colour.
TEST_F(PopupStyleApplierTest, ABadDocumentIsLoggedAndLeavesTheTemplate) {
    SetStyle(R"({"Alert": {"background": 5}})");
    // Has to exist before ShowAlert, because the document is parsed while the alert is being
    // shown.
    engine::LogCapture log;
    AlertPopup* popup = ShowAlert();
    EXPECT_TRUE(log.Contains("Error parsing popup_ui_style_config: "));
    EXPECT_EQ(popup->popupBackgroundImage->color, (Color{0.97f, 0.97f, 0.98f, 1.0f}));
    EXPECT_TRUE(PopupUIStyleConfig::GetConfig().empty());
}

// A name may differ in case and carry an ending such as "_big", but "ErrorPicture" does not serve
// the Error popup.
TEST_F(PopupGameImageLoaderTest, IllustrationsMatchByTypeNameInAnyCase) {
    constexpr const char* kFolder = PopupGameImageLoader::Folder;
    // The order of these calls matters: "Other" must be passed over, and of the two names that fit
    // Gdpr the one added first wins, although the second has no ending.
    engine::Resources::AddSprite(std::string(kFolder) + "/Other", 10, 10);
    engine::Resources::AddSprite(std::string(kFolder) + "/GDPRGameImage_big", 400, 300);
    engine::Resources::AddSprite(std::string(kFolder) + "/gdprgameimage", 200, 100);
    engine::Resources::AddTexture(std::string(kFolder) + "/AlertGameImage", 64, 32);
    engine::Resources::AddTexture(std::string(kFolder) + "/ErrorPicture", 64, 32);

    EXPECT_EQ(PopupGameImageLoader::LoadGameImageSpriteForPopup(PopupType::Gdpr)->name,
              "GDPRGameImage_big")
        << "the first in load order";
    const std::optional<engine::Sprite> alert =
        PopupGameImageLoader::LoadGameImageSpriteForPopup(PopupType::Alert);
    ASSERT_TRUE(alert) << "a texture serves when no sprite does";
    // The sprite made from the texture covers the full 64 x 32 picture and has its pivot in the
    // middle.
    EXPECT_EQ(alert->rect, (engine::Rect{0, 0, 64, 32}));
    EXPECT_EQ(alert->pivot, (engine::Vector2{0.5f, 0.5f}));
    EXPECT_FALSE(PopupGameImageLoader::LoadGameImageSpriteForPopup(PopupType::Error));
    EXPECT_FALSE(PopupGameImageLoader::LoadGameImageSprite(""));

    AlertPopup* popup = ShowAlert();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameImage->gameObject->ActiveSelf());
    EXPECT_EQ(popup->gameImage->sprite, "AlertGameImage");
    EXPECT_TRUE(popup->gameImage->preserveAspect);
    // Error has no picture, so styling the same popup as Error must hide the image and clear its
    // sprite; otherwise the alert's picture would stay on show.
    popup->ApplyStyle(PopupType::Error);
    EXPECT_FALSE(popup->gameImage->gameObject->ActiveSelf());
    EXPECT_EQ(popup->gameImage->sprite, "");
}

}  // namespace
