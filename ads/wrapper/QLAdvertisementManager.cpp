#include "ads/wrapper/QLAdvertisementManager.h"

#include <charconv>
#include <cstdio>

#include "ads/wrapper/AdRemoteKeys.h"
#include "ads/wrapper/MediationVersionReporter.h"
#include "ads/wrapper/QuilloAdIds.h"
#include "ads/wrapper/QuilloAdsAndroid.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Time.h"
#include "platform/ads/HeaderBiddingSdk.h"
#include "sdk/ITarvelonAdapter.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/events/LtvManager.h"

namespace {

engine::Ref<QLAdvertisementManager> instance;

constexpr const char* kEventsTag = "QLADS-EVENTS";
constexpr const char* kMediationTag = "MEDIATION";
constexpr const char* kBidFloorTag = "Bidfloor test: ";
constexpr const char* kAttributionTag = "ATTRIBUTION";
constexpr const char* kAnalyticsTag = "CRASH-ANALYTICS";

constexpr const char* kFullscreen = "Fullscreen";
constexpr const char* kRewardedVideo = "Rewarded Video";
constexpr const char* kBanner = "Banner";

// The header-bidding integration's local extra parameter names.
constexpr const char* kPreBidResponseKey = "prebid_response";
constexpr const char* kPreBidErrorKey = "prebid_error";

const OpenResponse& CurrentOpenResponse() {
    static const OpenResponse none;
    const TarvelonCore* core = TarvelonCore::Instance();
    return core ? core->openResponse : none;
}

// A remote unit id, the built-in one when absent or empty.
std::string UnitId(const char* key, const std::string& builtIn) {
    std::string id = RemoteConfig::GetInstance().Get(key, builtIn);
    return id.empty() ? builtIn : id;
}

// A piece that is not a whole number waits 0 s.
int RetryPeriod(const std::string& piece) {
    const auto first = piece.find_first_not_of(" \t");
    const auto last = piece.find_last_not_of(" \t");
    if (first == std::string::npos) return 0;
    int value = 0;
    const char* begin = piece.data() + first;
    const char* end = piece.data() + last + 1;
    if (*begin == '+') ++begin;
    auto [at, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && at == end ? value : 0;
}

std::string SecondsText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

}  // namespace

// ---- The live wrapper ----

QLAdvertisementManager* QLAdvertisementManager::Instance() {
    if (QLAdvertisementManager* live = Live()) return live;
    if (auto* found = engine::FindObjectOfType<QLAdvertisementManager>();
        found && !found->isDuplicate_) {
        instance = found;
        return found;
    }
    engine::GameObject* go = engine::GameObject::Create("QLAdvertisementManager");
    // Set before the creation hooks run, so an access from them answers this one.
    instance = go->AddComponent<QLAdvertisementManager>();
    return instance.Get();
}

QLAdvertisementManager* QLAdvertisementManager::Live() {
    QLAdvertisementManager* live = instance.Get();
    if (live == nullptr || live->IsDestroyRequested() || live->gameObject->IsDestroyRequested())
        return nullptr;
    return live;
}

void QLAdvertisementManager::ResetStaticsForTests() {
    instance.Reset();
    _actions.TakeAll();
    OnQuilloAdsSdkInitializedEvent.Clear();
    OnQuilloAdsAdLoadedEvent.Clear();
    OnQuilloAdsAdFailedEvent.Clear();
    OnQuilloAdsAdClickedEvent.Clear();
    OnQuilloAdsAdExpandedEvent.Clear();
    OnQuilloAdsAdCollapsedEvent.Clear();
    OnQuilloAdsInterstitialLoadedEvent.Clear();
    OnQuilloAdsInterstitialFailedEvent.Clear();
    OnQuilloAdsInterstitialDismissedEvent.Clear();
    OnQuilloAdsInterstitialExpiredEvent.Clear();
    OnQuilloAdsInterstitialShownEvent.Clear();
    OnQuilloAdsInterstitialAdShowFailedEvent.Clear();
    OnQuilloAdsInterstitialClickedEvent.Clear();
    OnQuilloAdsRewardedVideoLoadedEvent.Clear();
    OnQuilloAdsRewardedVideoFailedEvent.Clear();
    OnQuilloAdsRewardedVideoShownEvent.Clear();
    OnQuilloAdsRewardedVideoClickedEvent.Clear();
    OnQuilloAdsRewardedVideoFailedToPlayEvent.Clear();
    OnQuilloAdsRewardedVideoReceivedRewardEvent.Clear();
    OnQuilloAdsRewardedVideoClosedEvent.Clear();
    OnQuilloAdsRewardedVideoLeavingApplicationEvent.Clear();
    OnAnalyticsAdapterInitialized.Clear();
}

engine::IMediationSdk& QLAdvertisementManager::Sdk() {
    if (!sdk_) sdk_ = engine::MediationSdk::CurrentShared();
    return *sdk_;
}

// ---- Creation ----

void QLAdvertisementManager::Awake() {
    Tarvelon::OnLevelCompleted.Subscribe(this, [this] { OnLevelCompleted(); });
    if (QLAdvertisementManager* live = Live(); live == nullptr || live == this) {
        instance = this;
        engine::DontDestroyOnLoad(gameObject);
    } else {
        // A second copy still runs its creation steps, as the first did.
        isDuplicate_ = true;
        engine::Destroy(gameObject);
    }
    if (TarvelonCore* core = TarvelonCore::Instance()) {
        attributionAdapter_ = core->attributionAdapter;
        appEventsAdapter_ = core->appEventsAdapter;
        hexarPublishingAdapter_ = core->hexarPublishingAdapter;
        crashAnalyticsAdapter_ = core->crashAnalyticsAdapter;
    }
    MediationVersionReporter::ReportVersionsToCrashReporter();
    InitAnalyticsAdapter();
    QuilloAdsAndroid::Init();
}

void QLAdvertisementManager::Start() {
    if (isDuplicate_) return;
    if (const TarvelonCore* core = TarvelonCore::Instance())
        _isAdFreeDay = core->CheckAdFreePeriod();
    InitMediation("consent_disabled");
}

void QLAdvertisementManager::Update() {
    DrainActions();
}

void QLAdvertisementManager::OnDestroy() {
    if (!sdk_) return;
    engine::MediationCallbacks& c = sdk_->Callbacks();
    if (revenueHandles_.size() == 3) {
        c.OnInterstitialRevenuePaid.Unsubscribe(revenueHandles_[0]);
        c.OnRewardedRevenuePaid.Unsubscribe(revenueHandles_[1]);
        c.OnBannerRevenuePaid.Unsubscribe(revenueHandles_[2]);
    }
    revenueHandles_.clear();
}

void QLAdvertisementManager::ExecuteOnMainThread(std::function<void()> action) {
    if (action) _actions.Enqueue(std::move(action));
}

void QLAdvertisementManager::DrainActions() {
    for (auto& action : _actions.TakeAll()) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("QLAdvertisementManager action failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("QLAdvertisementManager action failed");
        }
    }
}

