/*
 * Runs the game's interstitial, rewarded and banner ads on a mediation SDK and turns the SDK's
 * callbacks into analytics events and game events. Init reads unit ids and retry periods; Start
 * then initialises the SDK with the key Init stored, so Init has to come first. Once the SDK is
 * ready, the first ads are requested, and the close and failure handlers keep requesting new ones.
 * Interstitials and rewarded ads take one of three routes: a postbid chain, price tiers (high,
 * mid, normal) or a single unit. ExecuteOnMainThread queues work that Update runs.
 */
#include "ads/wrapper/QLAdvertisementManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "ads/wrapper/AdRemoteKeys.h"
#include "ads/wrapper/MediationVersionReporter.h"
#include "ads/wrapper/QuilloAdIds.h"
#include "ads/wrapper/QuilloAdsAndroid.h"
#include "ads/wrapper/RevenueForwardingUtils.h"
#include "ads/wrapper/SegmentTargeting.h"
#include "platform/Clock.h"
#include "platform/ColorUtility.h"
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
#include "sdk/events/QuilloEventUtils.h"

namespace {

engine::Ref<QLAdvertisementManager> instance;

constexpr const char* kEventsTag = "QLADS-EVENTS";
constexpr const char* kMediationTag = "MEDIATION";
constexpr const char* kBidFloorTag = "Bidfloor test: ";
constexpr const char* kAttributionTag = "ATTRIBUTION";
constexpr const char* kAnalyticsTag = "CRASH-ANALYTICS";

// These must equal the texts in ImpressionRevenue: they go to OnImpressionTrackedEvent as the
// format, and HXAdFormatOf answers Unknown for any other spelling.
constexpr const char* kFullscreen = "Fullscreen";
constexpr const char* kRewardedVideo = "Rewarded Video";
constexpr const char* kBanner = "Banner";

// The header-bidding integration's local extra parameter names.
constexpr const char* kPreBidResponseKey = "prebid_response";
constexpr const char* kPreBidErrorKey = "prebid_error";

// Without a core the caller gets a reference to an empty response that lives as long as the
// program, so it reads default settings and needs no null check.
const OpenResponse& CurrentOpenResponse() {
    static const OpenResponse none;
    const TarvelonCore* core = TarvelonCore::Instance();
    return core ? core->openResponse : none;
}

// A remote unit id, the built-in one when absent or empty.
std::string UnitId(const char* key, const std::string& builtIn) {
    // Two fallbacks: Get covers a missing key, and the line below covers a key that is present
    // with an empty text.
    std::string id = RemoteConfig::GetInstance().Get(key, builtIn);
    return id.empty() ? builtIn : id;
}

// A piece that is not a whole number waits 0 s.
int RetryPeriod(const std::string& piece) {
    // Blanks around the number are cut off first, so " 15 " counts as 15; a piece of blanks alone
    // is 0.
    const auto first = piece.find_first_not_of(" \t");
    const auto last = piece.find_last_not_of(" \t");
    if (first == std::string::npos) return 0;
    int value = 0;
    const char* begin = piece.data() + first;
    const char* end = piece.data() + last + 1;
    // std::from_chars takes a minus sign but refuses a plus, so "+5" needs its sign skipped.
    if (*begin == '+') ++begin;
    auto [at, ec] = std::from_chars(begin, end, value);
    // The whole piece has to be used up: "2.5" stops at the point and "10s" at the letter, and
    // both give 0, as does a number too large for int.
    return ec == std::errc() && at == end ? value : 0;
}

// The %g form drops trailing zeros, so 1.0 is logged as "1" and 2.5 as "2.5".
std::string SecondsText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

}  // namespace

// ---- The live wrapper ----

