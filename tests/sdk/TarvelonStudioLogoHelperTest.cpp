/*
 * Checks how the start screen is branded from two resources: a JSON settings text and a studio
 * logo sprite. For each table row the resources, log level and log capture are put in place before
 * the first scene loads, because the helper acts during start-up. After one frame the results are
 * read from the helper and the main camera, and the engine is restarted for the next row. A second
 * test runs the helper without its references and expects a log message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonStudioLogoHelper.h"

namespace sdktest {
namespace {

// The start-up screen as the first scene builds it.
class TarvelonStudioLogoHelperTest : public SdkFixture {
protected:
    // Holds plain pointers to objects of the loaded scene and owns neither, so a Screen must not
    // be used after Restart.
    struct Screen {
        TarvelonStudioLogoHelper* helper;
        engine::Camera* camera;
    };

    Screen LoadStartScreen() {
        LoadFirstScene();
        // One frame at 60 Hz runs before the lookup, so first-frame work is finished when the
        // tests look at the screen.
        Engine().Step(1.0f / 60.0f);
        return {engine::FindObjectOfType<TarvelonStudioLogoHelper>(), engine::Camera::main()};
    }
};

// An empty settings value means that the text resource is not registered at all. The logLine is
// matched as a substring, so it may be just the fixed start of a message.
struct LogoCase {
    const char* name;
    std::optional<std::string> settings;
    bool studioLogo;
    engine::Color background;
    float logoY;
    bool publisherShown;
    const char* logLine;
};

TEST_F(TarvelonStudioLogoHelperTest, BrandsTheStartScreenFromTheShippedSettings) {
    // Byte channels are scaled to the range 0 to 1, so 48 becomes about 0.188. This colour is
    // expected whenever the settings are absent, name no colour or fail to parse.
    const engine::Color publisher{48 / 255.0f, 24 / 255.0f, 103 / 255.0f, 1.0f};
    // Canvas visibility follows the sprite alone. The logo sits at y 0 when the publisher parts
    // are hidden and at -60 when they are shown, which is also the outcome for absent or
    // unreadable settings.
    const LogoCase cases[] = {
        {"studio logo only",
         R"({"isQuilloLogoEnabled": false, "backgroundColor": {"r": 1, "g": 0, "b": 0, "a": 1}})",
         true, engine::Color::red(), 0.0f, false, "StudioLogo loaded."},
        {"no settings", std::nullopt, true, publisher, -60.0f, true,
         "LogoEditorSettings TextAsset missing or empty. Using defaults."},
        {"no studio logo", R"({"isQuilloLogoEnabled": true})", false, publisher, -60.0f, true,
         "StudioLogo not found at Resources/TarvelonResources/StudioLogo — hiding canvas."},
        {"bad settings", R"({"isQuilloLogoEnabled": "no"})", false, publisher, -60.0f, true,
         "Failed to parse LogoEditorSettings: "},
    };
    for (const LogoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows rely on resources being absent: without this, "no settings" would still find the
        // text of the row before it, and "no studio logo" its sprite.
        engine::Resources::Clear();
        if (c.settings)
            engine::Resources::AddText(TarvelonStudioLogoHelper::SettingsPath, *c.settings);
        if (c.studioLogo)
            engine::Resources::AddSprite(TarvelonStudioLogoHelper::StudioLogoPath, 512, 256);
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
        // Created anew for each row, so a message from an earlier row cannot satisfy this one, and
        // before the load, which is when the helper logs.
        engine::LogCapture log;
        const Screen screen = LoadStartScreen();
        // Fatal checks, because the lines below dereference both pointers.
        ASSERT_NE(screen.helper, nullptr);
        ASSERT_NE(screen.camera, nullptr);
        EXPECT_EQ(screen.camera->clearFlags, engine::Camera::ClearFlags::SolidColor);
        EXPECT_EQ(screen.camera->backgroundColor, c.background);
        EXPECT_EQ(screen.helper->canvas->gameObject->ActiveSelf(), c.studioLogo);
        EXPECT_EQ(screen.helper->logoImage->GetRectTransform()->AnchoredPosition().y, c.logoY);
        // With an empty list the loop below would pass without checking anything.
        ASSERT_FALSE(screen.helper->quilloLogo.empty());
        for (const auto& part : screen.helper->quilloLogo)
            EXPECT_EQ(part->ActiveSelf(), c.publisherShown);
        EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
        if (c.studioLogo) {
            EXPECT_EQ(screen.helper->logoImage->sprite, "StudioLogo");
            EXPECT_EQ(screen.helper->canvas->transform->LocalScale(),
                      (engine::Vector3{0.1f, 0.1f, 0.1f}));
            EXPECT_EQ(screen.helper->canvas->worldCamera.Get(), screen.camera);
        }
        // Stays last, after the final use of the pointers in screen.
        Restart();
    }
}

TEST_F(TarvelonStudioLogoHelperTest, MissingReferencesAreLoggedNotFollowed) {
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    engine::LogCapture log;
    // Neither canvas nor logoImage is assigned, and no frame is stepped afterwards, so the message
    // has to be written while the component is being added.
    engine::GameObject::Create("Helper")->AddComponent<TarvelonStudioLogoHelper>();
    EXPECT_TRUE(log.Contains("Canvas or logoImage reference is missing."));
}

}  // namespace
}  // namespace sdktest
