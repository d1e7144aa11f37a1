#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SaveFile.h"

namespace engine {
class AudioMixer;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class SoundManager;

// The in-game settings panel: sound effects and music switched through the
// mixer's two volume parameters, vibration through the haptics switch, the
// version line and the privacy-policy link. The choices live in the save
// file; a first run takes them from the remote document "Sound", else from
// the scene.
class SettingsPanelManager : public engine::Component {
public:
    static constexpr const char* SoundOnKey = "SoundOn";
    static constexpr const char* MusicOnKey = "MusicOn";
    static constexpr const char* VibrationsOnKey = "VibrationsOn";
    static constexpr const char* SoundVolumeParameter = "SoundVolume";
    static constexpr const char* MusicVolumeParameter = "MusicVolume";
    static constexpr float OnDb = 0.0f;
    static constexpr float OffDb = -80.0f;
    // Anchored x of a switch's knob, on and off (the off side is its negative).
    static constexpr float KnobOnX = 43.0f;
    static constexpr float KnobSlideSeconds = 0.2f;

    // Scene values.
    std::shared_ptr<engine::AudioMixer> audioMixer;
    engine::Ref<engine::GameObject> settingsPanel;
    std::string onToggleBackground;   // sprite of a switch that is on
    std::string offToggleBackground;  // sprite of a switch that is off
    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::Image> vibrationBackground;
    engine::Ref<engine::Image> soundBackground;
    engine::Ref<engine::Image> musicBackground;
    engine::Ref<engine::RectTransform> vibrationSwitch;
    engine::Ref<engine::RectTransform> soundSwitch;
    engine::Ref<engine::RectTransform> musicSwitch;
    engine::Ref<SoundManager> soundManager;  // read by nothing here
    // The privacy page opened by the link; a setting of the build.
    std::string privacyPolicyUrl;
    bool isSettingsPanelOpen = false;
    bool isAnimationOn = false;  // read by nothing here
    bool isSoundOn = false;
    bool isMusicOn = false;

    void Start() override;

    // Button handlers.
    void SettingsButtonClick();
    void CloseSettingsPanel();
    void SoundButtonClick();
    void MusicButtonClick();
    void VibrationButtonClick();
    void OpenPrivacyPolicyLink();

    // Each switches its part, saves its key and moves the switch.
    void EnableSoundButton();
    void DisableSoundButton();
    void EnableMusicButton();
    void DisableMusicButton();
    void EnableVibrationButton();
    void DisableVibrationButton();

private:
    // The saved choice, else the first-run document's, else the scene's.
    bool StartState(const char* key, bool sceneValue) const;
    void SetVolume(const char* parameter, bool on);
    void ShowSwitch(const engine::Ref<engine::Image>& background,
                    const engine::Ref<engine::RectTransform>& knob, bool on);

    engine::SaveFile saveFile;
};
