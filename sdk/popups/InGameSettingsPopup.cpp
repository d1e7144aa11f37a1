/*
 * Runs the in-game settings panel: it takes the game's callbacks and feature flags, shows the
 * stored sound and vibration choices and writes changes back. Initialize has to come first, since
 * it loads the states and colours that the handlers and the painting use. After that a flipped
 * switch goes to its handler, which stores the value, tells the game and repaints. Remote style
 * data may recolour the panel; without it the built-in or template colours stay.
 */
#include "sdk/popups/InGameSettingsPopup.h"

#include "platform/Preferences.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/PopupWidgets.h"

void InGameSettingsPopup::Initialize(bool hasChatFeature, bool supportEnabled,
                                     std::function<void()> onChatRequested,
                                     std::function<void()> onRestorePurchasesRequested,
                                     std::function<void(bool)> onSoundChanged,
                                     std::function<void(bool)> onVibrationChanged) {
    TarvelonLog::Log(Tag, "Initializing in-game settings popup");
    _onChatRequested = std::move(onChatRequested);
    _onRestorePurchasesRequested = std::move(onRestorePurchasesRequested);
    _onSoundChanged = std::move(onSoundChanged);
    _onVibrationChanged = std::move(onVibrationChanged);
    // The two states have different homes: sound is read through Tarvelon, vibration straight from
    // the preferences, where a key never written counts as 1 and so as on.
    _isSoundOn = Tarvelon::IsInGameSoundEnabled();
    _isVibrationOn = engine::Preferences::GetInt(VibrationPrefsKey, 1) != 0;
    // Has to run before RefreshToggles and ApplyInGameStyle below, which paint with these two
    // colours. A missing style, a missing layout or an unparsable hex text leaves the default from
    // the header.
    if (const PopupStyleData* style = PopupUIStyleConfig::GetStyle(PopupType::InGameSettings);
        style && style->layout) {
        PopupStyleApplier::TryParseHexColor(style->layout->toggleOnBackground,
                                            _toggleOnBackgroundColor);
        PopupStyleApplier::TryParseHexColor(style->layout->toggleOffBackground,
                                            _toggleOffBackgroundColor);
    }

    PopupWidgets::Bind(closeButton.Get(), closeHandle_, this,
                       [this] { PopupWidgets::CloseIfCurrent(*this); });
    if (engine::Toggle* toggle = soundToggle.Get()) {
        // Dropping the old listener first keeps a second Initialize from registering the handler
        // twice, which would store and report one flip two times.
        toggle->onValueChanged.RemoveListener(soundHandle_);
        // Set silently, so that showing the stored value does not pass for a flip by the player.
        toggle->SetIsOnWithoutNotify(_isSoundOn);
        soundHandle_ =
            toggle->onValueChanged.AddListener(this, [this](bool on) { OnSoundToggled(on); });
    }
    if (engine::Toggle* toggle = vibrationToggle.Get()) {
        toggle->onValueChanged.RemoveListener(vibrationHandle_);
        toggle->SetIsOnWithoutNotify(_isVibrationOn);
        vibrationHandle_ =
            toggle->onValueChanged.AddListener(this, [this](bool on) { OnVibrationToggled(on); });
    }
    if (engine::GameObject* chat = chatButtonObj.Get()) chat->SetActive(hasChatFeature);
    PopupWidgets::Bind(chatButton.Get(), chatHandle_, this, [this] {
        if (_onChatRequested) _onChatRequested();
    });
    if (engine::Button* restore = restorePurchasesButton.Get()) {
        // An empty std::function converts to false, so a game that passes no restore action gets
        // no restore button.
        restore->gameObject->SetActive(static_cast<bool>(_onRestorePurchasesRequested));
        PopupWidgets::Bind(restore, restoreHandle_, this, [this] {
            if (_onRestorePurchasesRequested) _onRestorePurchasesRequested();
        });
    }
    if (engine::Button* support = supportButton.Get()) {
        support->gameObject->SetActive(supportEnabled);
        PopupWidgets::Bind(support, supportHandle_, this, [] { Tarvelon::ShowFAQ(); });
    }
    PopupWidgets::Bind(legalTermsButton.Get(), legalHandle_, this, [this] { OnLegalClicked(); });
    // The silent sets above reach no handler, so the first paint has to be asked for here.
    RefreshToggles();
    ApplyInGameStyle();
}

void InGameSettingsPopup::OnSoundToggled(bool on) {
    _isSoundOn = on;
    Tarvelon::SetInGameSoundEnabled(on);
    if (_onSoundChanged) _onSoundChanged(on);
    RefreshToggles();
}

void InGameSettingsPopup::OnVibrationToggled(bool on) {
    _isVibrationOn = on;
    // Writes the same 1 or 0 that Initialize reads back, and saves before the callback, so the
    // choice is already stored when the game reacts to it.
    engine::Preferences::SetInt(VibrationPrefsKey, on ? 1 : 0);
    engine::Preferences::Save();
    if (_onVibrationChanged) _onVibrationChanged(on);
    RefreshToggles();
}

void InGameSettingsPopup::OnLegalClicked() {
    // The panel closes before the settings view is requested, so that the close cannot come after
    // the new view has opened.
    PopupWidgets::CloseIfCurrent(*this);
    Tarvelon::ShowSettingsView();
}

// Repaints both switches from _isSoundOn and _isVibrationOn, not from the toggle widgets, so a
// handler must update its field before calling this. Background and icon are checked separately; a
// layout may lack either.
void InGameSettingsPopup::RefreshToggles() {
    auto paint = [this](engine::Image* background, engine::Image* icon, bool on,
                        const std::string& onSprite, const std::string& offSprite) {
        if (background)
            background->color = on ? _toggleOnBackgroundColor : _toggleOffBackgroundColor;
        if (icon) icon->sprite = on ? onSprite : offSprite;
    };
    paint(soundBackgroundImage.Get(), soundIcon.Get(), _isSoundOn, soundOnSprite, soundOffSprite);
    paint(vibrationBackgroundImage.Get(), vibrationIcon.Get(), _isVibrationOn, vibrationOnSprite,
          vibrationOffSprite);
}

void InGameSettingsPopup::ApplyInGameStyle() {
    PopupStyleApplier::ApplyToInGameSettings(panelBackground.Get(), titleTexts);
    const PopupStyleData* style = PopupUIStyleConfig::GetStyle(PopupType::InGameSettings);
    if (!style) return;
    for (engine::Button* button :
         {chatButton.Get(), restorePurchasesButton.Get(), supportButton.Get()})
        if (button)
            PopupStyleApplier::ApplyColor(button->GetComponent<engine::Image>(),
                                          style->buttonPrimary);
    // Replaces the primary colour the loop just gave the chat button; with the default colour it
    // ends at {0.29, 0.62, 1.0}. Placed before the loop, it would be overwritten by a valid
    // buttonPrimary.
    if (engine::Button* chat = chatButton.Get())
        if (engine::Image* image = chat->GetComponent<engine::Image>())
            image->color = _toggleOnBackgroundColor;
}