QLAdvertisementManager* QLAdvertisementManager::Instance() {
    // Looks in three places in turn: the registered wrapper, one that stands in the scene but
    // isn't registered yet, and last a new object made for it. The call therefore creates a
    // wrapper as a side effect; use Live() to ask without creating one.
    if (QLAdvertisementManager* live = Live()) return live;
    // A duplicate can still be found in the scene until its requested destruction happens, hence
    // the extra test.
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

// Counts a wrapper as gone as soon as its destruction, or that of its game object, is requested.
// It may still exist for a while, but a new one can already take its place.
QLAdvertisementManager* QLAdvertisementManager::Live() {
    QLAdvertisementManager* live = instance.Get();
    if (live == nullptr || live->IsDestroyRequested() || live->gameObject->IsDestroyRequested())
        return nullptr;
    return live;
}

// The events and the action queue are static and outlive an instance, so subscribers of one test
// would be called in the next. A static event added to the class needs its line here too.
void QLAdvertisementManager::ResetStaticsForTests() {
    instance.Reset();
    RevenueForwardingUtils::ResetForTests();
    RuleTickSeconds = 1.0;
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

// Fetched on first use and then kept, so OnDestroy unsubscribes from the same SDK object that the
// handlers were registered with.
engine::IMediationSdk& QLAdvertisementManager::Sdk() {
    if (!sdk_) sdk_ = engine::MediationSdk::CurrentShared();
    return *sdk_;
}

// ---- Creation ----

void QLAdvertisementManager::Awake() {
    Tarvelon::OnLevelCompleted.Subscribe(this, [this] { OnLevelCompleted(); });
    // Registers this component when there is no live wrapper, or when it is the registered one
    // already; the object then survives scene changes.
    if (QLAdvertisementManager* live = Live(); live == nullptr || live == this) {
        instance = this;
        engine::DontDestroyOnLoad(gameObject);
    } else {
        // A second copy still runs its creation steps, as the first did.
        isDuplicate_ = true;
        engine::Destroy(gameObject);
    }
    // The adapters are copied before InitAnalyticsAdapter below, which reads
    // crashAnalyticsAdapter_. Without a core they stay as they are, and code that uses one tests
    // it first.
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
    // A duplicate stops here, so it doesn't start the SDK or register a second set of handlers.
    if (isDuplicate_) return;
    if (const TarvelonCore* core = TarvelonCore::Instance())
        _isAdFreeDay = core->CheckAdFreePeriod();
    // The text goes into the log line of InitMediation and decides nothing.
    InitMediation("consent_disabled");
}

void QLAdvertisementManager::Update() {
    DrainActions();
}

void QLAdvertisementManager::OnDestroy() {
    // Tests the member instead of calling Sdk(), which would fetch an SDK just to tear down a
    // wrapper that had not used one.
    if (!sdk_) return;
    engine::MediationCallbacks& c = sdk_->Callbacks();
    // The revenue handlers are subscribed without an owner, so they have to be removed by handle.
    // The list is empty until RegisterMediationHandlers has filled it, in the order interstitial,
    // rewarded, banner that is used here.
    if (revenueHandles_.size() == 3) {
        c.OnInterstitialRevenuePaid.Unsubscribe(revenueHandles_[0]);
        c.OnRewardedRevenuePaid.Unsubscribe(revenueHandles_[1]);
        c.OnBannerRevenuePaid.Unsubscribe(revenueHandles_[2]);
    }
    revenueHandles_.clear();
}

void QLAdvertisementManager::ExecuteOnMainThread(std::function<void()> action) {
    // An empty function is dropped at the door, since calling it in the drain would throw.
    if (action) _actions.Enqueue(std::move(action));
}

void QLAdvertisementManager::DrainActions() {
    // Most frames bring nothing: asking takes only the lock, where taking
    // would build and free a queue each frame.
    if (_actions.IsEmpty()) return;
    // The queue is taken as a whole before the first action runs, so an action that queues another
    // one leaves it for a later drain and can't keep this loop going.
    for (auto& action : _actions.TakeAll()) {
        // Caught per action: one that throws is logged and those behind it still run.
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
    // Goes with the defaults of AdInitConfig: interstitial and rewarded ads on, banner off.
    Init(std::nullopt);
}

void QLAdvertisementManager::Init(std::optional<AdInitConfig> config) {
    // Stored, because LoadAdsAfterInitialization reads it much later to decide which formats get a
    // first request.
    _adInitConfig = config.value_or(AdInitConfig{});
    Params params = Params::New();
    params.Set("load_interstitial", _adInitConfig->loadInterstitial ? 1 : 0);
    params.Set("load_rewarded", _adInitConfig->loadRewarded ? 1 : 0);
    params.Set("load_banner", _adInitConfig->loadBanner ? 1 : 0);
    Tarvelon::Event(AdWrittenNames::AdsInitEvent, -1, params);
    InitInternal("", false);
}

// Fills the state that the later steps take for granted: the app key, the bid-floor switches, the
// unit ids and the retry periods. Both parameters are ignored; the key comes from QuilloAdIds.
void QLAdvertisementManager::InitInternal(const std::string& /*appKey*/, bool /*isDebugEnabled*/) {
    const QuilloAdIds& ids = QuilloAdIds::Get();
    _appKey = ids.AppKey;

    const AdConfig& adConfig = CurrentOpenResponse().ad_config;
    _isBidFloorEnabled = adConfig.bidfloor_enabled;
    _isBidFloorIntEnabled = adConfig.bidfloor_int_enabled;
    _isBidFloorRwEnabled = adConfig.bidfloor_rw_enabled;
    _isBidFloorTestFlowEnabled = adConfig.bidfloor_test_flow_enabled;
    CheckBidFloorTestIds(ids);

    _bannerAdUnit = UnitId(AdRemoteKeys::CustomBannerAdUnitId, ids.BannerAdUnitAndroid);
    _interstitialAdUnit =
        UnitId(AdRemoteKeys::CustomInterstitialAdUnitId, ids.InterstitialAdUnitAndroid);
    _rewardedVideoAdUnit = UnitId(AdRemoteKeys::CustomRewardedAdUnitId, ids.RewardedAdUnitAndroid);

    // One switch picks the test or the live id for the six tier units together, so a walk down the
    // tiers doesn't mix the two sets by this choice.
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
    ResolvePostbidChains(ids);

    // Cleared first, so a second Init replaces the waits instead of adding to them.
    timers.clear();
    std::vector<std::string> periods =
        adConfig.GetList(AdConfigParameters::RetryPeriods, defaultTimerList);
    // An empty or blank value is no value: it would make every retry immediate.
    if (periods.size() == 1 && periods[0].find_first_not_of(" \t") == std::string::npos)
        periods = defaultTimerList;
    // One wait per piece, in list order: "5", " 10" and "x" become 5, 10 and 0 seconds.
    for (const std::string& piece : periods) timers.push_back(RetryPeriod(piece));
    // RetryWait throws until this is set, so a retry can't run on a list that was not filled.
    timersInitialized_ = true;

    RevenueForwarder();
    _ltvManager = &LtvManager::GetInstance();
    recentEcpms_.LoadOnce();
}

void QLAdvertisementManager::InitMediation(const std::string& message) {
    // Tested before the started flag is set: a call refused here leaves the wrapper as it was, and
    // a later call can still start the SDK.
    if (CurrentOpenResponse().internal_config.ads_disabled) {
        TarvelonLog::Log(kMediationTag, "Ads are disabled via config");
        return;
    }
    // Lets the steps below run once per wrapper; a second pass would subscribe the handlers again
    // and each callback would be handled twice.
    if (_hasInitMediationStarted) {
        TarvelonLog::Log(kMediationTag, "Mediation initialization already started");
        return;
    }
    TarvelonLog::Log(kMediationTag, "Starting mediation initialization with consent: " + message);
    _hasInitMediationStarted = true;
    _isMediationInitialized = false;
    ExcludeBidFloorUnits();

    // Without an app id the header-bidding SDK isn't touched here at all.
    if (!_preBidAppId.empty()) {
        engine::IHeaderBiddingSdk& bidding = engine::HeaderBiddingSdk::Current();
        bidding.Init(_preBidAppId);
        bidding.SetAdNetwork("mediation");
        bidding.SetCustomRichMediaPolicy({"1.0", "2.0", "3.0"});
    }
    engine::IMediationSdk& sdk = Sdk();
    // The key and the logging switch are handed over before InitializeSdk, as settings of the
    // start that follows.
    sdk.SetSdkKey(_appKey);
    sdk.SetVerboseLogging(ReadRemote(AdRemoteKeys::VerboseLoggingEnabled));
    // Runs beside the start and doesn't hold it up; the id may arrive many frames later.
    StartCoroutine(AttributionIdWhenReady());
    SegmentTargeting::Apply(CurrentOpenResponse().segment_config, _ltvManager, sdk);
    sdk.InitializeSdk();
    RegisterMediationHandlers();
    SubscribeConsent();
}

void QLAdvertisementManager::RegisterMediationHandlers() {
    engine::MediationCallbacks& c = Sdk().Callbacks();
    c.OnSdkInitialized.Subscribe(this, [this] { OnSdkInitializedEvent(); });
    // Revenue may come from another thread: the handlers only queue work.
    auto paid = [](const char* format) {
        // Captures the format text and no wrapper, so the handler stays valid on whatever thread
        // it is called, even while the wrapper goes away. The format points to a literal, which
        // lives as long as the program.
        return [format](const std::string&, const engine::MediationAdInfo& info) {
            OnImpressionTrackedEvent(info, format);
        };
    };
    using Unit = const std::string&;
    using Info = const engine::MediationAdInfo&;
    using Error = const engine::MediationErrorInfo&;
    c.OnInterstitialLoaded.Subscribe(this,
                                     [this](Unit u, Info i) { OnInterstitialLoadedEvent(u, i); });
    c.OnInterstitialLoadFailed.Subscribe(
        this, [this](Unit u, Error e) { OnInterstitialFailedEvent(u, e); });
    c.OnInterstitialDisplayed.Subscribe(this,
                                        [this](Unit u, Info i) { OnInterstitialShownEvent(u, i); });
    c.OnInterstitialClicked.Subscribe(this,
                                      [this](Unit u, Info i) { OnInterstitialClickedEvent(u, i); });
    c.OnInterstitialHidden.Subscribe(
        this, [this](Unit u, Info i) { OnInterstitialDismissedEvent(u, i); });
    c.OnInterstitialDisplayFailed.Subscribe(
        this, [this](Unit u, Error e, Info i) { OnInterstitialFailedToShowEvent(u, e, i); });
    c.OnRewardedLoaded.Subscribe(this,
                                 [this](Unit u, Info i) { OnRewardedVideoLoadedEvent(u, i); });
    c.OnRewardedLoadFailed.Subscribe(this,
                                     [this](Unit u, Error e) { OnRewardedVideoFailedEvent(u, e); });
    c.OnRewardedDisplayed.Subscribe(this,
                                    [this](Unit u, Info i) { OnRewardedVideoShownEvent(u, i); });
    c.OnRewardedClicked.Subscribe(this,
                                  [this](Unit u, Info i) { OnRewardedVideoClickedEvent(u, i); });
    c.OnRewardedHidden.Subscribe(this,
                                 [this](Unit u, Info i) { OnRewardedVideoClosedEvent(u, i); });
    c.OnRewardedDisplayFailed.Subscribe(
        this, [this](Unit u, Error e, Info i) { OnRewardedVideoFailedToPlayEvent(u, e, i); });
    // The reward object of the SDK is ignored: what the player gets is decided by the game, not by
    // the amount set for the ad unit.
    c.OnRewardedReceivedReward.Subscribe(this,
                                         [this](Unit u, const engine::MediationReward&, Info i) {
                                             OnRewardedVideoReceivedRewardEvent(u, i);
                                         });
    c.OnBannerLoaded.Subscribe(this, [this](Unit u, Info i) { OnAdLoadedEvent(u, i); });
    c.OnBannerClicked.Subscribe(this, [this](Unit u, Info i) { OnAdClickedEvent(u, i); });
    c.OnBannerLoadFailed.Subscribe(this, [this](Unit u, Error e) { OnAdFailedEvent(u, e); });
    c.OnBannerCollapsed.Subscribe(this, [this](Unit u, Info i) { OnAdCollapsedEvent(u, i); });
    c.OnBannerExpanded.Subscribe(this, [this](Unit u, Info i) { OnAdExpandedEvent(u, i); });
    // Keep this order in step with OnDestroy, which picks the handles by position 0, 1 and 2.
    // These three subscriptions pass no owner, unlike those above.
    revenueHandles_ = {c.OnInterstitialRevenuePaid.Subscribe(paid(kFullscreen)),
                       c.OnRewardedRevenuePaid.Subscribe(paid(kRewardedVideo)),
                       c.OnBannerRevenuePaid.Subscribe(paid(kBanner))};
}

void QLAdvertisementManager::SubscribeConsent() {
    // The SDK's flag is the opposite of the answer: accepted means do-not-sell is false, so the
    // value is turned round here and in the replay below.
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

// Looks once a frame until the core has an attribution id, then gives the SDK both ids as one
// text: user "u1" and id "a9" become "u1|a9". It ends without setting anything when there is no
// attribution adapter or the core is gone.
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
    RegisterAdUnits(false);
    RegisterAdUnits(true);
    StartCoroutine(LoadAdsAfterInitialization());
    _isMediationInitialized = true;
    // The moment of initialisation stands in for a rewarded ad's presence, so the time without one
    // is counted from here and not from zero.
    _lastRewardedPresenceAt = engine::Time::realtimeSinceStartup;
    // BannerLoadRoutine measures from this time to hold back banners asked for in the first two
    // seconds.
    _mediationInitializeTime = engine::Clock::UnixMilliseconds();
    StartCoroutine(SendSdkInitEvents());
    if (ReadRemote(AdRemoteKeys::MediationDebuggerEnabled)) Sdk().ShowMediationDebugger();
}

// The tier flow needs both the general switch and the format's own one. With the general switch on
// and the format's off, the answer is still the single unit.
std::string QLAdvertisementManager::FirstUnit(const std::string& single, bool tierFlowOn,
                                              const std::string& high) const {
    if (!_isBidFloorEnabled) return single;
    return tierFlowOn ? high : single;
}

engine::Routine QLAdvertisementManager::LoadAdsAfterInitialization() {
    // The pacing rules are set up before the first wait, a second or more ahead of the first
    // request.
    InitializeDisplayRules();
    // The two waits spread the start: the interstitial request goes out about one second after
    // initialisation and the rewarded one about two, so they don't compete at once. Real time is
    // used, so a paused game doesn't delay them.
    co_await engine::WaitForSecondsRealtime(1.0);
    // No stored configuration counts as yes, so the format is loaded even when Init was not given
    // any choice.
    if (!_adInitConfig || _adInitConfig->loadInterstitial) {
        if (PostBidAdUnitManager* chain = ActiveChain(false)) {
            // A chain without a first unit passes on an empty id; RequestInterstitial then looks
            // for a start unit itself and gives up when there is none.
            const PostBidAdUnitState* start = chain->GetFirstUnit();
            RequestInterstitial(start ? start->Id : std::string());
        } else {
            if (_isBidFloorEnabled) TarvelonLog::Log(kBidFloorTag, "First Request - high");
            RequestInterstitial(
                FirstUnit(_interstitialAdUnit, _isBidFloorIntEnabled, _interstitialHighAdUnit));
        }
    }
    co_await engine::WaitForSecondsRealtime(1.0);
    if (!_adInitConfig || _adInitConfig->loadRewarded) {
        if (PostBidAdUnitManager* chain = ActiveChain(true)) {
            const PostBidAdUnitState* start = chain->GetFirstUnit();
            RequestRewardedAd(start ? start->Id : std::string());
        } else {
            RequestRewardedAd(
                FirstUnit(_rewardedVideoAdUnit, _isBidFloorRwEnabled, _rewardedVideoHighAdUnit));
        }
    }
    _bannerBackgroundColor = "#ffffff";
}

// Waits a limited time for the attribution id, then announces that the SDK is ready whether or not
// the id came. The wait delays the announcement and not the ad requests, which run in their own
// routine.
engine::Routine QLAdvertisementManager::SendSdkInitEvents() {
    const float timeout = ReadRemote(AdRemoteKeys::AttributionIdTimeout);
    if (TarvelonCore::Instance() != nullptr && attributionAdapter_) {
        // Shared between this routine and the adapter's callback, because an answer may come after
        // the time-out, when the routine and its locals are gone.
        auto id = std::make_shared<std::string>();
        attributionAdapter_->GetAdid([id](const std::string& answer) { *id = answer; });
        float waited = 0.0f;
        while (id->empty() && waited < timeout) {
            co_await engine::NextFrame();
            // Unscaled time keeps the limit honest while the game runs with its time scale at
            // zero.
            waited += engine::Time::unscaledDeltaTime;
        }
        if (waited >= timeout)
            TarvelonLog::LogError(
                kAttributionTag, "ADID fetch timed out after " + SecondsText(timeout) + " seconds");
    }
    Tarvelon::Event(AdWrittenNames::SdkInitializedEvent, -1);
    // Set before the listeners are called, so one that asks for the state from inside the event
    // already sees it.
    readinessAnnounced_ = true;
    OnQuilloAdsSdkInitializedEvent.Invoke();
}

void QLAdvertisementManager::InitAnalyticsAdapter() {
    std::shared_ptr<ICrashAnalyticsTarvelonAdapter> adapter = crashAnalyticsAdapter_;
    if (!adapter) {
        // The crash reporter is told why it won't come, and nothing else of the set-up runs.
        TarvelonLog::OnCrashReporterUnavailable(
            "no crash-and-analytics adapter (ICrashAnalyticsTarvelonAdapter) is registered");
        return;
    }
    // The adapter keeps this callback: it must not keep the adapter.
    std::weak_ptr<ICrashAnalyticsTarvelonAdapter> weak = adapter;
    adapter->InitializeCrashAnalytics([weak] {
        // Holds the adapter for the length of the callback; when it is already gone there is
        // nothing left to set up.
        std::shared_ptr<ICrashAnalyticsTarvelonAdapter> adapter = weak.lock();
        if (!adapter) return;
        TarvelonLog::Log(kAnalyticsTag, "Crash and analytics adapter initialized");
        OnAnalyticsAdapterInitialized.Invoke();
        adapter->SetAnalyticsCollectionEnabled(true);
        adapter->GetAnalyticsInstanceId([](const std::optional<std::string>& id) {
            // Without an id there is no event, rather than one with an empty parameter.
            if (!id || id->empty()) return;
            Params params = Params::New();
            params.Set(AdWrittenNames::AnalyticsInstanceIdParameter, *id);
            Tarvelon::Event(AdWrittenNames::AnalyticsInstanceIdEvent, -1, params);
            TarvelonLog::Log(kAnalyticsTag, "Analytics instance id: " + *id);
        });
        TarvelonCore* core = TarvelonCore::Instance();
        // The steps from here on need the core for the user id and the consent decisions; the
        // collection switch and the instance id above work without it.
        if (core == nullptr) return;
        if (!core->userId.empty()) adapter->SetCrashReportUserId(core->userId);
        if (const std::string& tag = RemoteConfig::GetInstance().GetTag(); !tag.empty())
            TarvelonLog::LogCustomKey(AdWrittenNames::UserTagCrashKey, tag);
        if (!core->consentPlatformAdapter) {
            TarvelonLog::LogError(kAnalyticsTag,
                                  "No consent platform adapter: analytics consent not applied");
            return;
        }
        const ConsentDecisions decisions = core->consentPlatformAdapter->Decisions();
        // Two conditions: the remote switch is on and the platform has a decision. An undecided
        // consent leaves the adapter's setting as it is.
        if (ReadRemote(AdRemoteKeys::ConsentModeV2Enabled) && decisions.analytics)
            adapter->SetAnalyticsConsent(*decisions.analytics);
        if (decisions.crashReport) adapter->SetCrashReportCollectionEnabled(*decisions.crashReport);
    });
}

// ---- Ads ----

bool QLAdvertisementManager::CheckMediationInitialized() const {
    // Logs an error at each refused call, so polling before the SDK is ready fills the log.
    if (!_isMediationInitialized) engine::Log::Error(NotInitializedError);
    return _isMediationInitialized;
}

bool QLAdvertisementManager::isRewardedVideoAvailable() {
    if (!CheckMediationInitialized()) return false;
    // The replacement is asked about second and just when no rewarded unit is ready, so a real
    // rewarded ad answers first.
    return AnyRewardedUnitReady() || IsNoFillReplacementAvailable();
}

// ---- Requests ----

void QLAdvertisementManager::Send(const std::string& eventName, Ilrd record, bool withRecentEcpms) {
    // The record is a copy, so the lists attached here don't show up in the caller's record, which
    // may be used again afterwards. Banner events pass false and go without them.
    if (withRecentEcpms) recentEcpms_.AttachTo(record);
    Tarvelon::AdEventV2(eventName, Ilrd::ConvertToJson(record));
}

// Calls `load` on both outcomes, with the bid response under one key or the error text under the
// other. A failed bid thus still leads to a mediation load and doesn't cost the ad.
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

void QLAdvertisementManager::RequestInterstitial(const std::string& requestedId) {
    TarvelonLog::Log(kEventsTag, "RequestInterstitial: " + requestedId);
    std::string adUnitId = requestedId;
    if (PostBidAdUnitManager* chain = ActiveChain(false)) {
        // With a chain active, the cycle number rises when its unit at index 0 is requested; the
        // later units belong to the same cycle. An id the chain doesn't know is swapped for the
        // first unit below.
        if (const PostBidAdUnitState* unit = chain->GetUnit(adUnitId)) {
            if (unit->Index == 0) ++interstitialCycleId;
        } else {
            const PostBidAdUnitState* start = chain->GetFirstUnit();
            if (start == nullptr) return;
            adUnitId = start->Id;
        }
    } else if (!_interstitialHighAdUnit.empty() && adUnitId == _interstitialHighAdUnit) {
        // In the tier flow a new cycle begins at the high unit, and the mid and normal requests
        // after it keep the number. The test for empty stops an unset high unit from matching an
        // empty id.
        ++interstitialCycleId;
    }
    Ilrd requested = Ilrd::CreateIlrd(adUnitId, kFullscreen, interstitialCycleId);
    ApplyPostbid(requested, false, adUnitId, std::nullopt, true);
    Send("OnInterstitialRequested", requested);
    if (hexarPublishingAdapter_) hexarPublishingAdapter_->LogAdLoadEvent(adUnitId);
    // Renewed before the load starts, because the load handlers report the uuid of whatever record
    // is current by then.
    _quilloInterstitialAd = QuilloInterstitialAd::RefreshAd();
    if (isFirstVideoInterstitialRequest && !_preBidInterstitialVideoSlotId.empty()) {
        // Cleared before the bid is asked for, not when it answers, so a request made in between
        // takes the direct way and doesn't ask for a second bid.
        isFirstVideoInterstitialRequest = false;
        // The bid may answer after the wrapper is destroyed. The callback holds a Ref and checks
        // it, where a plain `this` could point to a dead object.
        engine::Ref<QLAdvertisementManager> self = this;
        LoadWithHeaderBidding(_preBidInterstitialVideoSlotId, "Inter",
                              [self, adUnitId](const char* key, const std::string& value) {
                                  if (QLAdvertisementManager* live = self.Get()) {
                                      // The parameter is set before LoadUnit so that the load can
                                      // carry it to the mediation SDK.
                                      live->Sdk().SetInterstitialLocalExtraParameter(adUnitId, key,
                                                                                     value);
                                      live->LoadUnit(false, adUnitId);
                                  }
                              });
        return;
    }
    LoadUnit(false, adUnitId);
}

// The rewarded counterpart of RequestInterstitial. One difference matters: an id that the chain
// doesn't know isn't swapped for the first unit but requested as it is.
void QLAdvertisementManager::RequestRewardedAd(const std::string& adUnitId) {
    TarvelonLog::Log(kEventsTag, "RequestRewardedAd: " + adUnitId);
    if (PostBidAdUnitManager* chain = ActiveChain(true)) {
        // As with interstitials, the number rises at the start of a walk through the units and
        // stays the same for the rest of it.
        if (chain->IsFirstUnit(adUnitId)) ++rewardedAdCycleId;
    } else if (!_rewardedVideoHighAdUnit.empty() && adUnitId == _rewardedVideoHighAdUnit) {
        ++rewardedAdCycleId;
    }
    Ilrd requested = Ilrd::CreateIlrd(adUnitId, kRewardedVideo, rewardedAdCycleId);
    ApplyPostbid(requested, true, adUnitId, std::nullopt, true);
    Send("OnRewardedRequested", requested);
    if (hexarPublishingAdapter_) hexarPublishingAdapter_->LogAdLoadEvent(adUnitId);
    _quilloRewardedAd = QuilloRewardedAd::RefreshAd();
    if (isFirstRewardedVideoRequest && !_preBidRewardedVideoSlotId.empty()) {
        // This flag is separate from the interstitial one, so each format gets its own single
        // header-bidding attempt.
        isFirstRewardedVideoRequest = false;
        engine::Ref<QLAdvertisementManager> self = this;
        LoadWithHeaderBidding(_preBidRewardedVideoSlotId, "Rewarded",
                              [self, adUnitId](const char* key, const std::string& value) {
                                  if (QLAdvertisementManager* live = self.Get()) {
                                      live->Sdk().SetRewardedAdLocalExtraParameter(adUnitId, key,
                                                                                   value);
                                      live->LoadUnit(true, adUnitId);
                                  }
                              });
        return;
    }
    LoadUnit(true, adUnitId);
}

// ---- Shared steps ----

std::optional<std::int64_t> QLAdvertisementManager::TakeDisplayDuration(
    std::optional<std::int64_t>& requestedAt) {
    // Without a noted start there is no duration, and the field is then omitted from the JSON.
    if (!requestedAt) return std::nullopt;
    // Counted from the show request, so the SDK's time to bring up the ad is included: requested
    // at 1000 and closed at 31500 gives 30500 ms. Resetting the start keeps it from being used for
    // a second close.
    const std::int64_t duration = engine::Clock::UnixMilliseconds() - *requestedAt;
    requestedAt.reset();
    return duration;
}

void QLAdvertisementManager::StartSoundReset() {
    StartCoroutine(Tarvelon::ResetSoundWithDelay());
}

namespace {

// Gives the code as decimal text, such as "204" for 204; there is no lookup of a readable name.
std::string ErrorCodeName(const engine::MediationErrorInfo& error) {
    return std::to_string(error.code);
}

}  // namespace

// ---- Interstitial ----

bool QLAdvertisementManager::isInterstitialReady() {
    // Answers by the route in force. The chain looks for a ready unit, the tier flow takes its
    // first marked tier and checks that unit again, and the single unit relies on the flag kept by
    // the load, show and failure handlers. The id stays empty in the report when the chain or the
    // tiers have nothing to offer.
    std::string unitId;
    bool ready = false;
    if (ActiveChain(false)) {
        if (const PostBidAdUnitState* unit = ReadyChainUnit(false)) {
            unitId = unit->Id;
            ready = true;
        }
    } else if (TierFlowOn(false)) {
        if (auto tier = FirstMarkedTier(false)) {
            unitId = *tier;
            ready = IsUnitReady(false, unitId);
        }
    } else {
        unitId = _interstitialAdUnit;
        ready = _isInterstitialReady;
    }
    // Asking is itself an event, since games ask before each show; the throttle in the callee
    // keeps frequent polling from flooding the analytics.
    ReportInterstitialShowCall(unitId, ready);
    return ready;
}

void QLAdvertisementManager::ReportInterstitialShowCall(const std::string& unitId, bool isReady) {
    const int throttle = ReadRemote(AdRemoteKeys::InterstitialShowCallEventThrottleSeconds);
    const double now = engine::Time::realtimeSinceStartup;
    // A call is held back just when it repeats the last reported answer for the same unit within
    // the throttle time. A change of readiness or unit is sent at once. With 5 s and a report at
    // 10.0, equal calls at 11.0 and 14.0 are counted, and one at 15.0 is sent with suppressedCalls
    // 2.
    if (throttle > 0 && _hasReportedShowCall && isReady == _lastShowCallIsReady &&
        unitId == _lastShowCallAdUnitId && now - _lastShowCallEventAt < throttle) {
        ++_suppressedShowCallCount;
        return;
    }
    Ilrd record;
    record.adUnitId = unitId;
    record.isReadyToShow = isReady;
    record.cycleId = interstitialCycleId;
    // Left without a value at zero, so that the JSON omits the field.
    if (_suppressedShowCallCount > 0) record.suppressedCalls = _suppressedShowCallCount;
    Send("OnInterstitialUserShowCall", record);
    // The new comparison point is stored after a report was sent and not for held-back calls, so a
    // steady stream of calls still produces a report each time the throttle runs out.
    _hasReportedShowCall = true;
    _lastShowCallIsReady = isReady;
    _lastShowCallAdUnitId = unitId;
    _lastShowCallEventAt = now;
    _suppressedShowCallCount = 0;
}

void QLAdvertisementManager::showInterstitial(InterstitialAdSource source) {
    _quilloInterstitialAd.ShowCalled(source);
    // The start for displayDurationMs, which the dismissal handler takes and clears.
    _interstitialShowRequestedAt = engine::Clock::UnixMilliseconds();
    // Drops what is left of an earlier replacement, so a normal interstitial isn't reported as
    // one. While a replacement is in flight this show is that replacement, and its details must
    // stay.
    if (!_isRewardedReplacementInFlight) _activeReplacementImpression.reset();
    std::string unitId = _interstitialAdUnit;
    if (ActiveChain(false)) {
        const PostBidAdUnitState* unit = ReadyChainUnit(false);
        // Nothing ready in the chain: the call ends quietly, without a show and without an event
        // to the game.
        if (unit == nullptr) return;
        TarvelonLog::Log("POSTBID", "showInterstitial, unit[" + std::to_string(unit->Index) + "]");
        unitId = unit->Id;
    } else if (TierFlowOn(false)) {
        unitId = TierToShow(false);
    }
    Sdk().ShowInterstitial(unitId, "", "");
}

void QLAdvertisementManager::OnInterstitialLoadedEvent(const std::string& adUnitId,
                                                       const engine::MediationAdInfo& adInfo) {
    ++adsLoaded_;
    TarvelonLog::Log(kEventsTag, "OnInterstitialLoadedEvent: " + adInfo.ToString());
    // The SDK gives the revenue of one impression and eCPM is per thousand, so 0.008 dollars
    // becomes 8.
    const double ecpm = adInfo.revenue * 1000.0;
    _loadedEcpmByAdUnit[adUnitId] = ecpm;
    // PostbidLoaded may fill this through its reference parameter; on the other two routes it
    // stays empty.
    std::optional<double> multiplierAtLoad;
    if (ActiveChain(false))
        PostbidLoaded(false, adUnitId, ecpm, multiplierAtLoad);
    else if (adUnitId == _interstitialAdUnit)
        _isInterstitialReady = true;
    else
        TierLoaded(false, adUnitId);
    // A successful load ends the back-off: the next failure waits for the first period again.
    interstitialRequestTimerIndex = 0;
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kFullscreen, interstitialCycleId, true);
    ApplyPostbid(record, false, adUnitId, multiplierAtLoad, true);
    Send("OnInterstitialLoadedEvent", record);
    if (hexarPublishingAdapter_) {
        hexarPublishingAdapter_->LogAdLoadedEvent(_quilloInterstitialAd.adUuid,
                                                  adInfo.creativeIdentifier, adInfo.latencyMillis);
        hexarPublishingAdapter_->LogAdLoadedDetailsEvent(
            adUnitId, _quilloInterstitialAd.adUuid, adInfo.networkName,
            HXAdFormat::Interstitial, adInfo.revenue);
    }
    _quilloInterstitialAd.VideoAdReady(record);
    OnQuilloAdsInterstitialLoadedEvent.Invoke(adInfo.networkName);
    StartSoundReset();
}

void QLAdvertisementManager::OnInterstitialFailedEvent(const std::string& adUnitId,
                                                       const engine::MediationErrorInfo& error) {
    ++adLoadFailures_;
    TarvelonLog::Log(kEventsTag, "OnInterstitialFailedEvent: " + error.ToString());
    // An empty id tells RequestInterstitialAgain to retry the single unit; any other id says which
    // unit failed, so the next one can be chosen from it.
    if (adUnitId == _interstitialAdUnit) {
        _isInterstitialReady = false;
        StartCoroutine(RequestInterstitialAgain(""));
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnInterstitialFailedEvent ad unit id : " + adUnitId);
        MarkLoaded(false, adUnitId, false);
        StartCoroutine(RequestInterstitialAgain(adUnitId));
    }
    _quilloInterstitialAd.VideoFailedToLoad();
    Ilrd record = Ilrd::CreateError(&error, adUnitId, kFullscreen, interstitialCycleId);
    ApplyPostbidLoadFailure(record, false, adUnitId);
    Send("OnInterstitialFailedEvent", record);
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdLoadFailedEvent(
            _quilloInterstitialAd.adUuid, error.latencyMillis, ErrorCodeName(error), error.message);
    // The game's listeners get the error code of the ad network behind the mediation, while the
    // publishing adapter above gets the mediation's own code.
    OnQuilloAdsInterstitialFailedEvent.Invoke(
        MediationError{error.message, error.mediatedNetworkErrorCode});
}

void QLAdvertisementManager::OnInterstitialShownEvent(const std::string& adUnitId,
                                                      const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnInterstitialShownEvent: " + adInfo.ToString());
    if (adUnitId == _interstitialAdUnit) {
        // The ad is used up once it is on screen, so readiness ends here and not at the close, and
        // a query during the display answers no.
        _isInterstitialReady = false;
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnInterstitialShownEvent ad unit id : " + adUnitId);
        MarkLoaded(false, adUnitId, false);
    }
    _quilloInterstitialAd.VideoShown();
    std::optional<double> loadMultiplier;
    if (PostBidAdUnitManager* chain = ActiveChain(false)) {
        // The chain is told which unit was shown, as the start of its next cycle.
        chain->SetCycleStartUnit(adUnitId);
        // Reports the floor multiplier in force when the ad was loaded, as the current one may
        // have moved since. A stored value of zero or less counts as not recorded, and the current
        // one is used.
        if (const PostBidAdUnitState* unit = chain->GetUnit(adUnitId))
            loadMultiplier = unit->LastLoadFloorMultiplier > 0.0 ? unit->LastLoadFloorMultiplier
                                                                 : unit->FloorMultiplier;
    }
    // Decides who the display belongs to: a normal interstitial, a replacement in flight, or the
    // impression of a replacement. It is asked once, before anything below changes that state.
    const ReplacementCase replacement = ReplacementCaseFor(adUnitId);
    // Recorded before Send attaches the recent eCPM lists, so the event can include this very ad.
    recentEcpms_.RecordInterstitial(adInfo.revenue * 1000.0);
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kFullscreen, interstitialCycleId, true);
    ApplyPostbid(record, false, adUnitId, loadMultiplier, false);
    if (replacement != ReplacementCase::None) ApplyReplacement(record);
    Send("OnInterstitialShownEvent", record);
    // To the game this is a rewarded ad: the reward flag is reset, the rewarded record is marked
    // and the rewarded event is raised. Leaving here keeps the pacing data below unchanged, so a
    // replacement doesn't postpone the next interstitial.
    if (replacement == ReplacementCase::InFlight) {
        ++rewardedReplacements_;
        _isRewardAvailable = false;
        _quilloRewardedAd.VideoShown(record);
        OnQuilloAdsRewardedVideoShownEvent.Invoke();
        return;
    }
    if (replacement == ReplacementCase::Impression) {
        OnQuilloAdsRewardedVideoShownEvent.Invoke();
        return;
    }
    _activeReplacementImpression.reset();
    ++interstitialsShown_;
    // The time and level of this display feed the pacing rules, and the extra seconds added to the
    // interval are used up by it.
    _lastTimeAdDisplayed = engine::Time::realtimeSinceStartup;
    _addedValue = 0;
    _lastLevelAdDisplayed = CurrentAdLevel().level;
    OnQuilloAdsInterstitialShownEvent.Invoke();
}

void QLAdvertisementManager::OnInterstitialClickedEvent(const std::string& adUnitId,
                                                        const engine::MediationAdInfo& adInfo) {
    // Clicks on a replacement go to the rewarded listeners, since the game asked for a rewarded ad
    // and knows nothing of the interstitial.
    const ReplacementCase replacement = ReplacementCaseFor(adUnitId);
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kFullscreen, interstitialCycleId, false);
    if (replacement != ReplacementCase::None) ApplyReplacement(record);
    Send("OnInterstitialClickedEvent", record);
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdClickEvent(_quilloInterstitialAd.adUuid,
                                                 adInfo.creativeIdentifier, adInfo.latencyMillis);
    if (replacement != ReplacementCase::None)
        OnQuilloAdsRewardedVideoClickedEvent.Invoke();
    else
        OnQuilloAdsInterstitialClickedEvent.Invoke();
}

