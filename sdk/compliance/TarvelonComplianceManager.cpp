/*
 * Decides from the stored open response which compliance notices to show, and passes the player's
 * answers on. Each notice shown here tries the popup system first and falls back to an Android
 * dialog when its type is not enabled or the popup cannot be shown. Consent runs from ShowTosAndPp
 * through the accept methods to EndConsent, which starts the game and then asks the US and EU
 * privacy questions. Answers go to the core's queue; the two privacy answers are also remembered
 * and raised as events.
 */
#include "sdk/compliance/TarvelonComplianceManager.h"

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonUI.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/compliance/BlockedPopup.h"
#include "sdk/compliance/CcpaPopup.h"
#include "sdk/compliance/ForceUpdatePopup.h"
#include "sdk/compliance/GdprPopup.h"
#include "sdk/compliance/PINPopup.h"
#include "sdk/compliance/VPPAPopup.h"
#include "sdk/events/VersionCheckUtils.h"
#include "sdk/popups/ErrorPopup.h"
#include "sdk/popups/LoadingPopup.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/PopupWidgets.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/requests/JsonFields.h"

namespace {

constexpr const char* kFlowTag = "TARVELON-FLOW";

// May be null, so every caller checks the result before using it.
TarvelonCore* Core() {
    return TarvelonCore::Instance();
}

// The popup of kind P from `path`, or null (logged) when the host cannot
// show it; the caller then uses the native dialog.
constexpr const char* kErrorText = "Something went wrong.\nPlease try again.";

// A null result lets the caller run on past its popup branch to the native dialog, which is why
// the callers return right after a successful Initialize. The name is used only in the log.
template <class P>
P* ShowOrLog(const char* path, const char* name) {
    if (P* popup = TarvelonPopupManager::Instance().ShowPopup<P>(path)) return popup;
    TarvelonLog::LogError(TarvelonComplianceManager::Tag,
                          std::string("Failed to show ") + name + "; falling back to native");
    return nullptr;
}

}  // namespace

// The response counts only for the call that creates the manager. Later calls return the existing
// one and ignore their argument, so a newer response has to go through UpdateOpenResponse.
TarvelonComplianceManager& TarvelonComplianceManager::GetInstance(
    const OpenResponse& openResponse) {
    if (!instance) instance = std::make_unique<TarvelonComplianceManager>(openResponse);
    return *instance;
}

// Never creates a manager, unlike GetInstance. Popup callbacks use it because they can run after
// the manager is gone, and they then do nothing.
TarvelonComplianceManager* TarvelonComplianceManager::Existing() {
    return instance.get();
}

void TarvelonComplianceManager::UpdateOpenResponse(const OpenResponse& openResponse) {
    _openResponse = openResponse;
}

// Resetting the instance drops only the manager and its response. The last answers, the terms flag
// and the event listeners outlive it, so each is cleared by itself.
void TarvelonComplianceManager::ResetForTests() {
    instance.reset();
    lastCcpa.reset();
    lastGdpr.reset();
    termsAccepted = false;
    OnCCPAStateChangeEvent.Clear();
    OnGDPRStateChangeEvent.Clear();
}

bool TarvelonComplianceManager::UseNewPopupSystem(PopupType type) {
    return PopupUIConfig::UseNewPopupSystem(type);
}

// Without a core the record is logged as an error and dropped; nothing keeps it for a later try.
void TarvelonComplianceManager::Queue(const char* path, const BaseData& record) {
    if (TarvelonCore* core = Core())
        core->AddToQueue(path, record);
    else
        TarvelonLog::LogError(Tag, std::string("No SDK core to send ") + path);
}

// ---- Force update ----

bool TarvelonComplianceManager::IsForceUpdateNeeded() const {
    const std::string& minimum = _openResponse.internal_config.min_app_version;
    // No minimum in the response means that no version is too old.
    if (minimum.empty()) return false;
    // Only a result of exactly -1 asks for the update, so an equal or newer version passes. With
    // 1.2 installed and a minimum of 1.3, the comparison has to give -1 for the notice to appear.
    return VersionCheckUtils::CompareVersions(engine::Application::Version(), minimum) == -1;
}

