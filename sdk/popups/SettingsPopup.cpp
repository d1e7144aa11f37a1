/*
 * Runs the settings popup: it shows the user's ID with a copy button, builds a row of its own for
 * each configured action and carries out the action that is clicked. Initialize stores the data,
 * binds the fixed buttons and calls CreateActionButtons, which clones the template through
 * SpawnButton. A click goes to OnActionClicked, which picks the action by its type text: open a
 * link, start a PIN request or show a privacy popup. Spawned rows are tracked in spawnedButtons,
 * which also sets the next row's position, and are destroyed on rebuild, close and destruction.
 */
#include "sdk/popups/SettingsPopup.h"

#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/Clipboard.h"
#include "platform/JsonRead.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/compliance/CcpaPopup.h"
#include "sdk/compliance/GdprPopup.h"
#include "sdk/popups/HyperlinkUtils.h"
#include "sdk/popups/PopupStyleApplier.h"
#include "sdk/popups/PopupUIStyleConfig.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace {

// Does nothing without a widget or a Settings style, so the template colour stays.
void PaintPrimary(engine::Component* widget) {
    const PopupStyleData* style = PopupUIStyleConfig::GetStyle(PopupType::Settings);
    if (!widget || !style) return;
    PopupStyleApplier::ApplyColor(widget->GetComponent<engine::Image>(), style->buttonPrimary);
}

// Throws on malformed JSON, and an empty payload counts as malformed, so callers need a try block.
template <class T>
T ParsePayload(const std::string& payload) {
    return engine::json::Get<T>(nlohmann::json::parse(payload));
}

void SendStatus(bool ccpa, bool accepted) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) {
        TarvelonLog::LogError(SettingsPopup::Tag, "No SDK core to send the choice");
        return;
    }
    if (ccpa)
        core->ComplianceGates().SendCcpaStatus(accepted);
    else
        core->ComplianceGates().SendGdprAdConsentStatus(accepted);
}

// The CCPA or GDPR popup P with the payload's texts; its third button takes
// the payload's consent label.
template <class P>
void AskPrivacyChoice(const char* path, const char* failure, const PersonalizedAdsPayload& ads,
                      std::function<void()> agree, std::function<void()> decline) {
    // When the popup cannot be shown, both callbacks are dropped and no choice is sent.
    auto* popup = TarvelonPopupManager::Instance().ShowPopup<P>(path);
    if (!popup) {
        TarvelonLog::LogError(SettingsPopup::Tag, failure);
        return;
    }
    // The order differs between texts and callbacks: the decline text comes before the agree text,
    // but the agree callback before the decline one. The two callbacks have the same type, so
    // swapping them would still compile.
    popup->Initialize(ads.title, HyperlinkUtils::CleanText(ads.content), ads.privacy_policy_text,
                      ads.privacy_policy_url, ads.decline_text_action_button,
                      ads.agree_text_action_button, ads.consent_text_action_button,
                      std::move(agree), std::move(decline));
}

}  // namespace

// Copies the widget references but not the run-time state. If spawnedButtons were copied too,
// destroying the copy would also destroy the original's rows.
SettingsPopup::SettingsPopup(const SettingsPopup& other)
    : BasePopup(other),
      tarvelonIdText(other.tarvelonIdText),
      actionButtonsContainer(other.actionButtonsContainer),
      closeButton(other.closeButton),
      tarvelonIdButton(other.tarvelonIdButton),
      copyFeedbackText(other.copyFeedbackText),
      actionButtonTemplate(other.actionButtonTemplate) {}

void SettingsPopup::Initialize(const SettingsResponse* settings, const std::string& id,
                               bool showCmp, std::function<void()> onCmpClicked) {
    TarvelonLog::Log(Tag, "Initializing settings popup");
    // Returns before a field is touched, so an earlier initialization stays in effect.
    if (!settings) {
        TarvelonLog::LogError(Tag, "Settings data is null!");
        return;
    }
    // Stored as a copy, so the caller's settings need not outlive this call.
    settingsData = *settings;
    tarvelonId = id;
    showCmpButton = showCmp;
    onCmpButtonClicked = std::move(onCmpClicked);

    PopupWidgets::Bind(closeButton.Get(), closeHandle_, this, [this] { OnCloseClicked(); });
    if (engine::Button* idButton = tarvelonIdButton.Get()) {
        // Without an ID there is nothing to copy, so the button is hidden.
        idButton->gameObject->SetActive(!tarvelonId.empty());
        PaintPrimary(idButton);
        PopupWidgets::Bind(idButton, idHandle_, this, [this] { CopyTarvelonId(); });
    }
    if (engine::Text* label = tarvelonIdText.Get()) label->text = tarvelonId;
    if (engine::Text* feedback = copyFeedbackText.Get()) feedback->gameObject->SetActive(false);
    CreateActionButtons();
    ApplyStyle(PopupType::Settings);
}

