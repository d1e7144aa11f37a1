#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/QLRewardedAdResult.h"
#include "ads/postbid/PostBidAdUnitManager.h"
#include "ads/wrapper/AdDisplayRules.h"
#include "ads/wrapper/AdPlacementTypes.h"
#include "ads/wrapper/AdRecords.h"
#include "ads/wrapper/Ilrd.h"
#include "ads/wrapper/QuilloInterstitialAd.h"
#include "ads/wrapper/QuilloRewardedAd.h"
#include "ads/wrapper/RecentShownEcpms.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/ads/MediationSdk.h"
#include "platform/async/ConcurrentQueue.h"

class IAttributionTarvelonAdapter;
class IAppEventsTarvelonAdapter;
class IHexarPublishingTarvelonAdapter;
class ICrashAnalyticsTarvelonAdapter;
class LtvManager;
struct QuilloAdIds;
class RevenueForwardingUtils;

// The publisher's ad-mediation wrapper: configures and starts the mediation
// SDK (the device's, engine::MediationSdk) with consent and remote settings,
// keeps ads loaded, reports every ad step as an ad event and announces it
// through its static events. One long-lived object behind Instance(); a
// second copy destroys itself. Main thread, except the mediation SDK's
// revenue callbacks, which only queue work for the next frame.
class QLAdvertisementManager : public engine::Component {
public:
    // The live wrapper; when there is none, the first one found in the scene,
    // else a new object "QLAdvertisementManager" holding one.
    static QLAdvertisementManager* Instance();
    // The live wrapper or null; never creates one.
    static QLAdvertisementManager* Live();

    // ---- Static events (parameterless unless given) ----
    static inline engine::Event<> OnQuilloAdsSdkInitializedEvent;
    static inline engine::Event<> OnQuilloAdsAdLoadedEvent;
    static inline engine::Event<const std::string&> OnQuilloAdsAdFailedEvent;  // message
    static inline engine::Event<> OnQuilloAdsAdClickedEvent;
    static inline engine::Event<const std::string&> OnQuilloAdsAdExpandedEvent;          // network
    static inline engine::Event<const std::string&> OnQuilloAdsAdCollapsedEvent;         // network
    static inline engine::Event<const std::string&> OnQuilloAdsInterstitialLoadedEvent;  // network
    static inline engine::Event<const MediationError&> OnQuilloAdsInterstitialFailedEvent;
    static inline engine::Event<> OnQuilloAdsInterstitialDismissedEvent;
    static inline engine::Event<const std::string&>
        OnQuilloAdsInterstitialExpiredEvent;  // never raised
    static inline engine::Event<> OnQuilloAdsInterstitialShownEvent;
    static inline engine::Event<> OnQuilloAdsInterstitialAdShowFailedEvent;
    static inline engine::Event<> OnQuilloAdsInterstitialClickedEvent;
    static inline engine::Event<const std::string&> OnQuilloAdsRewardedVideoLoadedEvent;  // network
    // Ad unit id, error message.
    static inline engine::Event<const std::string&, const std::string&>
        OnQuilloAdsRewardedVideoFailedEvent;
    static inline engine::Event<> OnQuilloAdsRewardedVideoShownEvent;
    static inline engine::Event<> OnQuilloAdsRewardedVideoClickedEvent;
    static inline engine::Event<> OnQuilloAdsRewardedVideoFailedToPlayEvent;
    static inline engine::Event<const std::string&>
        OnQuilloAdsRewardedVideoReceivedRewardEvent;  // network
    static inline engine::Event<> OnQuilloAdsRewardedVideoClosedEvent;
    static inline engine::Event<const std::string&>
        OnQuilloAdsRewardedVideoLeavingApplicationEvent;  // never raised
    static inline engine::Event<> OnAnalyticsAdapterInitialized;

