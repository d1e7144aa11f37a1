/*
 * Runs the consent step at start-up and spreads the player's decisions. InitializeCmp may hold the
 * step back after install, StartStep decides whether it applies, and OnReady either finishes
 * quietly or opens the banner; OnDismissed then applies the choices and lets the game load. One
 * shared Callbacks object travels through the whole chain, and its answered flag lets just one of
 * ready, error and time-out act. The decisions themselves are static, so all adapter instances
 * share them.
 */
#include "sdk/adapters/TarvelonConsentPlatformManager.h"

#include <map>

#include "platform/input/Input.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"

namespace {

using M = TarvelonConsentPlatformManager;

constexpr std::int64_t kMillisecondsPerHour = 3'600'000;

// The native consent call of each ad network's service.
const std::map<std::string, const char*>& NetworkConsentCalls() {
    // Keyed by the CMP's template id; the value is the bridge method ApplyConsents calls for that
    // network. A network without an entry here gets no consent call.
    static const std::map<std::string, const char*> calls = {
        {M::kMendoraTemplate, "setMendoraGdprConsent"},
        {M::kAdNetwork1Template, "setAdNetwork1GdprConsent"},
        {M::kAdNetwork2Template, "setAdNetwork2GdprConsent"},
        {M::kAdNetwork3Template, "setAdNetwork3GdprConsent"},
        {M::kAdNetwork4Template, "setAdNetwork4GdprConsent"},
    };
    return calls;
}

}  // namespace

TarvelonConsentPlatformManager::TarvelonConsentPlatformManager(std::shared_ptr<IConsentSdk> sdk)
    : sdk_(std::move(sdk)) {}

void TarvelonConsentPlatformManager::ResetForTests() {
    // The flags and the records are cleared together, since a flag that is set means its record
    // holds a value.
    _didCrashReportConsentSet = _didAnalyticsConsentSet = _didAttributionConsentSet = false;
    _crashReportConsent.reset();
    _analyticsConsent.reset();
    _attributionConsent.reset();
}

bool TarvelonConsentPlatformManager::GetIsCmpInitialized() const {
    return sdk_->IsInitialized();
}

void TarvelonConsentPlatformManager::InitializeCmp(bool isUcEnabled, bool isEea, bool isUcForced,
                                                   bool isAutoDeny, bool shouldInitWithDelay,
                                                   std::function<void(bool, bool)> onInitialize,
                                                   std::function<void()> onAttributionTrackingSet,
                                                   std::function<void()> onLoadGame) {
    // Configured ahead of the delay check, so a held-back start still leaves the SDK configured.
    sdk_->Configure(TarvelonSettings::Get().cmpRulesetId, true);
    auto callbacks = std::make_shared<Callbacks>(Callbacks{
        std::move(onInitialize), std::move(onAttributionTrackingSet), std::move(onLoadGame)});
    if (shouldInitWithDelay) {
        const TarvelonCore* core = TarvelonCore::Instance();
        // Kept in 64 bits because the product is in milliseconds: 600 hours is 2,160,000,000,
        // already beyond a signed 32-bit integer.
        const std::int64_t hours = ReadRemote(SdkRemoteKeys::CmpDelayHour);
        const std::int64_t installTime = core ? core->installTime : 0;
        // With an install time of 1,000,000 and a delay of 24 hours, the limit is 1,000,000 +
        // 86,400,000 = 87,400,000. The banner is held back up to and including that moment.
        // Without a core the install time counts as 0.
        if (installTime + hours * kMillisecondsPerHour >= Utils::Timestamp()) {
            TarvelonLog::Log(kTag, "Consent banner held back: within the delay after install");
            // The first flag says whether the CMP is up, the second whether a banner follows.
            // onLoadGame runs only after a dismissed banner, so a caller given false as the second
            // flag must not wait for it.
            if (callbacks->onInitialize) callbacks->onInitialize(false, false);
            return;
        }
    }
    StartStep(isUcEnabled, isEea, isUcForced, isAutoDeny, std::move(callbacks));
}

