/*
 * Builds the game's audio and its settings panel onto the managers object and HUD that the scene
 * already holds. BuildAudio makes one mixer first, because the sound manager, the sources and the
 * settings component are all handed that same object. It then walks the kSources table to fill the
 * sound manager's fields, adds the music by a path of its own, and ends with the settings
 * component. BuildSettingsPanel and Switch write the widgets they make back into that component,
 * and the button clicks call its methods.
 */
#include "scenes/AudioFeature.h"

#include <memory>
#include <string>

#include "ads/Tracker.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/audio/SettingsPanelManager.h"
#include "presentation/audio/SoundManager.h"
#include "presentation/ui/PanelPopup.h"
#include "scenes/GameplayScene.h"
#include "sdk/TarvelonSettings.h"

namespace scenes {
namespace {

// Each group name is used twice, once when the group is added to the mixer and once when a source
// chooses its output. Both uses go through these constants so that the two strings cannot drift
// apart.
constexpr const char* kSoundGroup = "Sound";
constexpr const char* kMusicGroup = "Music";
constexpr engine::Vector2 kSwitchSize{180.0f, 90.0f};
constexpr engine::Vector2 kKnobSize{80.0f, 80.0f};

// A row ties one SoundManager field to its clip. The field is a pointer to member, so BuildAudio
// can set all of them in one loop; a new sound needs a field in SoundManager and a row in the
// table.
struct SourceRow {
    SoundManager::Source SoundManager::*field;
    const char* clip;
    float seconds;  // clip length at pitch 1
    bool loop;
};

// The clips are placeholders of the real sounds' lengths.
const SourceRow kSources[] = {
    {&SoundManager::foodServeAudioSource, "food_serve", 0.4f, false},
    {&SoundManager::foodPickupAudioSource, "food_pickup", 0.2f, false},
    {&SoundManager::waiterBuyAudioSource, "waiter_buy", 1.0f, false},
    {&SoundManager::newLandBuyAudioSource, "new_land_buy", 1.5f, false},
    {&SoundManager::newRestaurantBuyAudioSource, "new_restaurant_buy", 1.5f, false},
    {&SoundManager::tableBuyAudioSource, "table_buy", 0.8f, false},
    {&SoundManager::extendRestaurantAudioSource, "extend_restaurant", 1.2f, false},
    {&SoundManager::idleMachineCollectAudioSource, "idle_machine_collect", 0.6f, false},
    {&SoundManager::stationOpenAudioSource, "station_open", 0.5f, false},
    {&SoundManager::upgradeAudioSource, "upgrade", 0.8f, false},
    {&SoundManager::wheelArrowAudioSource, "wheel_arrow", 0.1f, false},
    {&SoundManager::wheelCollectAudioSource, "wheel_collect", 1.0f, false},
    {&SoundManager::goldenBurgerBoostActivateAudioSource, "golden_boost", 1.0f, false},
    {&SoundManager::magnetBoostActivateAudioSource, "magnet_boost", 1.0f, false},
    {&SoundManager::speedBoostActivateAudioSource, "speed_boost", 1.0f, false},
    {&SoundManager::chestBoostActivateAudioSource, "chest_boost", 1.0f, false},
    {&SoundManager::boostDestroyAudioSource, "boost_destroy", 0.5f, false},
    {&SoundManager::decorationChangeAudioSource, "decoration_change", 0.8f, false},
    {&SoundManager::buttonOpenClickAudioSource, "button_open", 0.15f, false},
    {&SoundManager::buttonCloseClickAudioSource, "button_close", 0.15f, false},
    {&SoundManager::spendMoneyAudioSource, "spend_money_tick", 0.08f, false},
    {&SoundManager::footstepAudioSource, "footsteps", 0.6f, true},
    {&SoundManager::MoneyPickupAudioSource, "money_pickup", 0.2f, false},
};

// The clip name also names the object, so the source for "food_serve" sits on a child called
// "food_serve". Looping is not a parameter here; the caller sets it afterwards.
engine::AudioSource* Source(engine::Transform* parent, const std::string& clip, float seconds,
                            const std::shared_ptr<engine::AudioMixer>& mixer, const char* group) {
    auto* source = engine::GameObject::Create(clip, parent)->AddComponent<engine::AudioSource>();
    source->clip = {clip, seconds};
    // These sounds wait for a call to play. The music in BuildAudio leaves this flag at its
    // default.
    source->playOnAwake = false;
    source->outputMixer = mixer;
    source->outputGroup = group;
    return source;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                    engine::Vector2 size, const std::string& text) {
    auto* label = UiObject(name, parent, at, size)->AddComponent<engine::Text>();
    label->text = text;
    return label;
}

// A switch: its background button and the knob that slides across it.
engine::Button* Switch(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                       engine::Ref<engine::Image>& background,
                       engine::Ref<engine::RectTransform>& knob) {
    engine::Button* button = UiButton(name + "Button", parent, at, kSwitchSize);
    // The background is the image on the button itself, so UiButton has to give its object one.
    // Both reference parameters are outputs that land in the caller's fields.
    background = button->GetComponent<engine::Image>();
    // The knob is a child of the button, so its position is relative to the button. It starts at
    // the mirror image of KnobOnX.
    engine::GameObject* k = UiObject(name + "Switch", button->transform,
                                     {-SettingsPanelManager::KnobOnX, 0.0f}, kKnobSize);
    k->AddComponent<engine::Image>()->sprite = "switch_knob";
    knob = k->GetComponent<engine::RectTransform>();
    return button;
}

// The lambdas capture a reference parameter, which stands for the component itself and not for a
// local variable. They stay usable after this function returns, for as long as the component
// lives.
void BuildSettingsPanel(SettingsPanelManager& settings, engine::Transform* hud) {
    engine::GameObject* panel = UiObject("SettingsPanel", hud, {0.0f, 0.0f}, {800.0f, 1000.0f});
    panel->AddComponent<engine::Image>()->sprite = "panel_background";
    panel->AddComponent<PanelPopup>();
    // Put away before its children are made, so the whole panel starts hidden.
    panel->SetActive(false);
    engine::Transform* p = panel->transform;
    Label("Title", p, {0.0f, 420.0f}, {500.0f, 100.0f}, "Settings");
    UiButton("CloseButton", p, {330.0f, 430.0f}, {100.0f, 100.0f})
        ->onClick.AddListener(&settings, [&settings] { settings.CloseSettingsPanel(); });

    // The three rows are 140 apart, at y 240, 100 and -40, and a label shares its y with its
    // switch. A fourth row would fall at -180 and overlap the privacy button, which is 110 tall at
    // -240.
    Label("SoundLabel", p, {-180.0f, 240.0f}, {300.0f, 90.0f}, "Sound");
    Switch("Sound", p, {200.0f, 240.0f}, settings.soundBackground, settings.soundSwitch)
        ->onClick.AddListener(&settings, [&settings] { settings.SoundButtonClick(); });
    Label("MusicLabel", p, {-180.0f, 100.0f}, {300.0f, 90.0f}, "Music");
    Switch("Music", p, {200.0f, 100.0f}, settings.musicBackground, settings.musicSwitch)
        ->onClick.AddListener(&settings, [&settings] { settings.MusicButtonClick(); });
    Label("VibrationLabel", p, {-180.0f, -40.0f}, {300.0f, 90.0f}, "Vibration");
    Switch("Vibration", p, {200.0f, -40.0f}, settings.vibrationBackground, settings.vibrationSwitch)
        ->onClick.AddListener(&settings, [&settings] { settings.VibrationButtonClick(); });

    UiButton("PrivacyPolicyButton", p, {0.0f, -240.0f}, {420.0f, 110.0f})
        ->onClick.AddListener(&settings, [&settings] { settings.OpenPrivacyPolicyLink(); });
    settings.versionText = Label("VersionText", p, {0.0f, -420.0f}, {500.0f, 70.0f}, "");
    settings.settingsPanel = panel;
}

}  // namespace

void BuildAudio(GameplayScene& scene) {
    auto mixer = std::make_shared<engine::AudioMixer>("GameMixer");
    // Each group gets the volume parameter that SettingsPanelManager names, which lets sound and
    // music be turned down separately.
    mixer->AddGroup(kSoundGroup, SettingsPanelManager::SoundVolumeParameter);
    mixer->AddGroup(kMusicGroup, SettingsPanelManager::MusicVolumeParameter);

    engine::GameObject* sounds = engine::GameObject::Create("Sounds", scene.managers->transform);
    auto* sound = sounds->AddComponent<SoundManager>();
    sound->audioMixer = mixer;
    for (const SourceRow& row : kSources) {
        engine::AudioSource* source =
            Source(sounds->transform, row.clip, row.seconds, mixer, kSoundGroup);
        source->loop = row.loop;
        // Stores the source in whichever field the row names: the "footsteps" row sets
        // footstepAudioSource, with loop true.
        sound->*row.field = source;
    }
    // The music starts as its object comes alive, clip and loop set.
    engine::GameObject* musicObject =
        engine::GameObject::Create("background_music", sounds->transform);
    // Kept inactive while the source is added and filled in. On an active object the source could
    // come alive before it had its clip and loop flag.
    musicObject->SetActive(false);
    auto* music = musicObject->AddComponent<engine::AudioSource>();
    music->clip = {"background_music", 120.0f};
    music->loop = true;
    music->outputMixer = mixer;
    music->outputGroup = kMusicGroup;
    musicObject->SetActive(true);
    sound->backgroundMusicAudioSource = music;

    // This component sits on the managers object and not on the panel, so it is there to take the
    // click while the panel is inactive. It must exist before BuildSettingsPanel, which fills its
    // fields.
    auto* settings = scene.managers->AddComponent<SettingsPanelManager>();
    settings->audioMixer = mixer;
    settings->soundManager = sound;
    settings->onToggleBackground = "switch_on";
    settings->offToggleBackground = "switch_off";
    settings->privacyPolicyUrl = TarvelonSettings::Get().privacyPolicyUrl;
    settings->isSoundOn = true;
    settings->isMusicOn = true;
    BuildSettingsPanel(*settings, scene.hud->transform);
    engine::Button* settingsButton =
        UiButton("SettingsButton", scene.hud->transform, {-450.0f, 420.0f}, {120.0f, 120.0f});
    // The pointer is captured by value because the local variable is gone by the time of a click.
    // The second listener looks up the tracker only when clicked, so this function does not need
    // one.
    settingsButton->onClick.AddListener(settings, [settings] { settings->SettingsButtonClick(); });
    settingsButton->onClick.AddListener(settings, [] { Tracker::I()->TrackSettingsButtonClick(); });
}

}  // namespace scenes