    // ---- Start-up ----
    // `isDebugEnabled` is ignored.
    void init(bool isDebugEnabled);
    // Keeps the config (a default one when none), sends "ads_init", then InitInternal.
    void Init(std::optional<AdInitConfig> config);
    // Settings from the built-in ids, the open response and remote configuration;
    // may run again (overwrites them). Both arguments are ignored.
    void InitInternal(const std::string& appKey, bool isDebugEnabled);
    // Touches Instance only.
    static void StartAdManager() { Instance(); }
    // Queues `action` for the next frame's drain; any thread.
    static void ExecuteOnMainThread(std::function<void()> action);

    // ---- Ads ----
    // The engine error line of an operation refused before the mediation SDK is ready.
    static constexpr const char* NotInitializedError =
        "QLAdvertisementManager is not initialized properly! Please make sure that you "
        "registered OnSdkInitializedEvent event";
    // False (with the error line) before the mediation SDK is ready; else
    // whether the rewarded unit is ready.
    bool isRewardedVideoAvailable();
    // Records the tap, then shows the ready rewarded unit; nothing ready:
    // shows nothing and calls no result.
    void showRewardedVideo(RewardedAdCategory category, RewardedAdSource source,
                           const std::string& item);
    // The wrapper's own readiness flag; every answer is reported (throttled).
    bool isInterstitialReady();
    // Asks the mediation SDK to show the unit, ready or not.
    void showInterstitial(InterstitialAdSource source);
    // Loads (and with `autoShow` shows once loaded) the bottom banner.
    void loadBanner(bool autoShow);
    void showBanner();
    void hideBanner();
    void destroyBanner();
    // Applied at the next banner load.
    void SetBannerBackground(const std::string& colour) { _bannerBackgroundColor = colour; }
    // Applied when the banner is created.
    void SetAdaptiveBannerEnabled(bool enabled) { _isAdaptiveBannerEnabled = enabled; }
    // Pixels; -1 before the mediation SDK is ready.
    float GetBannerHeight();

    // ---- Display rules (nothing in this game asks them) ----
    // Each answer is also sent as a rule-check event.
    AdShowResult ShouldShowInterstitial();
    AdShowResult ShouldShowBanner();
    // Rate-us is switched off in this game: logs that it is.
    void ShowRateUs();
    const AdDisplayRules& DisplayRules() const { return _rules; }
    // The rule countdowns' tick, s; tests shorten it before the rules start.
    static inline double RuleTickSeconds = 1.0;

    // ---- Results and state the game reads ----
    // Handlers are owner-bound: one whose owner is destroyed is dropped.
    engine::Event<QLRewardedAdResult> rewardedAdResultCallback;
    bool IsMediationInitialized() const { return _isMediationInitialized; }
    // OnQuilloAdsSdkInitializedEvent was raised.
    bool HasAnnouncedReadiness() const { return readinessAnnounced_; }
    const std::vector<int>& RetryPeriods() const { return timers; }
    const std::string& InterstitialAdUnit() const { return _interstitialAdUnit; }
    const std::string& RewardedVideoAdUnit() const { return _rewardedVideoAdUnit; }
    const std::string& BannerAdUnit() const { return _bannerAdUnit; }
    const std::string& BannerBackgroundColor() const { return _bannerBackgroundColor; }
    const RecentShownEcpms& RecentEcpms() const { return recentEcpms_; }
    const QuilloInterstitialAd& InterstitialPlacement() const { return _quilloInterstitialAd; }
    const QuilloRewardedAd& RewardedPlacement() const { return _quilloRewardedAd; }
    int InterstitialRequestTimerIndex() const { return interstitialRequestTimerIndex; }
    int RewardedRequestTimerIndex() const { return rewardedRequestTimerIndex; }
    int BannerRequestTimerIndex() const { return bannerRequestTimerIndex; }
    // Load callbacks handled, of every format.
    int AdsLoaded() const { return adsLoaded_; }
    int AdLoadFailures() const { return adLoadFailures_; }
    // Interstitials displayed, and Finished results handed to the result callback.
    int InterstitialsShown() const { return interstitialsShown_; }
    int RewardedFinished() const { return rewardedFinished_; }
    // Interstitials displayed for a rewarded request.
    int RewardedReplacements() const { return rewardedReplacements_; }
    // The format's post-bid chain while it is active; else null.
    const PostBidAdUnitManager* InterstitialPostBid() const { return ActiveChain(false); }
    const PostBidAdUnitManager* RewardedPostBid() const { return ActiveChain(true); }
    // The banner was shown and not hidden or destroyed since.
    bool IsBannerShown() const { return bannerShown_; }
    // Revenue reports handled on the main thread, and their sum in US dollars.
    int AdImpressionsPaid() const { return adImpressionsPaid_; }
    double AdRevenue() const { return adRevenue_; }
    // The display bookkeeping the display rules read; real time since start-up, s.
    double LastTimeAdDisplayed() const { return _lastTimeAdDisplayed; }
    double LastTimeRewardedDisplayed() const { return _lastTimeRewardedDisplayed; }
    std::int32_t LastLevelAdDisplayed() const { return _lastLevelAdDisplayed; }