void TarvelonConsentPlatformManager::StartStep(bool isUcEnabled, bool isEea, bool isUcForced,
                                               bool isAutoDeny,
                                               std::shared_ptr<Callbacks> callbacks) {
    // Being enabled counts only inside the EEA, while forcing is enough alone. Enabled, outside
    // the EEA and not forced means no step; forced with both others false still runs it.
    if (!((isUcEnabled && isEea) || isUcForced)) {
        if (callbacks->onInitialize) callbacks->onInitialize(false, false);
        return;
    }
    // The timer shares the callbacks object with both SDK answers below. Whichever comes first
    // sets answered, and the later ones return without calling onInitialize a second time.
    if (TarvelonCore* core = TarvelonCore::Instance())
        core->StartCoroutine(SilenceTimeout(callbacks));
    sdk_->Initialize(
        [self = weak_from_this(), isAutoDeny, callbacks](bool shouldCollectConsent) {
            auto adapter = self.lock();
            // If the adapter is gone, answered stays false, so a running time-out can still report
            // the end of the step to the caller.
            if (!adapter || callbacks->answered) return;
            callbacks->answered = true;
            adapter->OnReady(shouldCollectConsent, isAutoDeny, callbacks);
        },
        [callbacks](const std::string& message) {
            if (callbacks->answered) return;
            callbacks->answered = true;
            TarvelonLog::LogError(kTag, "Consent platform failed to initialise: " + message);
            if (callbacks->onInitialize) callbacks->onInitialize(false, false);
        });
}

engine::Routine TarvelonConsentPlatformManager::SilenceTimeout(
    std::shared_ptr<Callbacks> callbacks) {
    // Waits in real time, so a paused or slowed game clock does not stretch the limit.
    co_await engine::WaitForSecondsRealtime(kSilenceTimeout);
    if (callbacks->answered) co_return;
    callbacks->answered = true;
    TarvelonLog::LogError(kTag, "Consent platform did not answer in time");
    if (callbacks->onInitialize) callbacks->onInitialize(false, false);
}

void TarvelonConsentPlatformManager::OnReady(bool shouldCollectConsent, bool isAutoDeny,
                                             std::shared_ptr<Callbacks> callbacks) {
    // No banner in either case: consent is not needed, or it is needed and is to be refused for
    // the player. Only the second sends a denial. Neither goes through ApplyConsents, so the
    // stored decisions and their flags stay unchanged.
    if (!shouldCollectConsent || isAutoDeny) {
        if (shouldCollectConsent) sdk_->DenyAllForAll();
        if (callbacks->onInitialize) callbacks->onInitialize(true, false);
        PassTcString();
        return;
    }
    // The caller learns that a banner is coming before it opens, and so before any dismissal can
    // call onLoadGame.
    if (callbacks->onInitialize) callbacks->onInitialize(true, true);
    // The back key in the opening frame would close the banner at once, and
    // the loader waits for it: open it once the key is through.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        // Waiting needs a core to run the coroutine. Without one the banner opens at once.
        if (TarvelonCore* core = TarvelonCore::Instance()) {
            core->StartCoroutine(ShowAfterEscape(weak_from_this(), callbacks));
            return;
        }
    }
    ShowFirstLayer(std::move(callbacks));
}

engine::Routine TarvelonConsentPlatformManager::ShowAfterEscape(
    std::weak_ptr<TarvelonConsentPlatformManager> self, std::shared_ptr<Callbacks> callbacks) {
    // The wait comes before the test because the key is already known to be down in this frame. At
    // least one frame passes, and more if the key is pressed again. The weak pointer keeps the
    // wait from prolonging the adapter's life.
    do {
        co_await engine::NextFrame();
    } while (engine::Input::GetKeyDown(engine::KeyCode::Escape));
    if (auto adapter = self.lock()) adapter->ShowFirstLayer(std::move(callbacks));
}

void TarvelonConsentPlatformManager::ShowFirstLayer(std::shared_ptr<Callbacks> callbacks) {
    sdk_->ShowFirstLayer(CmpLayout::PopupCenter,
                         [self = weak_from_this(), callbacks](const CmpConsentResponse& response) {
                             if (auto adapter = self.lock())
                                 adapter->OnDismissed(response, *callbacks);
                         });
}

void TarvelonConsentPlatformManager::OnDismissed(const CmpConsentResponse& response,
                                                 const Callbacks& callbacks) {
    Params params = Params::New();
    params.Set("user_interaction", static_cast<std::int32_t>(response.userInteraction));
    // Decisions are stored and handed to the networks before onLoadGame, so whatever starts there
    // can already query them.
    ApplyConsents(response.consents, callbacks.onAttributionTrackingSet);
    if (callbacks.onLoadGame) callbacks.onLoadGame();
    Tarvelon::Event("cmp_popup_dismissed", -1, params);
    PassTcString();
}