void QLAdvertisementManager::OnInterstitialDismissedEvent(const std::string& adUnitId,
                                                          const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnInterstitialDismissedEvent: " + adInfo.ToString());
    // Read before the refill below, which starts a new request and could change the answer.
    const bool replacement = ReplacementCaseFor(adUnitId) == ReplacementCase::InFlight;
    // The refill starts the next ad's record; the close belongs to the shown one.
    QuilloInterstitialAd shown = _quilloInterstitialAd;
    if (ActiveChain(false)) {
        PostbidClosed(false, adUnitId);
    } else if (adUnitId == _interstitialAdUnit || !TierFlowOn(false)) {
        // The single unit requests itself again at once. In the tier flow the shown tier loses its
        // mark and the walk starts over at the high unit.
        _isInterstitialReady = false;
        RequestInterstitial(_interstitialAdUnit);
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnInterstitialDismissedEvent ad unit id : " + adUnitId);
        MarkLoaded(false, adUnitId, false);
        RequestInterstitial(_interstitialHighAdUnit);
    }
    // The interstitial record isn't closed for a replacement, because the display counts as a
    // rewarded one.
    if (!replacement) shown.VideoClosed();
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kFullscreen, interstitialCycleId, false);
    if (replacement) {
        ApplyReplacement(record);
        // A replacement was asked for by a rewarded show, so its duration runs from that request
        // and not from the interstitial's own.
        record.displayDurationMs = TakeDisplayDuration(_rewardedShowRequestedAt);
    } else {
        record.displayDurationMs = TakeDisplayDuration(_interstitialShowRequestedAt);
    }
    Send("OnInterstitialDismissedEvent", record);
    if (replacement) {
        FinishReplacement(adInfo);
    } else {
        // Interstitial listeners and interstitial counters are for normal displays; a replacement
        // is finished through FinishReplacement instead.
        OnQuilloAdsInterstitialDismissedEvent.Invoke();
        QuilloEventUtils::GetInstance().SendInterstitialEvents();
    }
    StartSoundReset();
}