void SettingsPopup::CopyTarvelonId() {
    if (tarvelonId.empty()) return;
    engine::Clipboard::SetText(tarvelonId);
    TarvelonLog::Log(Tag, "Copied Tarvelon ID to clipboard: " + tarvelonId);
    if (engine::Text* feedback = copyFeedbackText.Get()) {
        feedback->text = "Copied!";
        feedback->gameObject->SetActive(true);
        // Stops the timer of an earlier tap. Otherwise a second tap halfway through the wait would
        // have its message hidden after half the time.
        StopCoroutine(feedbackRoutine_);
        feedbackRoutine_ = StartCoroutine(HideFeedback());
    }
}

engine::Routine SettingsPopup::HideFeedback() {
    co_await engine::WaitForSecondsRealtime(CopyFeedbackSeconds);
    // The label is looked up again after the wait, since it may have gone in the meantime.
    if (engine::Text* feedback = copyFeedbackText.Get()) feedback->gameObject->SetActive(false);
}

// Returns null when the template, the container or the copy's Button component is missing.
engine::Button* SettingsPopup::SpawnButton(const std::string& label) {
    engine::GameObject* original = actionButtonTemplate.Get();
    engine::GameObject* container = actionButtonsContainer.Get();
    if (!original || !container) return nullptr;
    engine::GameObject* copy = engine::Instantiate(original, container->transform);
    if (!copy) return nullptr;
    copy->SetActive(true);
    // One row per button, down from the template's place.
    constexpr float kRowHeight = 120.0f;
    engine::RectTransform* rt = engine::EnsureRectTransform(copy);
    // Uses the row count before this copy is added: the first button keeps the template's place,
    // the third sits 2 * 120 = 240 units lower.
    rt->SetAnchoredPosition(
        {rt->AnchoredPosition().x,
         rt->AnchoredPosition().y - kRowHeight * static_cast<float>(spawnedButtons.size())});
    // Recorded before the Button component is looked up, so a copy without one is still cleaned up
    // later.
    spawnedButtons.emplace_back(copy);
    auto* button = copy->GetComponent<engine::Button>();
    PopupWidgets::SetButtonLabel(button, label);
    PaintPrimary(button);
    return button;
}

void SettingsPopup::CreateActionButtons() {
    if (!settingsData || !settingsData->actions) {
        TarvelonLog::Log(Tag, "No actions to display");
        return;
    }
    // Removes the rows of an earlier call and resets the count, so the new rows start at the
    // template's place again.
    DestroyActionButtons();
    for (const SettingsActionResponse& action : *settingsData->actions) {
        const std::string title = action.title.value_or("Unknown Action");
        engine::Button* button = SpawnButton(title);
        if (!button) {
            TarvelonLog::LogError(Tag, "Action button template is missing");
            continue;
        }
        // Captures the action by value, because the loop variable refers into settingsData, which
        // a later Initialize replaces.
        button->onClick.AddListener(this, [this, action] { OnActionClicked(action); });
        TarvelonLog::Log(Tag, "Created action button: " + title);
    }
    // Needs both the flag and a callback. It comes after the loop so that this button takes the
    // last row.
    if (showCmpButton && onCmpButtonClicked) {
        engine::Button* button = SpawnButton("Consent Settings");
        if (!button) {
            TarvelonLog::LogError(Tag, "Action button template is missing for the CMP button");
            return;
        }
        button->onClick.AddListener(this, [this] {
            // Runs a local copy, so the callback may replace onCmpButtonClicked or close this
            // popup while it is still running.
            std::function<void()> action = onCmpButtonClicked;
            if (action) action();
        });
        TarvelonLog::Log(Tag, "Created CMP button as last item");
    }
}

