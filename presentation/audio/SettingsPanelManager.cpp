/*
 * Applies the stored sound, music and vibration choices at start and changes them on button
 * clicks. A choice goes through an Enable or Disable method, which sets the mixer or the haptics,
 * writes the save file and moves the switch, so the three stay in step. Sound toggles from the
 * isSoundOn member, while music and vibration toggle from the saved value. Opening and closing the
 * panel also raises BoostManager's UI events.
 */
#include "presentation/audio/SettingsPanelManager.h"

#include "core/RemoteConfigUtils.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/audio/AudioMixer.h"
#include "platform/net/OpenUrl.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/audio/SoundRemoteConfig.h"
#include "rewards/BoostManager.h"

void SettingsPanelManager::Start() {
    if (versionText) versionText->text = "Ver: " + engine::Application::Version();

    // Both branches save the state they apply, so the first run turns a remote or scene default
    // into a saved choice, and later changes to those defaults no longer reach this player.
    if (StartState(SoundOnKey, isSoundOn))
        EnableSoundButton();
    else
        DisableSoundButton();
    if (StartState(MusicOnKey, isMusicOn))
        EnableMusicButton();
    else
        DisableMusicButton();

    // Vibration has no remote or scene default: a missing key means on.
    if (saveFile.Load<bool>(VibrationsOnKey, true)) {
        engine::Haptics::SetEnabled(true);
        EnableVibrationButton();
    } else {
        engine::Haptics::SetEnabled(false);
        DisableVibrationButton();
    }
}

bool SettingsPanelManager::StartState(const char* key, bool sceneValue) const {
    // The condition tests whether a value was saved, not what it is, so a saved false is returned
    // here and does not fall through to the defaults.
    if (std::optional<bool> saved = saveFile.TryLoad<bool>(key)) return *saved;
    // One remote flag serves sound and music alike. With nothing saved, a remote false beats a
    // scene value of true.
    if (auto remote = RemoteConfigUtils::GetRemoteJSONValue<SoundRemoteConfig>("Sound"))
        return remote->enabledOnStart;
    return sceneValue;
}

void SettingsPanelManager::SetVolume(const char* parameter, bool on) {
    // 0 dB leaves the level unchanged and -80 dB cuts the amplitude to a ten-thousandth, in effect
    // silence. Without a mixer the choice is still saved and shown.
    if (audioMixer) audioMixer->SetFloat(parameter, on ? OnDb : OffDb);
}

void SettingsPanelManager::ShowSwitch(const engine::Ref<engine::Image>& background,
                                      const engine::Ref<engine::RectTransform>& knob, bool on) {
    if (background) background->sprite = on ? onToggleBackground : offToggleBackground;
    // The knob slides to 43 or -43 over 0.2 seconds, while the background sprite changes at once.
    if (knob) engine::Tween::AnchorPosX(knob.Get(), on ? KnobOnX : -KnobOnX, KnobSlideSeconds);
}

void SettingsPanelManager::EnableSoundButton() {
    // SoundButtonClick decides from this member, so it has to change together with the saved key.
    isSoundOn = true;
    SetVolume(SoundVolumeParameter, true);
    saveFile.Save(SoundOnKey, true);
    ShowSwitch(soundBackground, soundSwitch, true);
}

void SettingsPanelManager::DisableSoundButton() {
    isSoundOn = false;
    SetVolume(SoundVolumeParameter, false);
    saveFile.Save(SoundOnKey, false);
    ShowSwitch(soundBackground, soundSwitch, false);
}

void SettingsPanelManager::EnableMusicButton() {
    SetVolume(MusicVolumeParameter, true);
    saveFile.Save(MusicOnKey, true);
    ShowSwitch(musicBackground, musicSwitch, true);
}

void SettingsPanelManager::DisableMusicButton() {
    SetVolume(MusicVolumeParameter, false);
    saveFile.Save(MusicOnKey, false);
    ShowSwitch(musicBackground, musicSwitch, false);
}

void SettingsPanelManager::EnableVibrationButton() {
    engine::Haptics::SetEnabled(true);
    saveFile.Save(VibrationsOnKey, true);
    ShowSwitch(vibrationBackground, vibrationSwitch, true);
}

void SettingsPanelManager::DisableVibrationButton() {
    engine::Haptics::SetEnabled(false);
    saveFile.Save(VibrationsOnKey, false);
    ShowSwitch(vibrationBackground, vibrationSwitch, false);
}

void SettingsPanelManager::SoundButtonClick() {
    if (isSoundOn)
        DisableSoundButton();
    else
        EnableSoundButton();
}

// Music follows the saved choice; isMusicOn is only the scene's first-run value.
void SettingsPanelManager::MusicButtonClick() {
    // Start has already written this key through an Enable or Disable method, so the default of
    // true counts only if the key is absent again.
    if (saveFile.Load<bool>(MusicOnKey, true))
        DisableMusicButton();
    else
        EnableMusicButton();
}

void SettingsPanelManager::VibrationButtonClick() {
    if (saveFile.Load<bool>(VibrationsOnKey, true))
        DisableVibrationButton();
    else
        EnableVibrationButton();
}

void SettingsPanelManager::SettingsButtonClick() {
    const bool wasOpen = isSettingsPanelOpen;
    // Flipped before the event is raised: listeners already see the new flag, while the panel
    // object still has its old active state.
    isSettingsPanelOpen = !isSettingsPanelOpen;
    if (wasOpen) {
        BoostManager::onOtherUIClose.Invoke();
        if (settingsPanel) settingsPanel->SetActive(false);
    } else {
        BoostManager::onOtherUIOpen.Invoke();
        if (settingsPanel) settingsPanel->SetActive(true);
    }
}

// Raises the close event even if the panel is already closed. Unlike in SettingsButtonClick,
// listeners run before the flag is cleared.
void SettingsPanelManager::CloseSettingsPanel() {
    BoostManager::onOtherUIClose.Invoke();
    isSettingsPanelOpen = false;
    if (settingsPanel) settingsPanel->SetActive(false);
}

void SettingsPanelManager::OpenPrivacyPolicyLink() {
    if (privacyPolicyUrl.empty()) {
        engine::Log::Warning("SettingsPanelManager: no privacy-policy address is set");
        return;
    }
    engine::OpenUrl::Open(privacyPolicyUrl);
}