void QLAdvertisementManager::OnInterstitialFailedToShowEvent(
    const std::string& adUnitId, const engine::MediationErrorInfo& error,
    const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnInterstitialFailedToShowEvent: " + error.ToString());
    const bool replacement = ReplacementCaseFor(adUnitId) == ReplacementCase::InFlight;
    QuilloInterstitialAd shown = _quilloInterstitialAd;
    if (ActiveChain(false)) {
        // When the postbid step answers true the handler ends here: no event is sent, no listener
        // is called and the replacement state stays as it is.
        if (PostbidDisplayFailed(false, adUnitId)) return;
    } else if (adUnitId == _interstitialAdUnit || !TierFlowOn(false)) {
        _isInterstitialReady = false;
        RequestInterstitial(_interstitialAdUnit);
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnInterstitialFailedToShowEvent ad unit id : " + adUnitId);
        MarkLoaded(false, adUnitId, false);
        // After a high unit that could not be shown, the mid unit is requested; after any other
        // tier the walk starts over at the high one.
        RequestInterstitial(adUnitId == _interstitialHighAdUnit ? _interstitialMidAdUnit
                                                                : _interstitialHighAdUnit);
    }
    if (!replacement) shown.VideoFailedToPlay();
    Ilrd record = Ilrd::CreateError(&error, adUnitId, kFullscreen, interstitialCycleId);
    if (replacement) ApplyReplacement(record);
    Send("OnInterstitialFailedToShowEvent", record);
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdFailedEvent(shown.adUuid, adInfo.creativeIdentifier,
                                                  adInfo.latencyMillis, ErrorCodeName(error),
                                                  error.message);
    if (replacement) {
        // The replacement's state is cleared before the fallback starts, so that the fallback
        // doesn't find the failed attempt still in flight. Interstitial listeners hear nothing,
        // since the game had asked for a rewarded ad.
        ClearReplacementInFlight();
        _activeReplacementImpression.reset();
        _pendingInterstitialShow = {};
        FallBackAfterFailedReplacement();
        return;
    }
    // The start time is dropped, or a later close could be measured from a show that failed.
    _interstitialShowRequestedAt.reset();
    OnQuilloAdsInterstitialAdShowFailedEvent.Invoke();
}