// Always returns usable texts. A missing value, JSON null, text that does not parse and JSON that
// is not an object all give the full defaults. An object may be partial: {"content":"Hi"} gives
// "Hi" with "Update" and "Contact Support".
ForceUpdateConfig TarvelonComplianceManager::GetForceUpdateConfig() {
    const ForceUpdateConfig defaults;
    const std::string text = RemoteConfig::GetInstance().Get(ForceUpdateConfig::RemoteKey, "");
    if (text.empty()) return defaults;
    try {
        const nlohmann::json parsed = nlohmann::json::parse(text);
        if (parsed.is_null()) return defaults;
        // Thrown so that a wrong JSON type ends in the same catch as a parse error, which logs it
        // and returns the defaults.
        if (!parsed.is_object())
            throw nlohmann::json::type_error::create(302, "not an object", &parsed);
        ForceUpdateConfig config;
        sdkjson::Read(parsed, "content", config.content);
        sdkjson::Read(parsed, "buttonText", config.buttonText);
        sdkjson::Read(parsed, "supportText", config.supportText);
        // A fresh config already holds the defaults, so these checks matter for members that are
        // present but empty.
        if (config.content.empty()) config.content = defaults.content;
        if (config.buttonText.empty()) config.buttonText = defaults.buttonText;
        if (config.supportText.empty()) config.supportText = defaults.supportText;
        return config;
    } catch (const std::exception& e) {
        // An exception while one member is read also discards the members read before it, so the
        // result is never a mix from a failed read.
        TarvelonLog::LogError(Tag, std::string("Error parsing force_update_config: ") + e.what());
        return defaults;
    }
}

// Returns true once a notice has been requested, by popup or by native dialog, and false when the
// version is sufficient. The event is sent before the display is chosen, so both kinds of notice
// are counted, once per call.
bool TarvelonComplianceManager::CheckForceUpdate() {
    if (!IsForceUpdateNeeded()) return false;
    Params params = Params::New();
    params.Set("version_seen", engine::Application::Version());
    Tarvelon::Event("force_update_seen", -1, params);
    if (UseNewPopupSystem(PopupType::ForceUpdate)) {
        if (auto* popup =
                ShowOrLog<ForceUpdatePopup>(PopupPaths::ForceUpdate, "ForceUpdatePopup")) {
            // The remote texts are read only for the popup; the native dialog below uses fixed
            // ones.
            const ForceUpdateConfig texts = GetForceUpdateConfig();
            popup->Initialize(texts.content, texts.buttonText, texts.supportText,
                              _openResponse.internal_config.support_desk_enabled);
            return true;
        }
    }
    TarvelonAndroid::showForceUpdate("Update needed", "Please update your application");
    return true;
}

// ---- Blocked ----

bool TarvelonComplianceManager::IsBlocked() const {
    const auto& blocked = _openResponse.compliance.blocked;
    // An absent record counts as not blocked.
    return blocked && blocked->is_blocked;
}

void TarvelonComplianceManager::ShowBlockedPopUp() {
    if (!IsBlocked()) return;
    // The dereference relies on the IsBlocked check above, which is false when the record is
    // absent.
    const ComplianceBlockedResponse& blocked = *_openResponse.compliance.blocked;
    if (UseNewPopupSystem(PopupType::Blocked)) {
        if (auto* popup = ShowOrLog<BlockedPopup>(PopupPaths::Blocked, "BlockedPopup")) {
            // The popup gets no title, while the native dialog below does.
            popup->Initialize(blocked.content, blocked.warning_text, blocked.button_text, [] {
                if (TarvelonCore* core = Core()) core->UserConsentAction("DELETE_REQUEST_CANCEL");
            });
            return;
        }
    }
    TarvelonAndroid::showBlockedDialog(blocked.title, blocked.content, blocked.warning_text,
                                       blocked.button_text);
}

// ---- Terms and the video-privacy notice ----

void TarvelonComplianceManager::ShowTosAndPp(std::function<void(const OnOpenResult&)> onOpen) {
    // The cases are tried in order: required terms, then the video-privacy notice, then neither.
    // onOpen receives true in the first case and false in the last. The middle case does not call
    // it; there the popup's accept button leads through SendVppaAccept to EndConsent.
    const std::optional<ComplianceTosResponse>& tos = _openResponse.compliance.tos;
    // An absent terms record counts as not required: a start without
    // compliance data (a first run offline) must still reach the game.
    if (tos && tos->required) {
        TarvelonLog::Log(kFlowTag, "1. TarvelonComplianceManager - ShowTosAndPp - TOS REQUIRED");
        if (onOpen) onOpen(OnOpenResult{true, tos});
        if (TarvelonCore* core = Core(); core && core->hexarPublishingAdapter)
            core->hexarPublishingAdapter->LogShowTosEvent();
        return;
    }
    if (ShouldShowVppa()) {
        ShowVppa(*_openResponse.compliance.vppa);
        return;
    }
    TarvelonLog::Log(kFlowTag, "1. TarvelonComplianceManager - ShowTosAndPp - TOS NOT REQUIRED");
    if (onOpen) onOpen(OnOpenResult{false, tos});
}

// Needs the remote switch, a record and its required flag together. Callers dereference the record
// on the strength of a true result, so the presence check must stay, and must stay ahead of the
// flag.
bool TarvelonComplianceManager::ShouldShowVppa() const {
    const auto& vppa = _openResponse.compliance.vppa;
    return ReadRemote(SdkRemoteKeys::ShowVppa) && vppa && vppa->required;
}