void TarvelonConsentPlatformManager::ApplyConsents(
    const std::vector<CmpServiceConsent>& consents,
    const std::function<void()>& onAttributionTrackingSet) {
    for (const CmpServiceConsent& consent : consents) {
        // Ad networks get their decision at once and nothing is kept for them; the other three
        // services are recorded for the getters. Template ids that match none of these are
        // ignored.
        if (auto call = NetworkConsentCalls().find(consent.templateId);
            call != NetworkConsentCalls().end()) {
            TarvelonAndroid::setAdNetworkGdprConsent(call->second, consent.status);
        } else if (consent.templateId == kCrashReportTemplate) {
            _crashReportConsent = consent;
            // The flag separates a refusal from no answer yet, as the status getter returns false
            // for both.
            _didCrashReportConsentSet = true;
        } else if (consent.templateId == kAnalyticsTemplate) {
            _analyticsConsent = consent;
            _didAnalyticsConsentSet = true;
        } else if (consent.templateId == kAttributionTemplate) {
            _attributionConsent = consent;
            _didAttributionConsentSet = true;
            // Called after the attribution record is stored, so the callback can read it.
            // Crash-report or analytics entries later in the list are not stored yet at that
            // point.
            if (onAttributionTrackingSet) onAttributionTrackingSet();
        }
    }
}

void TarvelonConsentPlatformManager::PassTcString() {
    // The string arrives through a callback that captures nothing, so the core is looked up on
    // arrival and the string is dropped if there is none.
    sdk_->GetTCFData([](const std::string& tcString) {
        if (TarvelonCore* core = TarvelonCore::Instance()) core->SetTCString(tcString);
    });
}

void TarvelonConsentPlatformManager::ShowSecondLayer() {
    sdk_->ShowSecondLayer(GetBannerSettings(), [](const CmpConsentResponse& response) {
        // Reopened settings update the stored decisions and the networks, but the null callback
        // means the start-up attribution step is not triggered again.
        ApplyConsents(response.consents, nullptr);
    });
}

CmpBannerSettings::General TarvelonConsentPlatformManager::GetGeneralStyleSettings() {
    CmpBannerSettings::General general;
    general.disableSystemBackButton = true;
    general.statusBarColor = "#f51d7e";
    general.windowFullscreen = true;
    return general;
}

CmpBannerSettings::FirstLayer TarvelonConsentPlatformManager::GetFirstLayerStyleSettings() {
    CmpBannerSettings::FirstLayer layer;
    layer.layout = CmpLayout::PopupCenter;
    layer.headerImageUrl = TarvelonSettings::Get().cmpHeaderImageUrl;
    layer.headerImageAlignment = CmpAlignment::Center;
    layer.headerImageHeight = 100.0f;
    layer.titleAlignment = CmpAlignment::Center;
    layer.titleTextSize = 24.0f;
    layer.titleColor = "#FFFFFF";
    layer.messageTextSize = 10.0f;
    layer.messageAlignment = CmpAlignment::Start;
    layer.messageColor = "#e8daef";
    layer.messageLinkColor = "#00d0fc";
    layer.messageUnderlineLink = true;
    // One helper gives both buttons the same look, so only their type differs.
    auto button = [](CmpButtonType type) {
        return CmpButtonSettings{type, 10.0f, "#001d3b", "#00d0fc", 12.0f, false};
    };
    // The outer braces are the list of rows and the inner ones a row: a single row with More
    // followed by AcceptAll.
    layer.buttonRows = {{button(CmpButtonType::More), button(CmpButtonType::AcceptAll)}};
    layer.backgroundColor = "#001d3b";
    layer.cornerRadius = 30.0f;
    layer.overlayColor = "#350aab";
    layer.overlayAlpha = 0.5f;
    return layer;
}

// These settings reach the SDK through ShowSecondLayer; ShowFirstLayer passes just a layout.
CmpBannerSettings TarvelonConsentPlatformManager::GetBannerSettings() {
    CmpBannerSettings settings;
    settings.general = GetGeneralStyleSettings();
    settings.firstLayer = GetFirstLayerStyleSettings();
    settings.secondLayer.showCloseButton = true;
    settings.variantName = "";
    return settings;
}