// ---- Rewarded ----

void QLAdvertisementManager::showRewardedVideo(RewardedAdCategory category, RewardedAdSource source,
                                               const std::string& item) {
    if (!CheckMediationInitialized()) return;
    _quilloRewardedAd.ShowTapped(category, source, item);
    // A second tap while a replacement is under way is ignored. When the replacement's unit is
    // still ready the interstitial wasn't used, so the old state is cleared below and the request
    // is served anew.
    if (_isRewardedReplacementInFlight && !IsUnitReady(false, _replacementRequestedUnitId)) {
        TarvelonLog::Log("RW-REPLACEMENT",
                         "showRewardedVideo ignored, replacement already in progress");
        return;
    }
    _rewardedShowRequestedAt = engine::Clock::UnixMilliseconds();
    // Starts from a clean state before TryStartReplacement decides again for this request.
    ClearReplacementInFlight();
    // A replacement that has started serves the whole request; no rewarded unit is shown as well.
    if (TryStartReplacement()) return;
    // Nothing ready: nothing shown and no result; the caller's handler stays attached.
    std::string unitId = _rewardedVideoAdUnit;
    if (ActiveChain(true)) {
        const PostBidAdUnitState* unit = ReadyChainUnit(true);
        if (unit == nullptr) return;
        TarvelonLog::Log("POSTBID", "showRewardedVideo, unit[" + std::to_string(unit->Index) + "]");
        unitId = unit->Id;
    } else if (TierFlowOn(true)) {
        unitId = TierToShow(true);
    } else if (!Sdk().IsRewardedAdReady(_rewardedVideoAdUnit)) {
        return;
    }
    Sdk().ShowRewardedAd(unitId, "", "");
}