// The callback looks the manager up when the button is pressed instead of capturing this, so it
// cannot reach a destroyed manager.
void TarvelonComplianceManager::ShowVppa(const ComplianceTosResponse& vppa) {
    if (UseNewPopupSystem(PopupType::Vppa)) {
        TarvelonLog::Log(Tag, "ShowVppa - Using New Popup System");
        if (auto* popup = ShowOrLog<VPPAPopup>(PopupPaths::Vppa, "VppaPopup")) {
            popup->Initialize(vppa.content, vppa.consent_text_action_button, [] {
                if (TarvelonComplianceManager* manager = Existing()) manager->SendVppaAccept();
            });
            return;
        }
    }
    TarvelonAndroid::ShowVppaDialog(vppa.content, vppa.consent_text_action_button);
}

// Accepting the terms leads either to the video-privacy notice or straight to EndConsent. When the
// notice is shown, EndConsent is left to SendVppaAccept, so the game is not started while that
// notice is still waiting for an answer.
void TarvelonComplianceManager::SendTosAccept() {
    Queue(TarvelonConstants::TOS_ACCEPT, ComplianceRequestData::Create());
    termsAccepted = true;
    if (ShouldShowVppa())
        ShowVppa(*_openResponse.compliance.vppa);
    else
        EndConsent();
}

void TarvelonComplianceManager::SendVppaAccept() {
    Queue(TarvelonConstants::VPPA_ACCEPT, ComplianceRequestData::Create());
    // Set here as well, because ShowTosAndPp can open this notice directly when no terms are
    // required.
    termsAccepted = true;
    EndConsent();
}

// The loader, the core and each adapter are optional. A missing one skips only its own step, and
// the privacy questions below are still considered.
void TarvelonComplianceManager::EndConsent() {
    if (TarvelonUI* loader = TarvelonUI::Instance()) loader->PlayGame();
    if (TarvelonCore* core = Core()) {
        if (core->appEventsAdapter) core->appEventsAdapter->AllowDataTracking();
        if (core->hexarPublishingAdapter) core->hexarPublishingAdapter->LogAcceptTosEvent();
    }
    // Both go to the overlay while the game loads; the GDPR popup replaces
    // the CCPA popup when both are asked.
    ShowCcpa();
    ShowGdprAdConsent();
}

// ---- US privacy and EU ad consent ----

void TarvelonComplianceManager::ShowCcpa() {
    const auto& ccpa = _openResponse.compliance.ccpa;
    // Absent or not required means there is nothing to ask, and no answer is sent or raised.
    if (!ccpa || !ccpa->required) return;
    if (UseNewPopupSystem(PopupType::Ccpa)) {
        TarvelonLog::Log(Tag, "ShowCcpa - Using New Popup System");
        if (auto* popup = ShowOrLog<CcpaPopup>(PopupPaths::Ccpa, "CcpaPopup")) {
            popup->Initialize(
                ccpa->title, ccpa->content, ccpa->privacy_policy_text, ccpa->privacy_policy_url,
                ccpa->decline_text_action_button, ccpa->agree_text_action_button,
                ccpa->back_to_game_text_action_button,
                [] {
                    if (TarvelonComplianceManager* m = Existing()) m->SendCcpaStatus(true);
                },
                [] {
                    if (TarvelonComplianceManager* m = Existing()) m->SendCcpaStatus(false);
                });
            return;
        }
    }
    // The first argument tells this question from the EU one, since both use the same native
    // dialog. ShowGdprAdConsent passes "GDPR_AD_CONSENT" in its place.
    TarvelonAndroid::ShowCcpaDialog("CCPA", ccpa->title, ccpa->content, ccpa->privacy_policy_text,
                                    ccpa->privacy_policy_url, ccpa->decline_text_action_button,
                                    ccpa->agree_text_action_button,
                                    ccpa->back_to_game_text_action_button);
}

void TarvelonComplianceManager::ShowGdprAdConsent() {
    const auto& gdpr = _openResponse.compliance.gdpr_ad_consent;
    // Checked separately from the US question, so a response may ask for either, both or neither.
    if (!gdpr || !gdpr->required) return;
    if (UseNewPopupSystem(PopupType::Gdpr)) {
        TarvelonLog::Log(Tag, "ShowGdprAdConsent - Using New Popup System");
        if (auto* popup = ShowOrLog<GdprPopup>(PopupPaths::Gdpr, "GdprPopup")) {
            popup->Initialize(
                gdpr->title, gdpr->content, gdpr->privacy_policy_text, gdpr->privacy_policy_url,
                gdpr->decline_text_action_button, gdpr->agree_text_action_button,
                gdpr->back_to_game_text_action_button,
                [] {
                    if (TarvelonComplianceManager* m = Existing()) m->SendGdprAdConsentStatus(true);
                },
                [] {
                    if (TarvelonComplianceManager* m = Existing())
                        m->SendGdprAdConsentStatus(false);
                });
            return;
        }
    }
    TarvelonAndroid::ShowCcpaDialog(
        "GDPR_AD_CONSENT", gdpr->title, gdpr->content, gdpr->privacy_policy_text,
        gdpr->privacy_policy_url, gdpr->decline_text_action_button, gdpr->agree_text_action_button,
        gdpr->back_to_game_text_action_button);
}

