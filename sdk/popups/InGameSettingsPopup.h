/*
 * Holds the widget references, switch states and callbacks of the in-game settings panel. The
 * references must be set before Initialize, which binds and paints through them and fills in the
 * rest. From then on the public handlers change the states, and the private methods bring the
 * widgets in line with them.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "sdk/popups/BasePopup.h"

// An in-game settings panel: sound and vibration toggles, and chat,
// restore-purchases, support and legal buttons (each shown only when the
// game offers it).
class InGameSettingsPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "InGameSettingsPopup";
    static constexpr const char* Tag = "InGameSettingsPopup";
    // Preference: 1 = on (the default), 0 = off.
    static constexpr const char* VibrationPrefsKey = "tarvelon_in_game_vibration_enabled";

    engine::Ref<engine::Image> panelBackground;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Toggle> vibrationToggle;
    engine::Ref<engine::Toggle> soundToggle;
    // Switched on or off as a whole for the chat feature, whereas chatButton receives the click
    // and the colour.
    engine::Ref<engine::GameObject> chatButtonObj;
    engine::Ref<engine::Button> chatButton;
    engine::Ref<engine::Button> legalTermsButton;
    engine::Ref<engine::Button> restorePurchasesButton;
    engine::Ref<engine::Button> supportButton;
    engine::Ref<engine::Image> vibrationBackgroundImage;
    engine::Ref<engine::Image> soundBackgroundImage;
    engine::Ref<engine::Image> vibrationIcon;
    engine::Ref<engine::Image> soundIcon;
    // Sprite names, not sprites: RefreshToggles assigns the one matching the state to the icon.
    std::string vibrationOnSprite = "vibration_on";
    std::string vibrationOffSprite = "vibration_off";
    std::string soundOnSprite = "sound_on";
    std::string soundOffSprite = "sound_off";
    // Fallbacks that stay in force when the remote layout gives no valid colour. The first also
    // colours the chat button when a style exists.
    engine::Color _toggleOnBackgroundColor{0.29f, 0.62f, 1.0f, 1.0f};
    engine::Color _toggleOffBackgroundColor{0.55f, 0.57f, 0.62f, 1.0f};
    std::function<void()> _onChatRequested;
    std::function<void()> _onRestorePurchasesRequested;
    std::function<void(bool)> _onSoundChanged;
    std::function<void(bool)> _onVibrationChanged;
    // Placeholders until Initialize loads the stored choices.
    bool _isSoundOn = true;
    bool _isVibrationOn = true;

    // Each callback may be empty. An empty restore action also hides its button, while chat and
    // support are hidden by their flags.
    void Initialize(bool hasChatFeature, bool supportEnabled, std::function<void()> onChatRequested,
                    std::function<void()> onRestorePurchasesRequested,
                    std::function<void(bool)> onSoundChanged,
                    std::function<void(bool)> onVibrationChanged);
    void OnSoundToggled(bool on);
    void OnVibrationToggled(bool on);
    void OnLegalClicked();

private:
    void RefreshToggles();
    void ApplyInGameStyle();

    engine::EventHandle closeHandle_, chatHandle_, legalHandle_, restoreHandle_, supportHandle_;
    // Kept so that a repeated Initialize can remove the earlier toggle listeners before adding new
    // ones.
    engine::EventHandle soundHandle_, vibrationHandle_;
};