void QLAdvertisementManager::OnRewardedVideoLoadedEvent(const std::string& adUnitId,
                                                        const engine::MediationAdInfo& adInfo) {
    ++adsLoaded_;
    TarvelonLog::Log(kEventsTag, "OnRewardedVideoLoadedEvent: " + adInfo.ToString());
    const double ecpm = adInfo.revenue * 1000.0;
    _loadedEcpmByAdUnit[adUnitId] = ecpm;
    // Opens the way for one new report of a blocked no-fill replacement, now that a rewarded ad
    // has arrived.
    _noFillGuardBlockReported = false;
    // Having a rewarded ad loaded counts as presence, like showing one, and restarts the time
    // without fill.
    _lastRewardedPresenceAt = engine::Time::realtimeSinceStartup;
    std::optional<double> multiplierAtLoad;
    if (ActiveChain(true))
        PostbidLoaded(true, adUnitId, ecpm, multiplierAtLoad);
    else if (adUnitId != _rewardedVideoAdUnit)
        TierLoaded(true, adUnitId);
    // As for interstitials, a load puts the back-off at its first period again. The index belongs
    // to rewarded ads alone, so failures of other formats don't lengthen these waits.
    rewardedRequestTimerIndex = 0;
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kRewardedVideo, rewardedAdCycleId, true);
    ApplyPostbid(record, true, adUnitId, multiplierAtLoad, true);
    Send("OnRewardedVideoLoadedEvent", record);
    if (hexarPublishingAdapter_) {
        hexarPublishingAdapter_->LogAdLoadedEvent(_quilloRewardedAd.adUuid,
                                                  adInfo.creativeIdentifier, adInfo.latencyMillis);
        hexarPublishingAdapter_->LogAdLoadedDetailsEvent(
            adUnitId, _quilloRewardedAd.adUuid, adInfo.networkName,
            HXAdFormat::Rewarded, adInfo.revenue);
    }
    OnQuilloAdsRewardedVideoLoadedEvent.Invoke(adInfo.networkName);
    StartSoundReset();
}

void QLAdvertisementManager::OnRewardedVideoFailedEvent(const std::string& adUnitId,
                                                        const engine::MediationErrorInfo& error) {
    ++adLoadFailures_;
    TarvelonLog::Log(kEventsTag, "OnRewardedVideoFailedEvent: " + error.ToString());
    if (PostBidAdUnitManager* chain = ActiveChain(true)) {
        MarkLoaded(true, adUnitId, false);
        // A unit the chain doesn't know isn't retried, since the chain couldn't say what comes
        // after it.
        if (chain->GetUnit(adUnitId)) StartCoroutine(RequestRewardedAgain(adUnitId));
    } else if (adUnitId == _rewardedVideoAdUnit || !TierFlowOn(true)) {
        // The empty id stands for the single unit, as in the interstitial handler.
        StartCoroutine(RequestRewardedAgain(""));
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnRewardedVideoFailedEvent ad unit id : " + adUnitId);
        MarkLoaded(true, adUnitId, false);
        StartCoroutine(RequestRewardedAgain(adUnitId));
    }
    Ilrd record = Ilrd::CreateError(&error, adUnitId, kRewardedVideo, rewardedAdCycleId);
    ApplyPostbidLoadFailure(record, true, adUnitId);
    Send("OnRewardedVideoFailedEvent", record);
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdLoadFailedEvent(_quilloRewardedAd.adUuid, error.latencyMillis,
                                                      ErrorCodeName(error), error.message);
    _quilloRewardedAd.VideoFailedToPlay();
    // The record is renewed after the reports above, which still need the uuid of the attempt that
    // failed.
    _quilloRewardedAd = QuilloRewardedAd::RefreshAd();
    OnQuilloAdsRewardedVideoFailedEvent.Invoke(adUnitId, error.message);
}

void QLAdvertisementManager::OnRewardedVideoShownEvent(const std::string& adUnitId,
                                                       const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnRewardedVideoShownEvent: " + adInfo.ToString());
    // Cleared at the start of each display; a reward left over from an earlier ad would otherwise
    // pay for this one.
    _isRewardAvailable = false;
    _lastRewardedPresenceAt = engine::Time::realtimeSinceStartup;
    std::optional<double> loadMultiplier;
    if (PostBidAdUnitManager* chain = ActiveChain(true)) {
        if (const PostBidAdUnitState* unit = chain->GetUnit(adUnitId)) {
            chain->SetCycleStartUnit(adUnitId);
            // Prefers the multiplier noted at load time and takes the current one when none above
            // zero was noted.
            loadMultiplier = unit->LastLoadFloorMultiplier > 0.0 ? unit->LastLoadFloorMultiplier
                                                                 : unit->FloorMultiplier;
        }
        MarkLoaded(true, adUnitId, false);
    } else if (adUnitId != _rewardedVideoAdUnit) {
        TarvelonLog::Log(kBidFloorTag, "OnRewardedVideoShownEvent ad unit id : " + adUnitId);
        MarkLoaded(true, adUnitId, false);
    }
    // Goes before Send, so that the recent eCPM list in the event can hold this display.
    recentEcpms_.RecordRewarded(adInfo.revenue * 1000.0);
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kRewardedVideo, rewardedAdCycleId, true);
    ApplyPostbid(record, true, adUnitId, loadMultiplier, false);
    Send("OnRewardedVideoShownEvent", record);
    _quilloRewardedAd.VideoShown(record);
    OnQuilloAdsRewardedVideoShownEvent.Invoke();
}