    // Forgets the live wrapper, the queued actions and every static listener. For tests.
    static void ResetStaticsForTests();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitMediation(const std::string& message);
    void InitAnalyticsAdapter();
    void RegisterMediationHandlers();
    void SubscribeConsent();
    engine::Routine AttributionIdWhenReady();
    engine::Routine LoadAdsAfterInitialization();
    engine::Routine SendSdkInitEvents();
    void OnSdkInitializedEvent();
    // Rate-us is switched off in this game, so a completed level asks nothing.
    void OnLevelCompleted() {}
    // Once per wrapper, a second before the first interstitial request.
    void InitializeDisplayRules();
    AdRuleContext RuleContext() const;
    // A paid impression of a format ("Fullscreen", "Rewarded Video", "Banner"):
    // queues its report for the next frame. Any thread.
    static void OnImpressionTrackedEvent(const engine::MediationAdInfo& adInfo,
                                         const char* adFormat);
    // Reports a paid impression to every service; main thread.
    void LogRevenue(const engine::MediationAdInfo& adInfo, const std::string& adFormat);
    // The run's forwarder, made from the remote threshold and percentage on first use.
    RevenueForwardingUtils& RevenueForwarder();
    void DrainActions();

    // Requests.
    std::string FirstUnit(const std::string& single, bool tierFlowOn,
                          const std::string& high) const;
    void RequestInterstitial(const std::string& adUnitId);
    void RequestRewardedAd(const std::string& adUnitId);
    // The first load of a unit with a header-bidding slot: the bid's answer
    // (or error) goes to `load` as the unit's local extra parameter.
    static void LoadWithHeaderBidding(const std::string& slotId, const std::string& logPrefix,
                                      std::function<void(const char*, const std::string&)> load);

    // Interstitial handlers.
    void OnInterstitialLoadedEvent(const std::string& adUnitId,
                                   const engine::MediationAdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId,
                                   const engine::MediationErrorInfo& error);
    void OnInterstitialShownEvent(const std::string& adUnitId,
                                  const engine::MediationAdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId,
                                    const engine::MediationAdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId,
                                      const engine::MediationAdInfo& adInfo);
    void OnInterstitialFailedToShowEvent(const std::string& adUnitId,
                                         const engine::MediationErrorInfo& error,
                                         const engine::MediationAdInfo& adInfo);
    void ReportInterstitialShowCall(const std::string& unitId, bool isReady);