// ---- Initialisation ----

void QLAdvertisementManager::init(bool /*isDebugEnabled*/) {
    Init(std::nullopt);
}

void QLAdvertisementManager::Init(std::optional<AdInitConfig> config) {
    _adInitConfig = config.value_or(AdInitConfig{});
    Params params = Params::New();
    params.Set("load_interstitial", _adInitConfig->loadInterstitial ? 1 : 0);
    params.Set("load_rewarded", _adInitConfig->loadRewarded ? 1 : 0);
    params.Set("load_banner", _adInitConfig->loadBanner ? 1 : 0);
    Tarvelon::Event(AdWrittenNames::AdsInitEvent, -1, params);
    InitInternal("", false);
}

void QLAdvertisementManager::InitInternal(const std::string& /*appKey*/, bool /*isDebugEnabled*/) {
    const QuilloAdIds& ids = QuilloAdIds::Get();
    _appKey = ids.AppKey;

    const AdConfig& adConfig = CurrentOpenResponse().ad_config;
    _isBidFloorEnabled = adConfig.bidfloor_enabled;
    _isBidFloorIntEnabled = adConfig.bidfloor_int_enabled;
    _isBidFloorRwEnabled = adConfig.bidfloor_rw_enabled;
    _isBidFloorTestFlowEnabled = adConfig.bidfloor_test_flow_enabled;

    _bannerAdUnit = UnitId(AdRemoteKeys::CustomBannerAdUnitId, ids.BannerAdUnitAndroid);
    _interstitialAdUnit =
        UnitId(AdRemoteKeys::CustomInterstitialAdUnitId, ids.InterstitialAdUnitAndroid);
    _rewardedVideoAdUnit = UnitId(AdRemoteKeys::CustomRewardedAdUnitId, ids.RewardedAdUnitAndroid);

    const bool test = _isBidFloorTestFlowEnabled;
    _interstitialHighAdUnit =
        test ? ids.TestInterstitialHighAdUnitAndroid : ids.InterstitialHighAdUnitAndroid;
    _interstitialMidAdUnit =
        test ? ids.TestInterstitialMidAdUnitAndroid : ids.InterstitialMidAdUnitAndroid;
    _interstitialNormalAdUnit =
        test ? ids.TestInterstitialNormalAdUnitAndroid : ids.InterstitialNormalAdUnitAndroid;
    _rewardedVideoHighAdUnit =
        test ? ids.TestRewardedHighAdUnitAndroid : ids.RewardedHighAdUnitAndroid;
    _rewardedVideoMidAdUnit =
        test ? ids.TestRewardedMidAdUnitAndroid : ids.RewardedMidAdUnitAndroid;
    _rewardedVideoNormalAdUnit =
        test ? ids.TestRewardedNormalAdUnitAndroid : ids.RewardedNormalAdUnitAndroid;
    _preBidAppId = ids.PreBidAppIdAndroid;
    _preBidBannerSlotId = ids.PreBidBannerSlotIdAndroid;
    _preBidInterstitialVideoSlotId = ids.PreBidInterstitialVideoSlotIdAndroid;
    _preBidRewardedVideoSlotId = ids.PreBidRewardedVideoSlotIdAndroid;

    timers.clear();
    for (const std::string& piece :
         adConfig.GetList(AdConfigParameters::RetryPeriods, defaultTimerList))
        timers.push_back(RetryPeriod(piece));
    timersInitialized_ = true;

    _ltvManager = &LtvManager::GetInstance();
    recentEcpms_.LoadOnce();
}

