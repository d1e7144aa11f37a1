#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/compliance/ComplianceRecords.h"
#include "sdk/popups/BasePopup.h"

// The legal and privacy settings view: the player's SDK id (tap to copy),
// one button per backend action (open a page, request one's data, change
// the US-privacy or EU ad-consent choice) and, when the consent platform is
// up, "Consent Settings" last.
class SettingsPopup : public BasePopup {
public:
    static constexpr const char* ComponentName = "SettingsPopup";
    static constexpr const char* Tag = "SETTINGSPopup";
    static constexpr float CopyFeedbackSeconds = 1.5f;

    engine::Ref<engine::Text> tarvelonIdText;
    engine::Ref<engine::GameObject> actionButtonsContainer;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> tarvelonIdButton;
    engine::Ref<engine::Text> copyFeedbackText;
    // An inactive button with a label, copied once per action.
    engine::Ref<engine::GameObject> actionButtonTemplate;
    std::optional<SettingsResponse> settingsData;
    std::string tarvelonId;
    bool showCmpButton = false;
    std::function<void()> onCmpButtonClicked;
    std::vector<engine::Ref<engine::GameObject>> spawnedButtons;

    // Null `settings`: logged, nothing set up.
    void Initialize(const SettingsResponse* settings, const std::string& tarvelonId,
                    bool showCmpButton, std::function<void()> onCmpClicked);
    void OnActionClicked(const SettingsActionResponse& action);
    // Copies the id and shows "Copied!" for a moment; nothing without an id.
    void CopyTarvelonId();
    void OnCloseClicked();
    void Close();

    SettingsPopup() = default;
    SettingsPopup(const SettingsPopup& other);

    void OnDestroy() override;

private:
    void CreateActionButtons();
    engine::Button* SpawnButton(const std::string& label);
    void DestroyActionButtons();
    engine::Routine HideFeedback();
    static void ShowPersonalizedAds(const std::string& kind, const std::string& payload);

    engine::EventHandle closeHandle_;
    engine::EventHandle idHandle_;
    engine::RoutineHandle feedbackRoutine_;
};