    // Rewarded handlers.
    void OnRewardedVideoLoadedEvent(const std::string& adUnitId,
                                    const engine::MediationAdInfo& adInfo);
    void OnRewardedVideoFailedEvent(const std::string& adUnitId,
                                    const engine::MediationErrorInfo& error);
    void OnRewardedVideoShownEvent(const std::string& adUnitId,
                                   const engine::MediationAdInfo& adInfo);
    void OnRewardedVideoClickedEvent(const std::string& adUnitId,
                                     const engine::MediationAdInfo& adInfo);
    void OnRewardedVideoClosedEvent(const std::string& adUnitId,
                                    const engine::MediationAdInfo& adInfo);
    void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                          const engine::MediationErrorInfo& error,
                                          const engine::MediationAdInfo& adInfo);
    void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId,
                                            const engine::MediationAdInfo& adInfo);
    // Finished when the reward was earned, else the skip (sent from `shown`, the closed ad's
    // record).
    void CheckReward(QuilloRewardedAd& shown);

    // Banner.
    engine::Routine BannerLoadRoutine();
    void RequestBanner();
    void CreateMediationBannerAd();
    void OnAdLoadedEvent(const std::string& adUnitId, const engine::MediationAdInfo& adInfo);
    void OnAdFailedEvent(const std::string& adUnitId, const engine::MediationErrorInfo& error);
    void OnAdClickedEvent(const std::string& adUnitId, const engine::MediationAdInfo& adInfo);
    void OnAdCollapsedEvent(const std::string& adUnitId, const engine::MediationAdInfo& adInfo);
    void OnAdExpandedEvent(const std::string& adUnitId, const engine::MediationAdInfo& adInfo);

    // Back-off: wait the format's period, advance its index, request again.
    engine::Routine RequestInterstitialAgain(std::string adUnitId);
    engine::Routine RequestRewardedAgain(std::string adUnitId);
    engine::Routine RequestBannerAgain();
    // The wait for the format's index; throws before InitInternal.
    double RetryWait(int& index);
    // The next full-screen unit to request after a failure of `adUnitId` (empty: the single unit).
    std::string RetryUnit(const std::string& adUnitId, const std::string& single,
                          const std::string& high, const std::string& mid,
                          const std::string& normal) const;

    // Milliseconds since the stored show request, which is then cleared; none without one.
    static std::optional<std::int64_t> TakeDisplayDuration(
        std::optional<std::int64_t>& requestedAt);
    void StartSoundReset();

    // Reports an ad step; interstitial and rewarded records carry the recent eCPMs.
    void Send(const std::string& eventName, Ilrd record, bool withRecentEcpms = true);

    engine::IMediationSdk& Sdk();
    // False, with the error line, before the mediation SDK is ready.
    bool CheckMediationInitialized() const;

    // ---- Unit flows shared by both full-screen formats (`rewarded` picks one) ----
    std::map<std::string, bool>& UnitStatus(bool rewarded) {
        return rewarded ? _rewardedAdUnitIdStatus : _interstitialAdUnitIdStatus;
    }
    bool IsMarkedLoaded(bool rewarded, const std::string& id) const;
    void MarkLoaded(bool rewarded, const std::string& id, bool loaded) {
        UnitStatus(rewarded)[id] = loaded;
    }
    bool IsUnitReady(bool rewarded, const std::string& id);
    void RequestUnit(bool rewarded, const std::string& id);
    void ShowUnit(bool rewarded, const std::string& id);
    // Through the chain's floor step when the format's chain is active.
    void LoadUnit(bool rewarded, const std::string& id);

    // Bid-floor tiers (QLAdvertisementManagerTiers.cpp).
    struct TierIds {
        const std::string& high;
        const std::string& mid;
        const std::string& normal;
        bool Usable() const { return !high.empty() || !mid.empty() || !normal.empty(); }
    };
    TierIds Tiers(bool rewarded) const;
    bool TierFlowOn(bool rewarded) const {
        return _isBidFloorEnabled && (rewarded ? _isBidFloorRwEnabled : _isBidFloorIntEnabled);
    }
    void CheckBidFloorTestIds(const QuilloAdIds& ids);
    void ExcludeBidFloorUnits();
    // At readiness: the chain's or the tiers' units, auto-retries off.
    void RegisterAdUnits(bool rewarded);
    void TierLoaded(bool rewarded, const std::string& id);
    // The first of high, mid, normal marked loaded; none when none is.
    std::optional<std::string> FirstMarkedTier(bool rewarded) const;
    // High, else mid when marked loaded, else normal, with its log line.
    std::string TierToShow(bool rewarded);

    // Post-bid chain (QLAdvertisementManagerPostbid.cpp).
    struct PendingShow {
        bool afterFail = false;
        std::string unitId;
    };
    PendingShow& Pending(bool rewarded) {
        return rewarded ? _pendingRewardedShow : _pendingInterstitialShow;
    }
    PostBidAdUnitManager* ActiveChain(bool rewarded) const;
    void ResolvePostbidChains(const QuilloAdIds& ids);
    // The highest-priority ready unit, else any ready unit; null when none is.
    PostBidAdUnitState* ReadyChainUnit(bool rewarded);
    void ApplyPostbid(Ilrd& record, bool rewarded, const std::string& id,
                      std::optional<double> multiplier, bool withFloor);
    void ApplyPostbidLoadFailure(Ilrd& record, bool rewarded, const std::string& id);
    // Steps after a chain unit loaded; `multiplierAtLoad` gets the record's multiplier.
    void PostbidLoaded(bool rewarded, const std::string& id, double ecpm,
                       std::optional<double>& multiplierAtLoad);
    void PostbidAfterLoadFailure(bool rewarded, const std::string& id);
    void PostbidClosed(bool rewarded, const std::string& id);
    // True when the display-failure handler ends here (another unit is shown,
    // or, rewarded, a pending show will follow).
    bool PostbidDisplayFailed(bool rewarded, const std::string& id);

    // Rewarded replacement (QLAdvertisementManagerReplacement.cpp).
    enum class ReplacementCase { None, InFlight, Impression };
    std::optional<std::string> RewardedUnitToShow();
    std::optional<std::string> InterstitialUnitToShow();
    bool AnyRewardedUnitReady();
    // "ecpm" or "no_fill" when `interstitial` may be shown for a rewarded request.
    std::optional<std::string> ReplacementReason(const std::string& interstitial);
    bool NoFillGuardPasses(const std::string& interstitial);
    bool IsNoFillReplacementAvailable();
    // Shows the candidate in place of a rewarded ad; false when there is none.
    bool TryStartReplacement();
    ReplacementCase ReplacementCaseFor(const std::string& id) const;
    void ApplyReplacement(Ilrd& record) const;
    void FinishReplacement(const engine::MediationAdInfo& adInfo);
    void FallBackAfterFailedReplacement();
    void ClearReplacementInFlight();
    // The rewarded display as the display rules count it.
    void NoteRewardedDisplayForRules();
    static bool IsValidEcpm(double ecpm);
    double LoadedEcpm(const std::string& id) const;

    static inline engine::ConcurrentQueue<std::function<void()>> _actions;

    std::shared_ptr<engine::IMediationSdk> sdk_;
    std::vector<engine::EventHandle> revenueHandles_;
    bool isDuplicate_ = false;
    bool readinessAnnounced_ = false;

    // Mediation state.
    bool _isMediationInitialized = false;
    bool _hasInitMediationStarted = false;
    std::int64_t _mediationInitializeTime = 0;  // ms since 1970
    bool _isAdFreeDay = false;

    // Settings copied at initialisation.
    std::string _appKey;
    std::string _interstitialAdUnit;
    std::string _rewardedVideoAdUnit;
    std::string _bannerAdUnit;
    std::string _interstitialHighAdUnit;
    std::string _interstitialMidAdUnit;
    std::string _interstitialNormalAdUnit;
    std::string _rewardedVideoHighAdUnit;
    std::string _rewardedVideoMidAdUnit;
    std::string _rewardedVideoNormalAdUnit;
    std::string _preBidAppId;
    std::string _preBidBannerSlotId;
    std::string _preBidInterstitialVideoSlotId;
    std::string _preBidRewardedVideoSlotId;

    // Banner.
    std::string _bannerBackgroundColor;
    bool _isAdaptiveBannerEnabled = false;
    bool _isBannerAutoShowEnabled = true;

    // Unit status of the tiers and chains: loaded or not, by ad unit id.
    std::map<std::string, bool> _interstitialAdUnitIdStatus;
    std::map<std::string, bool> _rewardedAdUnitIdStatus;

    // Post-bid chains; null while a format has none.
    std::unique_ptr<PostBidAdUnitManager> _interstitialPostBidManager;
    std::unique_ptr<PostBidAdUnitManager> _rewardedPostBidManager;
    // A show that must happen as soon as that unit loads.
    PendingShow _pendingInterstitialShow;
    PendingShow _pendingRewardedShow;

    // Rewarded replacement: an interstitial shown for a rewarded request.
    bool _isRewardedReplacementInFlight = false;
    std::string _replacementRequestedUnitId;
    int rewardedReplacements_ = 0;

    // Bid floors, from the open response.
    bool _isBidFloorEnabled = false;
    bool _isBidFloorIntEnabled = false;
    bool _isBidFloorRwEnabled = false;
    bool _isBidFloorTestFlowEnabled = false;

    // Cycle ids of the ad records.
    std::int32_t interstitialCycleId = 0;
    std::int32_t rewardedAdCycleId = 0;
    std::int32_t bannerAdCycleId = 0;

    // Back-off: seconds per consecutive failure; empty until InitInternal.
    std::vector<int> timers;
    std::vector<std::string> defaultTimerList{"2", "4", "8", "16"};
    bool timersInitialized_ = false;

    bool isFirstVideoInterstitialRequest = true;
    bool isFirstRewardedVideoRequest = true;

    // Companions and adapters.
    RevenueForwardingUtils* _revenueForwardingUtils = nullptr;
    LtvManager* _ltvManager = nullptr;
    std::optional<AdInitConfig> _adInitConfig;
    std::shared_ptr<IAttributionTarvelonAdapter> attributionAdapter_;
    std::shared_ptr<IAppEventsTarvelonAdapter> appEventsAdapter_;
    std::shared_ptr<IHexarPublishingTarvelonAdapter> hexarPublishingAdapter_;
    std::shared_ptr<ICrashAnalyticsTarvelonAdapter> crashAnalyticsAdapter_;

    // What the replacement interstitial on screen stands in for; none without one.
    std::optional<ReplacementImpression> _activeReplacementImpression;

    // eCPM history.
    RecentShownEcpms recentEcpms_;
    std::map<std::string, double> _loadedEcpmByAdUnit;
    bool _noFillGuardBlockReported = false;
    double _lastRewardedPresenceAt = 0.0;  // real time since start-up, s

    // Interstitial and rewarded state.
    bool _isInterstitialReady = false;
    bool _isRewardAvailable = false;  // the reward was earned for the ad being shown
    int interstitialRequestTimerIndex = 0;
    int rewardedRequestTimerIndex = 0;
    int bannerRequestTimerIndex = 0;
    QuilloInterstitialAd _quilloInterstitialAd;
    QuilloRewardedAd _quilloRewardedAd;
    // UTC ms since 1970 of the pending show request.
    std::optional<std::int64_t> _interstitialShowRequestedAt;
    std::optional<std::int64_t> _rewardedShowRequestedAt;

    // The show-call report's throttle.
    bool _hasReportedShowCall = false;
    bool _lastShowCallIsReady = false;
    std::string _lastShowCallAdUnitId;
    double _lastShowCallEventAt = 0.0;  // real time since start-up, s
    std::int32_t _suppressedShowCallCount = 0;

    // Display bookkeeping for the display rules; real time since start-up, s (0: never).
    double _lastTimeAdDisplayed = 0.0;
    double _lastTimeRewardedDisplayed = 0.0;
    std::int32_t _lastLevelAdDisplayed = 0;
    std::int32_t _addedValue = 0;
    bool _rewardedResetsInterLevelFrequency = true;
    AdDisplayRules _rules;

    int adsLoaded_ = 0;
    int adLoadFailures_ = 0;
    int interstitialsShown_ = 0;
    int rewardedFinished_ = 0;
    bool bannerShown_ = false;
    int adImpressionsPaid_ = 0;
    double adRevenue_ = 0.0;  // US dollars
};