void QLAdvertisementManager::InitMediation(const std::string& message) {
    if (CurrentOpenResponse().internal_config.ads_disabled) {
        TarvelonLog::Log(kMediationTag, "Ads are disabled via config");
        return;
    }
    if (_hasInitMediationStarted) {
        TarvelonLog::Log(kMediationTag, "Mediation initialization already started");
        return;
    }
    TarvelonLog::Log(kMediationTag, "Starting mediation initialization with consent: " + message);
    _hasInitMediationStarted = true;
    _isMediationInitialized = false;

    if (!_preBidAppId.empty()) {
        engine::IHeaderBiddingSdk& bidding = engine::HeaderBiddingSdk::Current();
        bidding.Init(_preBidAppId);
        bidding.SetAdNetwork("mediation");
        bidding.SetCustomRichMediaPolicy({"1.0", "2.0", "3.0"});
    }
    engine::IMediationSdk& sdk = Sdk();
    sdk.SetSdkKey(_appKey);
    sdk.SetVerboseLogging(ReadRemote(AdRemoteKeys::VerboseLoggingEnabled));
    StartCoroutine(AttributionIdWhenReady());
    sdk.InitializeSdk();
    RegisterMediationHandlers();
    SubscribeConsent();
}

void QLAdvertisementManager::RegisterMediationHandlers() {
    engine::MediationCallbacks& c = Sdk().Callbacks();
    c.OnSdkInitialized.Subscribe(this, [this] { OnSdkInitializedEvent(); });
    // Revenue may come from another thread: the handlers only queue work, and
    // the queued work finds the live wrapper when it runs.
    auto paid = [](const char* format) {
        return [format](const std::string&, const engine::MediationAdInfo& info) {
            ExecuteOnMainThread([info, format] {
                if (QLAdvertisementManager* live = Live())
                    live->OnImpressionTrackedEvent(info, format);
            });
        };
    };
    revenueHandles_ = {c.OnInterstitialRevenuePaid.Subscribe(paid(kFullscreen)),
                       c.OnRewardedRevenuePaid.Subscribe(paid(kRewardedVideo)),
                       c.OnBannerRevenuePaid.Subscribe(paid(kBanner))};
}

void QLAdvertisementManager::SubscribeConsent() {
    TarvelonComplianceManager::OnCCPAStateChangeEvent.Subscribe(
        this, [this](bool accepted) { Sdk().SetDoNotSell(!accepted); });
    TarvelonComplianceManager::OnGDPRStateChangeEvent.Subscribe(
        this, [this](bool accepted) { Sdk().SetHasUserConsent(accepted); });
    // Answers given while the game scene loaded, before anyone listened.
    if (auto accepted = TarvelonComplianceManager::LastCcpaAccepted())
        Sdk().SetDoNotSell(!*accepted);
    if (auto accepted = TarvelonComplianceManager::LastGdprAccepted())
        Sdk().SetHasUserConsent(*accepted);
}