void QLAdvertisementManager::OnRewardedVideoReceivedRewardEvent(
    const std::string& adUnitId, const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnRewardedVideoReceivedRewardEvent: " + adInfo.ToString());
    // Just notes that the reward was earned. The caller's result follows at the close, when
    // CheckReward reads this flag.
    _isRewardAvailable = true;
    if (PostBidAdUnitManager* chain = ActiveChain(true)) chain->SetCycleStartUnit(adUnitId);
    Send("OnRewardedVideoReceivedRewardEvent",
         Ilrd::CreateIlrd(&adInfo, kRewardedVideo, rewardedAdCycleId, false));
    OnQuilloAdsRewardedVideoReceivedRewardEvent.Invoke(adInfo.networkName);
    QuilloEventUtils::GetInstance().SendRewardedEvents();
}

void QLAdvertisementManager::OnRewardedVideoClickedEvent(const std::string& /*adUnitId*/,
                                                         const engine::MediationAdInfo& adInfo) {
    Send("OnRewardedVideoClickedEvent",
         Ilrd::CreateIlrd(&adInfo, kRewardedVideo, rewardedAdCycleId, false));
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdClickEvent(_quilloRewardedAd.adUuid,
                                                 adInfo.creativeIdentifier, adInfo.latencyMillis);
    OnQuilloAdsRewardedVideoClickedEvent.Invoke();
}

void QLAdvertisementManager::OnRewardedVideoClosedEvent(const std::string& adUnitId,
                                                        const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnRewardedVideoClosedEvent: " + adInfo.ToString());
    NoteRewardedDisplayForRules();
    // The refill starts the next ad's record; the skip belongs to the shown one.
    QuilloRewardedAd shown = _quilloRewardedAd;
    if (ActiveChain(true)) {
        PostbidClosed(true, adUnitId);
    } else if (adUnitId == _rewardedVideoAdUnit || !TierFlowOn(true)) {
        // On the single-unit route the closed unit is requested again; the tier flow goes back to
        // the high unit.
        RequestRewardedAd(adUnitId);
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnRewardedVideoClosedEvent ad unit id : " + adUnitId);
        MarkLoaded(true, adUnitId, false);
        RequestRewardedAd(_rewardedVideoHighAdUnit);
    }
    // Taken right after the refill and before listeners run, so a listener that starts another
    // show can't replace the start time first.
    const std::optional<std::int64_t> duration = TakeDisplayDuration(_rewardedShowRequestedAt);
    bool grantedOnDismiss = false;
    // Grants the reward on closing when the SDK reported none and the remote switch allows it. The
    // reward event goes out as for an earned one, and CheckReward below then answers Finished.
    if (!_isRewardAvailable && ReadRemote(AdRemoteKeys::RewardedGrantOnDismissEnabled)) {
        _isRewardAvailable = true;
        grantedOnDismiss = true;
        TarvelonLog::Log("RW-GRANT", "Granting reward on dismiss");
        OnQuilloAdsRewardedVideoReceivedRewardEvent.Invoke(adInfo.networkName);
        QuilloEventUtils::GetInstance().SendRewardedEvents();
    }
    // The caller gets the result before the closed event is sent and raised, so closed listeners
    // find the outcome already settled.
    CheckReward(shown);
    Ilrd record = Ilrd::CreateIlrd(&adInfo, kRewardedVideo, rewardedAdCycleId, false);
    record.displayDurationMs = duration;
    // Set just when true, so ordinary close records omit the field and don't carry a false.
    if (grantedOnDismiss) record.grantedOnDismiss = true;
    Send("OnRewardedVideoClosedEvent", record);
    OnQuilloAdsRewardedVideoClosedEvent.Invoke();
    StartSoundReset();
}

// Turns the reward flag into the one result the caller waits for: Finished when it is set, else
// Skipped. `shown` is the closed ad's own record, copied before the refill replaced the current
// one.
void QLAdvertisementManager::CheckReward(QuilloRewardedAd& shown) {
    if (_isRewardAvailable) {
        ++rewardedFinished_;
        rewardedAdResultCallback.Invoke(QLRewardedAdResult::Finished);
        return;
    }
    shown.VideoSkipped();
    _quilloRewardedAd = QuilloRewardedAd::RefreshAd();
    rewardedAdResultCallback.Invoke(QLRewardedAdResult::Skipped);
}

void QLAdvertisementManager::OnRewardedVideoFailedToPlayEvent(
    const std::string& adUnitId, const engine::MediationErrorInfo& error,
    const engine::MediationAdInfo& adInfo) {
    TarvelonLog::Log(kEventsTag, "OnRewardedVideoFailedToPlayEvent: " + error.ToString());
    if (ActiveChain(true)) {
        // As with interstitials, a true answer ends the handling: no Failed result, no event and
        // no listener call.
        if (PostbidDisplayFailed(true, adUnitId)) return;
    } else if (adUnitId == _rewardedVideoAdUnit || !TierFlowOn(true)) {
        RequestRewardedAd(adUnitId);
    } else {
        TarvelonLog::Log(kBidFloorTag, "OnRewardedVideoFailedToPlayEvent ad unit id : " + adUnitId);
        MarkLoaded(true, adUnitId, false);
        // A failed high unit is followed by mid; mid and normal are followed by high.
        RequestRewardedAd(adUnitId == _rewardedVideoHighAdUnit ? _rewardedVideoMidAdUnit
                                                               : _rewardedVideoHighAdUnit);
    }
    _rewardedShowRequestedAt.reset();
    // Tells the caller that the ad failed, so a game that paused for it can go on.
    rewardedAdResultCallback.Invoke(QLRewardedAdResult::Failed);
    Send("OnRewardedVideoFailedToPlayEvent",
         Ilrd::CreateError(&error, adUnitId, kRewardedVideo, rewardedAdCycleId));
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdFailedEvent(_quilloRewardedAd.adUuid,
                                                  adInfo.creativeIdentifier, adInfo.latencyMillis,
                                                  ErrorCodeName(error), error.message);
    OnQuilloAdsRewardedVideoFailedToPlayEvent.Invoke();
}

// ---- Retry back-off ----

double QLAdvertisementManager::RetryWait(int& index) {
    // Throws rather than guessing a wait, as the periods aren't known until Init has filled them.
    if (!timersInitialized_)
        throw std::runtime_error("QLAdvertisementManager has not been initialized!");
    if (timers.empty()) return 0.0;
    // The list may have become shorter since the index was last moved, so an index outside it
    // starts over instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(timers.size())) index = 0;
    // A negative period from the configuration counts as no wait.
    return std::max(timers[static_cast<std::size_t>(index)], 0);
}

std::string QLAdvertisementManager::RetryUnit(const std::string& adUnitId,
                                              const std::string& single, const std::string& high,
                                              const std::string& mid,
                                              const std::string& normal) const {
    // Chooses the unit after the one that failed: high to mid, mid to normal, and normal or an
    // unknown id back to high. An empty id means the single unit, which is retried as it is.
    if (adUnitId.empty()) return single;
    if (adUnitId == high) return mid;
    if (adUnitId == mid) return normal;
    return high;
}

namespace {

// Moves to the next wait and from the last back to the first: with three periods the index goes 0,
// 1, 2, 0. An empty list gives 0.
void Advance(int& index, std::size_t count) {
    index = index + 1 < static_cast<int>(count) ? index + 1 : 0;
}

}  // namespace

// Takes the id by value on purpose. The routine goes on after the wait, when a reference to the
// SDK callback's string would no longer be valid.
engine::Routine QLAdvertisementManager::RequestInterstitialAgain(std::string adUnitId) {
    co_await engine::WaitForSecondsRealtime(RetryWait(interstitialRequestTimerIndex));
    // Moved on after the wait, so this failure used the current period and the next one uses the
    // following.
    Advance(interstitialRequestTimerIndex, timers.size());
    // The route is looked up after the wait, so the retry follows the chain in force by then and
    // not the one at the time of the failure.
    if (ActiveChain(false)) {
        PostbidAfterLoadFailure(false, adUnitId);
        co_return;
    }
    RequestInterstitial(RetryUnit(adUnitId, _interstitialAdUnit, _interstitialHighAdUnit,
                                  _interstitialMidAdUnit, _interstitialNormalAdUnit));
}

