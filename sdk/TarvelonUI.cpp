/*
 * Drives the first scene from SDK start to the hand-over to the game. Start subscribes to the
 * core's events and launches the SDK; the open result then leads either to the terms or straight
 * to the consent platform, whose callbacks set attribution sharing and load the game. The later
 * steps are static and look the core up again each time, because they can run after this component
 * is destroyed. The start time is shared statically for the same reason.
 */
#include "sdk/TarvelonUI.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk/IdfaConsentResult.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/compliance/TOSPopup.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace {

engine::Ref<TarvelonUI> instance;

constexpr const char* kFlowTag = "TARVELON-FLOW";
constexpr const char* kCmpTag = "CMP";

// The capitalised words go into the "cmp_popup_ready_to_display" event as well as the log, so
// changing their spelling changes the reported data.
const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

TarvelonUI* TarvelonUI::Instance() {
    return instance.Get();
}

void TarvelonUI::Awake() {
    instance = this;
}

void TarvelonUI::OnDestroy() {
    // Clears the reference only if it still points here, so a newer loader that has already
    // registered in Awake is not wiped out by the old one's destruction.
    if (instance.Get() == this) instance.Reset();
}

void TarvelonUI::Start() {
    // Taken before the SDK starts, so that start-up time counts towards the time span the core is
    // given in LoadGameScene.
    _startTime = engine::Time::time;
    loaderUI = engine::GameObject::Find("loader");
    if (loaderUI) loaderUI->SetActive(true);
    // Owned subscriptions end with the loader when the boot scene replaces it.
    TarvelonCore::onInitialized.Subscribe(this, [this] { OnInitialized(); });
    TarvelonCore::onOpen.Subscribe(this, [this](const OnOpenResult& result) { OnOpen(result); });
    TarvelonCore::onRemoteConfigLoaded.Subscribe(this, [this] { OnRemoteConfigLoaded(); });
    // Comes after the subscriptions so that an event raised during initialisation already finds
    // its handlers.
    InitSdk();
}

void TarvelonUI::InitSdk() {
    Tarvelon::Init();
}

void TarvelonUI::OnInitialized() {
    TarvelonLog::Log("INIT", "Tarvelon Initialized");
}

void TarvelonUI::OnRemoteConfigLoaded() {
    engine::Log::Info(
        "Tarvelon Remote Config Loaded, we can retrieve configuration params via "
        "RemoteConfig.GetInstance().Get() or other variant methods..");
}

void TarvelonUI::OnOpen(const OnOpenResult& result) {
    engine::Log::Info(std::string("Tarvelon Open Result, we can start the game or show gdpr -> ") +
                      BoolText(result.gdprRequired));
    if (!result.gdprRequired) {
        TarvelonLog::Log(kFlowTag, "2. TarvelonUI - ONOPEN - ANDROID - GDPR IS NOT REQUIRED");
        LoadGameSceneWithCmp();
        return;
    }
    // Terms may be absent even when consent is required; an empty response then stands in, and the
    // player is still asked.
    ShowTerms(result.terms.value_or(ComplianceTosResponse{}));
}

// Tries the popup first if the new system is enabled for terms, and uses the native dialog if that
// system is off or returns no popup. The accept handler captures nothing and finds the core when
// it is called, so it does not depend on this loader's lifetime.
void TarvelonUI::ShowTerms(const ComplianceTosResponse& terms) {
    // Accepting ends in the compliance manager, which loads the game.
    auto accept = [] {
        if (TarvelonCore* core = TarvelonCore::Instance()) core->ComplianceGates().SendTosAccept();
    };
    if (Tarvelon::UseNewPopupSystem(PopupType::Tos)) {
        if (auto* popup = TarvelonPopupManager::Instance().ShowPopup<TOSPopup>(PopupPaths::Tos)) {
            popup->Initialize(terms.content, terms.terms_of_service_text,
                              terms.terms_of_service_url, terms.privacy_policy_text,
                              terms.privacy_policy_url, terms.consent_text_action_button, accept);
            return;
        }
        TarvelonLog::LogError(kFlowTag, "Failed to show TosPopup; falling back to native");
    }
    TarvelonAndroid::ShowConsentDialogOnUiThread(
        "TOS", terms.content, terms.consent_text_action_button, terms.privacy_policy_text,
        terms.privacy_policy_url, terms.terms_of_service_text, terms.terms_of_service_url, "", "");
}

// Passes no tracking status, so the automatic denial and the delay both stay off in the consent
// step.
void TarvelonUI::PlayGame() {
    TarvelonLog::Log(kFlowTag, "3. TARVELONUI - PlayGame - ANDROID");
    LoadGameSceneWithCmp();
}

