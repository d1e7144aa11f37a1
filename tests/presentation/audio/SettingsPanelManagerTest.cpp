/*
 * Builds a settings panel in code, lets it start, and checks that sound, music and vibration
 * choices reach the mixer, the haptics, the save file and the toggle graphics. On a first run the
 * choices come from a remote document if there is one, otherwise from the scene's flags; later
 * runs follow what was saved. Restart stands between runs and leaves the save file in place, so a
 * test that wants a first run deletes the file itself. The last test covers opening, closing, the
 * version label and the privacy link.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/CoreFixture.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/SaveFile.h"
#include "platform/audio/AudioMixer.h"
#include "platform/net/OpenUrl.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/audio/SettingsPanelManager.h"
#include "rewards/BoostManager.h"
#include "sdk/RemoteConfig.h"

namespace {

// Holds the mixer of the most recently opened panel, which the volume checks read.
class SettingsPanelManagerTest : public core_test::CoreTest {
protected:
    // The boost events and the URL history are static, so they are emptied here and again in
    // TearDown to keep the counts of one test out of another.
    void SetUp() override {
        CoreTest::SetUp();
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
        engine::OpenUrl::ClearHistory();
    }

    void TearDown() override {
        BoostManager::onOtherUIOpen.Clear();
        BoostManager::onOtherUIClose.Clear();
        engine::OpenUrl::ClearHistory();
        // Undoes the version set by the last test, which would otherwise carry over.
        engine::Application::ResetToDefaults();
        CoreTest::TearDown();
    }

    engine::Ref<engine::RectTransform> Knob(const char* name) {
        return engine::EnsureRectTransform(engine::GameObject::Create(name));
    }

    // The panel as a scene holds it, started; the scene's first-run values given.
    SettingsPanelManager* Open(bool sceneSound, bool sceneMusic) {
        // A new mixer for each Open, so a volume read afterwards was set by this panel and not by
        // an earlier run.
        mixer = std::make_shared<engine::AudioMixer>();
        mixer->AddGroup("Sound", "SoundVolume");
        mixer->AddGroup("Music", "MusicVolume");
        engine::GameObject* object = engine::GameObject::Create("Settings");
        auto* s = object->AddComponent<SettingsPanelManager>();
        s->audioMixer = mixer;
        s->isSoundOn = sceneSound;
        s->isMusicOn = sceneMusic;
        s->onToggleBackground = "on";
        s->offToggleBackground = "off";
        s->versionText = engine::GameObject::Create("Version")->AddComponent<engine::Text>();
        s->soundBackground = engine::GameObject::Create("SoundBg")->AddComponent<engine::Image>();
        s->musicBackground = engine::GameObject::Create("MusicBg")->AddComponent<engine::Image>();
        s->vibrationBackground =
            engine::GameObject::Create("VibrationBg")->AddComponent<engine::Image>();
        s->soundSwitch = Knob("SoundKnob");
        s->musicSwitch = Knob("MusicKnob");
        s->vibrationSwitch = Knob("VibrationKnob");
        s->settingsPanel = engine::GameObject::Create("Panel");
        s->settingsPanel->SetActive(false);
        s->privacyPolicyUrl = "https://publisher.example/privacy";
        // Start-up happens in this step, after the fields above are filled in. Half a second also
        // lets the knobs come to rest before a test reads them.
        Step(0.5f);
        return s;
    }

    // A missing parameter reads as 99, which matches neither 0 (on) nor -80 (off), so the
    // comparison fails instead of passing by chance.
    float Volume(const char* parameter) const { return mixer->GetFloat(parameter).value_or(99.0f); }
    // An absent key gives an empty optional, which equals neither true nor false; a check against
    // false therefore also proves that the value was written.
    static std::optional<bool> Saved(const char* key) {
        return engine::SaveFile().TryLoad<bool>(key);
    }

    std::shared_ptr<engine::AudioMixer> mixer;
};

// Sound and music are taken separately, as the mixed case shows. Vibration has no scene flag in
// these cases and starts on.
TEST_F(SettingsPanelManagerTest, AFirstRunWithoutADocumentTakesTheSceneValuesAndSavesThem) {
    struct Case {
        const char* name;
        bool sound, music;
    };
    for (const Case& c : {Case{"unset", false, false}, Case{"both on", true, true},
                          Case{"music only", false, true}}) {
        SCOPED_TRACE(c.name);
        Restart();
        // Restart alone would keep the choices saved by the previous case, and this one would no
        // longer be a first run.
        engine::SaveFile().DeleteFile();
        // Turned off beforehand, so finding haptics on later shows that the panel enabled them.
        engine::Haptics::SetEnabled(false);
        SettingsPanelManager* s = Open(c.sound, c.music);
        EXPECT_EQ(s->isSoundOn, c.sound);
        EXPECT_EQ(Volume("SoundVolume"), c.sound ? 0.0f : -80.0f);
        EXPECT_EQ(Volume("MusicVolume"), c.music ? 0.0f : -80.0f);
        EXPECT_EQ(Saved("SoundOn"), c.sound);
        EXPECT_EQ(Saved("MusicOn"), c.music);
        EXPECT_EQ(Saved("VibrationsOn"), true);
        EXPECT_TRUE(engine::Haptics::IsEnabled());
        EXPECT_EQ(s->soundBackground->sprite, c.sound ? "on" : "off");
        // The knob rests 43 units to the right when on and 43 to the left when off.
        EXPECT_FLOAT_EQ(s->soundSwitch->AnchoredPosition().x, c.sound ? 43.0f : -43.0f);
    }
}

// One enabledOnStart value decides both sound and music, and the result is saved. From then on the
// saved value wins, even when the document changes.
TEST_F(SettingsPanelManagerTest, TheFirstRunDocumentDecidesOnceAndTheSavedChoiceHoldsAfter) {
    RemoteConfig::GetInstance().SetValue("Sound", R"({"value": {"enabledOnStart": false}})");
    SettingsPanelManager* s = Open(true, true);
    EXPECT_FALSE(s->isSoundOn);
    EXPECT_EQ(Volume("SoundVolume"), -80.0f);
    EXPECT_EQ(Volume("MusicVolume"), -80.0f);
    EXPECT_EQ(Saved("SoundOn"), false);
    EXPECT_EQ(Saved("MusicOn"), false);

    // The next run: the document now says on, the saved choice wins.
    Restart();
    // The document is set again after Restart and before Open, since the panel consults it while
    // starting.
    RemoteConfig::GetInstance().SetValue("Sound", R"({"value": {"enabledOnStart": true}})");
    s = Open(true, true);
    EXPECT_FALSE(s->isSoundOn);
    EXPECT_EQ(Volume("MusicVolume"), -80.0f);
}

// The scene says off for both, so the volumes and saved values can be on only through the
// document.
TEST_F(SettingsPanelManagerTest, ADocumentSayingOnTurnsBothOnOverTheScene) {
    RemoteConfig::GetInstance().SetValue("Sound", R"({"value": {"enabledOnStart": true}})");
    SettingsPanelManager* s = Open(false, false);
    EXPECT_TRUE(s->isSoundOn);
    EXPECT_EQ(Volume("MusicVolume"), 0.0f);
    EXPECT_EQ(Saved("MusicOn"), true);
}

// Volume and saved value change within the click itself, before any step; the knob alone takes
// time, about 0.2 s.
TEST_F(SettingsPanelManagerTest, TheSwitchesToggleAndSlideTheirKnobs) {
    SettingsPanelManager* s = Open(true, true);
    s->SoundButtonClick();
    EXPECT_FALSE(s->isSoundOn);
    EXPECT_EQ(Volume("SoundVolume"), -80.0f);
    EXPECT_EQ(Saved("SoundOn"), false);
    Step(0.1f);  // halfway through the slide
    EXPECT_GT(s->soundSwitch->AnchoredPosition().x, -43.0f);
    // Brings the total to 0.25 s, just past the end of the slide.
    Step(0.15f);
    EXPECT_FLOAT_EQ(s->soundSwitch->AnchoredPosition().x, -43.0f);
    EXPECT_EQ(s->soundBackground->sprite, "off");
    s->SoundButtonClick();
    EXPECT_EQ(Volume("SoundVolume"), 0.0f);

    // Music twice: back to where it was.
    s->MusicButtonClick();
    EXPECT_EQ(Volume("MusicVolume"), -80.0f);
    EXPECT_EQ(Saved("MusicOn"), false);
    s->MusicButtonClick();
    EXPECT_EQ(Volume("MusicVolume"), 0.0f);
    EXPECT_EQ(Saved("MusicOn"), true);

    s->VibrationButtonClick();
    EXPECT_FALSE(engine::Haptics::IsEnabled());
    EXPECT_EQ(Saved("VibrationsOn"), false);
    // With vibration off, a request must leave no impulse recorded.
    engine::Haptics::Medium();
    EXPECT_TRUE(engine::Haptics::Impulses().empty());
}

// The saved choice decides both the volume at start and the direction of the next click.
TEST_F(SettingsPanelManagerTest, MusicFollowsTheSavedChoiceNotTheSceneFlag) {
    engine::SaveFile().Save("MusicOn", false);
    SettingsPanelManager* s = Open(true, true);
    EXPECT_EQ(Volume("MusicVolume"), -80.0f);
    s->isMusicOn = true;  // the scene flag says nothing about the choice
    // The choice is off, so the click must turn music on. A toggle based on the flag would go from
    // true to false and leave the volume at -80.
    s->MusicButtonClick();
    EXPECT_EQ(Volume("MusicVolume"), 0.0f);
}

// The scene flags passed to Open concern sound and music, so the haptics state here comes from the
// saved value.
TEST_F(SettingsPanelManagerTest, VibrationOffIsRestoredOnTheNextRun) {
    engine::SaveFile().Save("VibrationsOn", false);
    SettingsPanelManager* s = Open(true, true);
    EXPECT_FALSE(engine::Haptics::IsEnabled());
    EXPECT_EQ(s->vibrationBackground->sprite, "off");
    s->VibrationButtonClick();
    EXPECT_TRUE(engine::Haptics::IsEnabled());
}

// The version is set before Open because the label is filled in while the panel starts.
TEST_F(SettingsPanelManagerTest, OpeningAndClosingCoverThePlayViewAndShowTheVersion) {
    engine::Application::SetVersion("2.4.1");
    SettingsPanelManager* s = Open(true, true);
    EXPECT_EQ(s->versionText->text, "Ver: 2.4.1");
    int opened = 0, closed = 0;
    BoostManager::onOtherUIOpen.Subscribe([&] { ++opened; });
    BoostManager::onOtherUIClose.Subscribe([&] { ++closed; });

    s->SettingsButtonClick();
    EXPECT_TRUE(s->isSettingsPanelOpen);
    EXPECT_TRUE(s->settingsPanel->ActiveSelf());
    EXPECT_EQ(opened, 1);
    s->SettingsButtonClick();
    EXPECT_FALSE(s->settingsPanel->ActiveSelf());
    EXPECT_EQ(closed, 1);
    // Opens for the second time, then closes through CloseSettingsPanel, which must hide the panel
    // and raise the close event just as the button does. That makes two of each.
    s->SettingsButtonClick();
    s->CloseSettingsPanel();
    EXPECT_FALSE(s->isSettingsPanelOpen);
    EXPECT_FALSE(s->settingsPanel->ActiveSelf());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 2);

    s->OpenPrivacyPolicyLink();
    // Stops the test if nothing was recorded, since the next line indexes the first entry.
    ASSERT_EQ(engine::OpenUrl::History().size(), 1u);
    EXPECT_EQ(engine::OpenUrl::History()[0], "https://publisher.example/privacy");
}

}  // namespace