void SettingsPopup::OnActionClicked(const SettingsActionResponse& action) {
    const std::string kindText = action.action.value_or("");
    TarvelonLog::Log(Tag, "Action clicked: " + action.title.value_or("") + " (" + kindText + ")");
    if (kindText.empty()) {
        TarvelonLog::LogError(Tag, "Action type is null or empty");
        return;
    }
    // Makes the comparison ignore case: "url" and "Url" both match "URL".
    const std::string kind = PopupWidgets::ToUpper(kindText);
    const std::string payload = action.payload.value_or("");
    if (kind == "URL") {
        try {
            const URLPayload url = ParsePayload<URLPayload>(payload);
            if (url.url.empty()) {
                TarvelonLog::LogError(Tag, "URL payload is invalid");
                return;
            }
            TarvelonLog::Log(Tag, "Opening URL: " + url.url);
            HyperlinkUtils::OpenURL(url.url);
        } catch (const std::exception& e) {
            TarvelonLog::LogError(Tag, std::string("Failed to parse URL payload: ") + e.what());
        }
    } else if (kind == "DATA_REQUEST") {
        TarvelonLog::Log(Tag, "Data request action triggered");
        // This popup may be gone after the close, so the next step uses the core alone and no
        // members.
        Close();
        if (TarvelonCore* core = TarvelonCore::Instance()) core->PinRequest();
    } else if (kind == "CCPA") {
        TarvelonLog::Log(Tag, "CCPA action triggered");
        ShowPersonalizedAds("CCPA", payload);
    } else if (kind == "GDPR_AD_CONSENT") {
        TarvelonLog::Log(Tag, "GDPR Ad Consent action triggered");
        ShowPersonalizedAds("GDPR", payload);
    } else if (kind == "CUSTOM_POPUP") {
        TarvelonLog::Log(Tag, "Custom popup action triggered - not implemented");
    } else {
        TarvelonLog::Log(Tag, "Unknown action type: " + kindText);
    }
}

// Static: the privacy popup replaces this one, so nothing here may outlive it.
void SettingsPopup::ShowPersonalizedAds(const std::string& kind, const std::string& payload) {
    // Any kind other than "CCPA" takes the GDPR path, both for the popup shown and for the status
    // sent.
    const bool ccpa = kind == "CCPA";
    try {
        const nlohmann::json parsed = nlohmann::json::parse(payload);
        // The text "null" is valid JSON and does not throw, so it is caught here, before the
        // conversion.
        if (parsed.is_null()) {
            TarvelonLog::LogError(Tag, "Failed to parse PersonalizedAds payload");
            return;
        }
        const auto ads = engine::json::Get<PersonalizedAdsPayload>(parsed);
        // Captures by value and without `this`, because the choice is made after the settings
        // popup has been replaced. The status is sent before the popup closes.
        auto agree = [ccpa, kind] {
            TarvelonLog::Log(Tag, "User agreed to " + kind);
            SendStatus(ccpa, true);
            PopupWidgets::CloseCurrentPopup();
        };
        auto decline = [ccpa, kind] {
            TarvelonLog::Log(Tag, "User declined " + kind);
            SendStatus(ccpa, false);
            PopupWidgets::CloseCurrentPopup();
        };
        if (ccpa)
            AskPrivacyChoice<CcpaPopup>(
                PopupPaths::Ccpa, "Failed to show CCPA PersonalizedAds popup", ads, agree, decline);
        else
            AskPrivacyChoice<GdprPopup>(PopupPaths::Gdpr, "Failed to show GDPR ads consent popup",
                                        ads, agree, decline);
    } catch (const std::exception& e) {
        TarvelonLog::LogError(Tag, "Error showing " + kind + " ads consent popup: " + e.what());
    }
}

void SettingsPopup::OnCloseClicked() {
    TarvelonLog::Log(Tag, "Close button clicked");
    Close();
}

// Reached from the close button and from a data request. The host closes its popup only if that is
// still this one, so a successor stays open.
void SettingsPopup::Close() {
    TarvelonLog::Log(Tag, "Closing settings popup");
    DestroyActionButtons();
    PopupWidgets::CloseIfCurrent(*this);
}

void SettingsPopup::DestroyActionButtons() {
    for (const auto& button : spawnedButtons)
        if (engine::GameObject* go = button.Get()) engine::Destroy(go);
    spawnedButtons.clear();
}

// Covers a popup destroyed without Close; after a Close the list is already empty and this does
// nothing.
void SettingsPopup::OnDestroy() {
    DestroyActionButtons();
}