// The same steps as for interstitials, with a separate index, so the two formats back off
// independently. The id is a copy for the same reason.
engine::Routine QLAdvertisementManager::RequestRewardedAgain(std::string adUnitId) {
    co_await engine::WaitForSecondsRealtime(RetryWait(rewardedRequestTimerIndex));
    Advance(rewardedRequestTimerIndex, timers.size());
    if (ActiveChain(true)) {
        PostbidAfterLoadFailure(true, adUnitId);
        co_return;
    }
    RequestRewardedAd(RetryUnit(adUnitId, _rewardedVideoAdUnit, _rewardedVideoHighAdUnit,
                                _rewardedVideoMidAdUnit, _rewardedVideoNormalAdUnit));
}

engine::Routine QLAdvertisementManager::RequestBannerAgain() {
    co_await engine::WaitForSecondsRealtime(RetryWait(bannerRequestTimerIndex));
    Advance(bannerRequestTimerIndex, timers.size());
    // Goes through loadBanner, so the retry passes the initialisation check and the early
    // hold-back like a first request.
    loadBanner(true);
}

// ---- Banner ----

void QLAdvertisementManager::loadBanner(bool autoShow) {
    if (!CheckMediationInitialized()) return;
    StartCoroutine(BannerLoadRoutine());
    // Read when the banner has loaded, so a later call decides for a load that is already under
    // way too.
    _isBannerAutoShowEnabled = autoShow;
}

engine::Routine QLAdvertisementManager::BannerLoadRoutine() {
    while (!_isMediationInitialized) co_await engine::NextFrame();
    // In the first two seconds after initialisation the request waits a full two seconds more:
    // asked at 500 ms it goes out at about 2500 ms, asked at 3000 ms it goes out at once.
    if (engine::Clock::UnixMilliseconds() - _mediationInitializeTime <= 2000)
        co_await engine::WaitForSecondsRealtime(2.0);
    RequestBanner();
    // A colour text that can't be parsed is skipped, and the banner keeps the SDK's own
    // background.
    if (!_bannerBackgroundColor.empty())
        if (auto colour = engine::ColorUtility::ParseHtmlString(_bannerBackgroundColor))
            Sdk().SetBannerBackgroundColor(_bannerAdUnit, *colour);
}

void QLAdvertisementManager::RequestBanner() {
    TarvelonLog::Log(kEventsTag, "RequestBanner");
    // A banner has one unit and no tiers, so each request is a cycle of its own.
    ++bannerAdCycleId;
    Send("OnBannerRequested", Ilrd::CreateIlrd(_bannerAdUnit, kBanner, bannerAdCycleId), false);
    if (hexarPublishingAdapter_) hexarPublishingAdapter_->LogAdLoadEvent(_bannerAdUnit);
    if (_preBidBannerSlotId.empty()) {
        CreateMediationBannerAd();
        return;
    }
    engine::Ref<QLAdvertisementManager> self = this;
    // Serves both outcomes of the bid, so the banner is created with either the response or the
    // error attached. It checks the Ref first, as the wrapper may be gone by the time the bid
    // answers.
    auto create = [self](const char* key, const std::string& value) {
        if (QLAdvertisementManager* live = self.Get()) {
            live->Sdk().SetBannerLocalExtraParameter(live->_bannerAdUnit, key, value);
            live->CreateMediationBannerAd();
        }
    };
    engine::HeaderBiddingSdk::Current().RequestBanner(
        _preBidBannerSlotId, 320, 50,
        [create](const std::string& response) {
            TarvelonLog::Log(kEventsTag, "Banner success: " + response);
            create(kPreBidResponseKey, response);
        },
        [create](const std::string& message) {
            TarvelonLog::Log(kEventsTag, "Banner failed: " + message);
            create(kPreBidErrorKey, message);
        });
}

void QLAdvertisementManager::CreateMediationBannerAd() {
    engine::IMediationSdk& sdk = Sdk();
    // The banner is created before its placement and parameters are set, since those calls name
    // the unit it was created for.
    sdk.CreateBanner(_bannerAdUnit, engine::BannerPosition::BottomCenter);
    sdk.SetBannerPlacement(_bannerAdUnit, AdWrittenNames::BannerPlacement);
    sdk.SetBannerExtraParameter(_bannerAdUnit, AdWrittenNames::AdaptiveBannerParameter,
                                _isAdaptiveBannerEnabled ? "True" : "False");
}

void QLAdvertisementManager::showBanner() {
    Sdk().ShowBanner(_bannerAdUnit);
    // Records what was last asked for, not whether the SDK has a banner on screen.
    bannerShown_ = true;
}

void QLAdvertisementManager::hideBanner() {
    Sdk().HideBanner(_bannerAdUnit);
    bannerShown_ = false;
}

void QLAdvertisementManager::destroyBanner() {
    Sdk().DestroyBanner(_bannerAdUnit);
    // A destroyed banner counts as not shown; a new one needs loadBanner again before it can
    // appear.
    bannerShown_ = false;
}

float QLAdvertisementManager::GetBannerHeight() {
    // -1 marks "not known yet", so a caller must not use the answer for layout without testing it.
    if (!CheckMediationInitialized()) return -1.0f;
    // The SDK gives the height in density-independent units and the result is in pixels: at a
    // density of 2, a height of 50 becomes 100.
    return QuilloAdsAndroid::ConvertDpToPixel(Sdk().GetAdaptiveBannerHeight());
}

void QLAdvertisementManager::OnAdLoadedEvent(const std::string& adUnitId,
                                             const engine::MediationAdInfo& adInfo) {
    ++adsLoaded_;
    TarvelonLog::Log(kEventsTag, "OnAdLoadedEvent: " + adInfo.ToString());
    bannerRequestTimerIndex = 0;
    // Banner loads carry "revenue" and not "eCPM", unlike the load records of the other formats,
    // and go without the recent eCPM lists.
    Send("OnAdLoadedEvent", Ilrd::CreateIlrd(&adInfo, kBanner, bannerAdCycleId, false), false);
    if (hexarPublishingAdapter_) {
        // No uuid is given: the wrapper keeps a per-ad record for interstitials and rewarded ads,
        // and none for banners.
        hexarPublishingAdapter_->LogAdLoadedEvent(std::nullopt, adInfo.creativeIdentifier,
                                                  adInfo.latencyMillis);
        hexarPublishingAdapter_->LogAdLoadedDetailsEvent(
            adUnitId, std::nullopt, adInfo.networkName, HXAdFormat::Banner,
            adInfo.revenue);
    }
    OnQuilloAdsAdLoadedEvent.Invoke();
    // Shown after the loaded listeners have run, so a listener that changes the auto-show setting
    // still has its effect here.
    if (_isBannerAutoShowEnabled) showBanner();
    StartSoundReset();
}

void QLAdvertisementManager::OnAdFailedEvent(const std::string& adUnitId,
                                             const engine::MediationErrorInfo& error) {
    ++adLoadFailures_;
    TarvelonLog::Log(kEventsTag, "OnAdFailedEvent: " + error.ToString());
    // The retry waits for the banner's own back-off index, which a successful load sets to the
    // first period again.
    StartCoroutine(RequestBannerAgain());
    Send("OnAdFailedEvent", Ilrd::CreateError(&error, adUnitId, kBanner, bannerAdCycleId), false);
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdLoadFailedEvent(std::nullopt, error.latencyMillis, ErrorCodeName(error),
                                                      error.message);
    OnQuilloAdsAdFailedEvent.Invoke(error.message);
}

void QLAdvertisementManager::OnAdClickedEvent(const std::string& /*adUnitId*/,
                                              const engine::MediationAdInfo& adInfo) {
    Send("OnAdClickedEvent", Ilrd::CreateIlrd(&adInfo, kBanner, bannerAdCycleId, false), false);
    // The click is reported without a uuid, as for the other banner reports, and before the game's
    // own listeners are called.
    if (hexarPublishingAdapter_)
        hexarPublishingAdapter_->LogAdClickEvent(std::nullopt, adInfo.creativeIdentifier,
                                                 adInfo.latencyMillis);
    OnQuilloAdsAdClickedEvent.Invoke();
}

void QLAdvertisementManager::OnAdCollapsedEvent(const std::string& /*adUnitId*/,
                                                const engine::MediationAdInfo& adInfo) {
    Send("OnAdCollapsedEvent", Ilrd::CreateIlrd(&adInfo, kBanner, bannerAdCycleId, false), false);
    // Collapsing and expanding just pass on the network name; neither changes the banner's shown
    // flag or starts a request.
    OnQuilloAdsAdCollapsedEvent.Invoke(adInfo.networkName);
}

void QLAdvertisementManager::OnAdExpandedEvent(const std::string& /*adUnitId*/,
                                               const engine::MediationAdInfo& adInfo) {
    Send("OnAdExpandedEvent", Ilrd::CreateIlrd(&adInfo, kBanner, bannerAdCycleId, false), false);
    OnQuilloAdsAdExpandedEvent.Invoke(adInfo.networkName);
}