void TarvelonUI::StartIDFAListener() {
    StartCoroutine(CheckIdfaStatus());
}

engine::Routine TarvelonUI::CheckIdfaStatus() {
    TarvelonLog::Log(kFlowTag, "X. TARVELONUI - CheckIdfaStatus");
    const double start = engine::Time::time;
    const IdfaConsentResult& result = IdfaConsentResult::GetInstance();
    // Polls once per frame and ends on an answer or after three seconds: started at time 2.0, it
    // gives up once the clock reaches 5.0. Either way PlayGame follows, so a missing answer can't
    // block the game.
    while (result.GetStatus() == IdfaConsentResult::Status::Waiting &&
           engine::Time::time - start < 3.0)
        co_await engine::NextFrame();
    TarvelonLog::Log(
        kFlowTag,
        std::string("XX. TARVELONUI - CheckIdfaStatus: ") +
            (result.GetStatus() == IdfaConsentResult::Status::Waiting ? "Waiting" : "Resolved"));
    PlayGame();
}

void TarvelonUI::LoadGameSceneWithCmp(std::optional<std::string> status) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) {
        engine::Log::Warning("The Tarvelon SDK core is missing from the first scene");
        return;
    }
    bool autoDeny = false;
    bool withDelay = false;
    // Any answer other than "authorized" brings in the remote denial settings; no answer at all
    // leaves both flags false. For the delay only zero or non-zero matters here: a value of 24
    // merely turns the flag on.
    if (status && *status != "authorized") {
        autoDeny = ReadRemote(SdkRemoteKeys::IsAutoDenyEnabled);
        withDelay = ReadRemote(SdkRemoteKeys::CmpDelayHour) != 0;
    }
    const bool isEea = Utils::IsEeaCountry(core->openResponse.user_country);
    const bool forced = ReadRemote(SdkRemoteKeys::ConsentPlatformForced);
    IConsentPlatformTarvelonAdapter* cmp = core->consentPlatformAdapter.get();
    // Without a consent adapter the game still loads, but the attribution sharing call is skipped.
    if (!cmp) {
        TarvelonLog::LogError(kCmpTag, "Consent platform adapter is missing");
        LoadGameScene();
        return;
    }
    // The first callback reports the outcome of initialisation, the second applies attribution
    // sharing and the third loads the game. They capture at most `isEea`, by value, and never
    // `this`, so they stay valid once the loader is gone.
    cmp->InitializeCmp(
        core->isUcEnabled, isEea, forced, autoDeny, withDelay,
        [isEea](bool initialised, bool shouldCollectConsent) {
            if (!initialised) {
                AttributionSharing(isEea);
                LoadGameScene();
                return;
            }
            Params params = Params::New();
            params.Set("shouldCollectConsent", BoolText(shouldCollectConsent));
            Tarvelon::Event("cmp_popup_ready_to_display", -1, params);
            // With nothing to ask, the game loads right here. Otherwise this callback stops after
            // the event, and loading is left to the last callback.
            if (!shouldCollectConsent) {
                AttributionSharing(isEea);
                LoadGameScene();
            }
        },
        [isEea] { AttributionSharing(isEea); }, [] { LoadGameScene(); });
}

void TarvelonUI::AttributionSharing(bool isEea) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    if (!core->consentPlatformAdapter) {
        TarvelonLog::LogError(kCmpTag, "Consent platform adapter is missing");
        return;
    }
    IAttributionTarvelonAdapter* attribution = core->attributionAdapter.get();
    // The attribution adapter is optional, so its absence ends the step without a log line, unlike
    // a missing consent adapter.
    if (!attribution) return;
    // With consent mode v2 the player's attribution choice stands for both the
    // personalisation and the user-data grant; without it, or before the
    // player chose, the plain form grants both.
    const IConsentPlatformTarvelonAdapter& cmp = *core->consentPlatformAdapter;
    if (ReadRemote(SdkRemoteKeys::ConsentModeV2Enabled) && cmp.DidAttributionConsentSet()) {
        const bool granted = cmp.GetAttributionConsentStatus();
        attribution->SetTrackThirdPartySharing(isEea, granted, granted);
    } else {
        attribution->SetTrackThirdPartySharing(isEea);
    }
}

void TarvelonUI::LoadGameScene() {
    TarvelonLog::Log(kFlowTag, "END. TARVELONUI - LoadGameScene");
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    // The push permission is requested before the scene routine starts, and only if a push adapter
    // exists.
    if (core->pushAdapter) core->pushAdapter->AskPushPermission();
    core->StartGameSceneRoutine(_startTime);
}