// The adapters are told first, then the record is queued, and listeners are called last, so a
// listener runs when the adapters already have the new choice.
void TarvelonComplianceManager::SendCcpaStatus(bool accepted) {
    const CcpaGdprStatusRequestData record = CcpaGdprStatusRequestData::Create(accepted);
    SetAnalyticsConsentForCcpa(accepted);
    SetTrackThirdPartySharingForCcpa(accepted);
    Queue(TarvelonConstants::CCPA_STATUS, record);
    RaiseCcpaStateChange(accepted);
}

// Queues the answer before raising the event; no adapter is called directly here.
void TarvelonComplianceManager::SendGdprAdConsentStatus(bool accepted) {
    Queue(TarvelonConstants::GDPR_STATUS, CcpaGdprStatusRequestData::Create(accepted));
    RaiseGdprStateChange(accepted);
}

void TarvelonComplianceManager::SetAnalyticsConsentForCcpa(bool accepted) {
    // Without a core or this adapter the choice is skipped silently, while the caller still queues
    // and raises it.
    if (TarvelonCore* core = Core(); core && core->crashAnalyticsAdapter)
        core->crashAnalyticsAdapter->SetConsentForCcpa(accepted);
}

void TarvelonComplianceManager::SetTrackThirdPartySharingForCcpa(bool accepted) {
    if (TarvelonCore* core = Core(); core && core->attributionAdapter)
        core->attributionAdapter->SetTrackThirdPartySharingForCcpa(accepted);
}

void TarvelonComplianceManager::RaiseCcpaStateChange(bool accepted) {
    // Stored before the event, so a listener that reads lastCcpa sees the new answer and not the
    // one before it.
    lastCcpa = accepted;
    OnCCPAStateChangeEvent.Invoke(accepted);
}

void TarvelonComplianceManager::RaiseGdprStateChange(bool accepted) {
    // The same order as for the US answer: the stored value is current before any listener runs.
    lastGdpr = accepted;
    OnGDPRStateChangeEvent.Invoke(accepted);
}

// ---- Data request notices ----

void TarvelonComplianceManager::ShowLoadingNotice() {
    // Stands in while the data request is under way; ShowPinAnswer and ShowErrorNotice each close
    // the current popup before showing their result.
    if (UseNewPopupSystem(PopupType::Loading)) {
        if (auto* popup = ShowOrLog<LoadingPopup>(PopupPaths::Loading, "LoadingPopup")) {
            popup->Initialize("Loading...", 5.0f);
            return;
        }
    }
    // The seven empty strings fill the places of the button label and of the three pairs of link
    // text and address, which ShowPinAnswer passes in full.
    TarvelonAndroid::ShowConsentDialogOnUiThread("LOADING", "Loading...", "", "", "", "", "", "",
                                                 "");
}

void TarvelonComplianceManager::ShowPinAnswer(const Pin& pin) {
    // Done before the display is chosen, so a loading popup is also closed when the answer appears
    // in the native dialog.
    PopupWidgets::CloseCurrentPopup();
    if (UseNewPopupSystem(PopupType::Pin)) {
        if (auto* popup = ShowOrLog<PINPopup>(PopupPaths::Pin, "PinPopup")) {
            popup->Initialize(pin, "Go Back", [] { PopupWidgets::CloseCurrentPopup(); });
            return;
        }
    }
    TarvelonAndroid::ShowConsentDialogOnUiThread(
        "CONTENT", pin.content, "Go Back", pin.privacy_policy_text, pin.privacy_policy_url,
        pin.terms_of_service_text, pin.terms_of_service_url, pin.data_request_text,
        pin.data_request_url);
}

void TarvelonComplianceManager::ShowErrorNotice() {
    // As in ShowPinAnswer, the current popup goes first, whichever way the error is then shown.
    PopupWidgets::CloseCurrentPopup();
    if (UseNewPopupSystem(PopupType::Error)) {
        if (auto* popup = ShowOrLog<ErrorPopup>(PopupPaths::Error, "ErrorPopup")) {
            // The null action means that the manager has nothing to run when the player confirms
            // the error.
            popup->Initialize(kErrorText, "OK", nullptr);
            return;
        }
    }
    TarvelonAndroid::ShowConsentDialogOnUiThread("ERROR", kErrorText, "OK", "", "", "", "", "", "");
}