engine::Routine QLAdvertisementManager::AttributionIdWhenReady() {
    if (!attributionAdapter_) co_return;
    for (;;) {
        TarvelonCore* core = TarvelonCore::Instance();
        if (core == nullptr) co_return;
        if (!core->attributionId.empty()) {
            Sdk().SetUserId(core->userId + "|" + core->attributionId);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void QLAdvertisementManager::OnSdkInitializedEvent() {
    StartCoroutine(LoadAdsAfterInitialization());
    _isMediationInitialized = true;
    _lastRewardedPresenceAt = engine::Time::realtimeSinceStartup;
    _mediationInitializeTime = engine::Clock::UnixMilliseconds();
    StartCoroutine(SendSdkInitEvents());
    if (ReadRemote(AdRemoteKeys::MediationDebuggerEnabled)) Sdk().ShowMediationDebugger();
}

std::string QLAdvertisementManager::FirstUnit(const std::string& single, bool tierFlowOn,
                                              const std::string& high) const {
    if (!_isBidFloorEnabled) return single;
    return tierFlowOn ? high : single;
}

engine::Routine QLAdvertisementManager::LoadAdsAfterInitialization() {
    co_await engine::WaitForSecondsRealtime(1.0);
    if (!_adInitConfig || _adInitConfig->loadInterstitial) {
        if (_isBidFloorEnabled) TarvelonLog::Log(kBidFloorTag, "First Request - high");
        RequestInterstitial(
            FirstUnit(_interstitialAdUnit, _isBidFloorIntEnabled, _interstitialHighAdUnit));
    }
    co_await engine::WaitForSecondsRealtime(1.0);
    if (!_adInitConfig || _adInitConfig->loadRewarded)
        RequestRewardedAd(
            FirstUnit(_rewardedVideoAdUnit, _isBidFloorRwEnabled, _rewardedVideoHighAdUnit));
    _bannerBackgroundColor = "#ffffff";
}

engine::Routine QLAdvertisementManager::SendSdkInitEvents() {
    const float timeout = ReadRemote(AdRemoteKeys::AttributionIdTimeout);
    if (TarvelonCore::Instance() != nullptr && attributionAdapter_) {
        auto id = std::make_shared<std::string>();
        attributionAdapter_->GetAdid([id](const std::string& answer) { *id = answer; });
        float waited = 0.0f;
        while (id->empty() && waited < timeout) {
            co_await engine::NextFrame();
            waited += engine::Time::unscaledDeltaTime;
        }
        if (waited >= timeout)
            TarvelonLog::LogError(
                kAttributionTag, "ADID fetch timed out after " + SecondsText(timeout) + " seconds");
    }
    Tarvelon::Event(AdWrittenNames::SdkInitializedEvent, -1);
    readinessAnnounced_ = true;
    OnQuilloAdsSdkInitializedEvent.Invoke();
}

void QLAdvertisementManager::InitAnalyticsAdapter() {
    std::shared_ptr<ICrashAnalyticsTarvelonAdapter> adapter = crashAnalyticsAdapter_;
    if (!adapter) {
        TarvelonLog::OnCrashReporterUnavailable(
            "no crash-and-analytics adapter (ICrashAnalyticsTarvelonAdapter) is registered");
        return;
    }
    // The adapter keeps this callback: it must not keep the adapter.
    std::weak_ptr<ICrashAnalyticsTarvelonAdapter> weak = adapter;
    adapter->InitializeCrashAnalytics([weak] {
        std::shared_ptr<ICrashAnalyticsTarvelonAdapter> adapter = weak.lock();
        if (!adapter) return;
        TarvelonLog::Log(kAnalyticsTag, "Crash and analytics adapter initialized");
        OnAnalyticsAdapterInitialized.Invoke();
        adapter->SetAnalyticsCollectionEnabled(true);
        adapter->GetAnalyticsInstanceId([](const std::optional<std::string>& id) {
            if (!id || id->empty()) return;
            Params params = Params::New();
            params.Set(AdWrittenNames::AnalyticsInstanceIdParameter, *id);
            Tarvelon::Event(AdWrittenNames::AnalyticsInstanceIdEvent, -1, params);
            TarvelonLog::Log(kAnalyticsTag, "Analytics instance id: " + *id);
        });
        TarvelonCore* core = TarvelonCore::Instance();
        if (core == nullptr) return;
        if (!core->userId.empty()) adapter->SetUserId(core->userId);
        if (const std::string& tag = RemoteConfig::GetInstance().GetTag(); !tag.empty())
            TarvelonLog::LogCustomKey(AdWrittenNames::UserTagCrashKey, tag);
        if (!core->consentPlatformAdapter) {
            TarvelonLog::LogError(kAnalyticsTag,
                                  "No consent platform adapter: analytics consent not applied");
            return;
        }
        const ConsentDecisions decisions = core->consentPlatformAdapter->Decisions();
        if (ReadRemote(AdRemoteKeys::ConsentModeV2Enabled) && decisions.analytics)
            adapter->SetAnalyticsConsent(*decisions.analytics);
        if (decisions.crashReport) adapter->SetCrashReportCollectionEnabled(*decisions.crashReport);
    });
}

// ---- Ads ----

bool QLAdvertisementManager::CheckMediationInitialized() const {
    if (!_isMediationInitialized) engine::Log::Error(NotInitializedError);
    return _isMediationInitialized;
}

bool QLAdvertisementManager::isRewardedVideoAvailable() {
    if (!CheckMediationInitialized()) return false;
    return Sdk().IsRewardedAdReady(_rewardedVideoAdUnit);
}

// ---- Requests ----

void QLAdvertisementManager::Send(const std::string& eventName, Ilrd record, bool withRecentEcpms) {
    if (withRecentEcpms) recentEcpms_.AttachTo(record);
    Tarvelon::AdEventV2(eventName, Ilrd::ConvertToJson(record));
}

void QLAdvertisementManager::LoadWithHeaderBidding(
    const std::string& slotId, const std::string& logPrefix,
    std::function<void(const char*, const std::string&)> load) {
    engine::HeaderBiddingSdk::Current().RequestVideo(
        slotId, 320, 480,
        [load, logPrefix](const std::string& response) {
            TarvelonLog::Log(kEventsTag, logPrefix + " success: " + response);
            load(kPreBidResponseKey, response);
        },
        [load, logPrefix](const std::string& message) {
            TarvelonLog::Log(kEventsTag, logPrefix + " failed: " + message);
            load(kPreBidErrorKey, message);
        });
}

void QLAdvertisementManager::RequestInterstitial(const std::string& adUnitId) {
    TarvelonLog::Log(kEventsTag, "RequestInterstitial: " + adUnitId);
    if (!_interstitialHighAdUnit.empty() && adUnitId == _interstitialHighAdUnit)
        ++interstitialCycleId;
    Send("OnInterstitialRequested", Ilrd::CreateIlrd(adUnitId, kFullscreen, interstitialCycleId));
    if (hexarPublishingAdapter_) hexarPublishingAdapter_->LogAdLoadEvent(adUnitId);
    if (isFirstVideoInterstitialRequest && !_preBidInterstitialVideoSlotId.empty()) {
        isFirstVideoInterstitialRequest = false;
        engine::Ref<QLAdvertisementManager> self = this;
        LoadWithHeaderBidding(_preBidInterstitialVideoSlotId, "Inter",
                              [self, adUnitId](const char* key, const std::string& value) {
                                  if (QLAdvertisementManager* live = self.Get()) {
                                      live->Sdk().SetInterstitialLocalExtraParameter(adUnitId, key,
                                                                                     value);
                                      live->Sdk().LoadInterstitial(adUnitId);
                                  }
                              });
        return;
    }
    Sdk().LoadInterstitial(adUnitId);
}

void QLAdvertisementManager::RequestRewardedAd(const std::string& adUnitId) {
    TarvelonLog::Log(kEventsTag, "RequestRewardedAd: " + adUnitId);
    if (!_rewardedVideoHighAdUnit.empty() && adUnitId == _rewardedVideoHighAdUnit)
        ++rewardedAdCycleId;
    Send("OnRewardedRequested", Ilrd::CreateIlrd(adUnitId, kRewardedVideo, rewardedAdCycleId));
    if (hexarPublishingAdapter_) hexarPublishingAdapter_->LogAdLoadEvent(adUnitId);
    if (isFirstRewardedVideoRequest && !_preBidRewardedVideoSlotId.empty()) {
        isFirstRewardedVideoRequest = false;
        engine::Ref<QLAdvertisementManager> self = this;
        LoadWithHeaderBidding(_preBidRewardedVideoSlotId, "Rewarded",
                              [self, adUnitId](const char* key, const std::string& value) {
                                  if (QLAdvertisementManager* live = self.Get()) {
                                      live->Sdk().SetRewardedAdLocalExtraParameter(adUnitId, key,
                                                                                   value);
                                      live->Sdk().LoadRewardedAd(adUnitId);
                                  }
                              });
        return;
    }
    Sdk().LoadRewardedAd(adUnitId);
}

// ---- Revenue ----

void QLAdvertisementManager::OnImpressionTrackedEvent(const engine::MediationAdInfo& adInfo,
                                                      const std::string& format) {
    LogRevenue(adInfo, format);
}

void QLAdvertisementManager::LogRevenue(const engine::MediationAdInfo& adInfo,
                                        const std::string& format) {
    TarvelonLog::Log(kEventsTag, "OnImpressionTrackedEvent: " + format + " " + adInfo.ToString());
}
