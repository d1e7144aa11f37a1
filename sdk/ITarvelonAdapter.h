#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/ICrashReporter.h"

struct PlayerData;
struct Offer;
struct OfferData;
struct OfferMetaData;

// The only way the SDK reaches outside SDKs. Adapter loaders hand adapters to
// TarvelonCore::AddAdapters; the core's Init puts each into the first typed
// slot it fits. A caller skips a service whose slot is empty. Each typed
// interface lists its operations in slot order, one block per interface.
class ITarvelonAdapter {
public:
    virtual ~ITarvelonAdapter() = default;
    // The adapter's type name, for log lines.
    virtual std::string AdapterName() const = 0;
};

// A value of an adapter's free-form map; monostate is a null value.
using AdapterValue =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;
// A map from text to any value, in insertion order.
using AdapterParameters = std::vector<std::pair<std::string, AdapterValue>>;

// ---- App events ----
class IAppEventsTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void ActivateAppEvents(const std::string& appId, const std::string& clientToken) = 0;
    // The only place advertiser-id collection and tracking are switched on.
    virtual void AllowDataTracking() = 0;
    virtual void LogAdImpression(float revenue, const std::string& currency) = 0;
    virtual void LogPurchase(float amount, const std::string& currency) = 0;
};

// What the consent platform decided for a service; none before a decision.
struct ConsentDecisions {
    std::optional<bool> crashReport;
    std::optional<bool> analytics;
    std::optional<bool> attribution;
};

// ---- Attribution ----
class IAttributionTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void InitAttribution(const std::string& appToken, bool isCvUpdateServiceEnabled,
                                 std::function<void(const std::string&)> deepLinkCallback,
                                 bool isLowerThanIos145) = 0;
    // A milestone reached, by the attribution service's event token.
    virtual void TrackAttributionEvent(const std::string& token) = 0;
    virtual void TrackPurchaseRevenue(const std::string& token, double revenue,
                                      const std::string& currency) = 0;
    virtual void SetTrackThirdPartySharing(bool isEea, bool adPersonalizationStatus,
                                           bool adUserDataStatus) = 0;
    // Personalisation and user data both granted.
    virtual void SetTrackThirdPartySharing(bool isEea) = 0;
    virtual void SetTrackThirdPartySharingForCcpa(bool enabled) = 0;
    virtual std::string OtherMediationRevenueSource() const = 0;
    virtual std::string MediationRevenueSource() const = 0;
    virtual void TrackAdRevenue(
        const std::string& source, double revenue, const std::string& currency,
        const std::string& network, const std::string& unit, const std::string& placement,
        const std::string& format, const std::string& adUnitId,
        const std::optional<std::map<std::string, std::string>>& extraParams) = 0;
    // Answers the attribution service's device id, when it has one.
    virtual void GetAdid(std::function<void(const std::string&)> callback) = 0;
    virtual void AddSessionCallbackParameter(const std::string& key, const std::string& value) = 0;
};

// ---- Publisher ads ----
// The ad wrapper's side of the SDK: lifetime revenue from its impressions.
class IQuilloAdsTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void LogLtv(double usdPrice, bool isCvServiceEnabled) = 0;
    virtual void LogIapLtv(double usdPrice) = 0;
};

// ---- Live-ops offers ----
class ILiveOpsTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    // Caches the offer images named by the live-ops service (when switched on).
    virtual void RetrieveOfferAssetUrls() = 0;
    // Asks whether an offer is to be shown; `callback` gets null on failure.
    virtual void OfferGenerateRequest(const OfferMetaData& offerMetaData,
                                      std::function<void(const OfferData*)> callback) = 0;
    // Entries "id:price:currency:amount" joined by ';', from the native store.
    virtual void ReceiveLocalizedPrice(const std::string& concatenatedPrices) = 0;
    // The latest offer answer, or null.
    virtual const Offer* GetCurrentOfferResponse() const = 0;
};

// ---- Push ----
class IPushTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void SetDeviceToken(const std::string& token) = 0;
    // Ids joined by ';': notification, message, job, scheduled time.
    virtual void SendPushNotificationOpenEvent(const std::string& combinedIds) = 0;
    virtual void ReceiveNotificationPermission(const std::string& response) = 0;
    virtual void AskPushPermission() = 0;
};

// ---- Consent platform ----
class IConsentPlatformTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    // onInitialize receives (initialised, should-collect-consent).
    virtual void InitializeCmp(bool isUcEnabled, bool isEea, bool isUcForced, bool isAutoDeny,
                               bool shouldInitWithDelay,
                               std::function<void(bool, bool)> onInitialize,
                               std::function<void()> onAttributionTrackingSet,
                               std::function<void()> onLoadGame) = 0;
    virtual void ShowSecondLayer() = 0;
    // Whether the decision has been received in this run.
    virtual bool DidCrashReportConsentSet() const = 0;
    virtual bool DidAnalyticsConsentSet() const = 0;
    virtual bool DidAttributionConsentSet() const = 0;
    // The decision (granted = true); meaningful only once its Did...Set is true.
    virtual bool GetCrashReportConsentStatus() const = 0;
    virtual bool GetAnalyticsConsentStatus() const = 0;
    virtual bool GetAttributionConsentStatus() const = 0;
    virtual bool GetIsCmpInitialized() const = 0;

    // The three decisions, each none until it is set.
    ConsentDecisions Decisions() const {
        ConsentDecisions d;
        if (DidCrashReportConsentSet()) d.crashReport = GetCrashReportConsentStatus();
        if (DidAnalyticsConsentSet()) d.analytics = GetAnalyticsConsentStatus();
        if (DidAttributionConsentSet()) d.attribution = GetAttributionConsentStatus();
        return d;
    }
};

// ---- Support desk ----
class ISupportDeskTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void Init(const std::string& domainName, const std::string& appId) = 0;
    virtual void ShowConversation() = 0;
    virtual void ShowFAQs() = 0;
    // Entries of `additionalCifs` replace computed fields of the same key.
    virtual void ShowConversationWithInitialMessage(
        const std::string& initialMessage,
        const std::optional<AdapterParameters>& additionalCifs) = 0;
};

// ---- Parent-firm publishing (no implementation in this build) ----
enum class HXAdFormat { Unknown = 0, Banner = 1, Interstitial = 2, Rewarded = 3 };

class IHexarPublishingTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual std::string HexarGameId() const = 0;
    virtual void SetHexarGameId(const std::string& id) = 0;
    virtual std::string QuilloUserId() const = 0;
    virtual void SetQuilloUserId(const std::string& id) = 0;
    virtual void Init(const PlayerData& playerData, const std::string& userId) = 0;
    virtual void LogAttributionInitializedEvent() = 0;
    virtual void LogShowTosEvent() = 0;
    virtual void LogAcceptTosEvent() = 0;
    virtual void LogPurchaseEvent(const std::string& source, const std::string& type,
                                  std::int64_t amount, std::int64_t change,
                                  std::int64_t finalAmount) = 0;
    virtual void LogAdLoadEvent(const std::string& id) = 0;
    virtual void LogAdLoadedEvent(const std::optional<std::string>& adUuid,
                                  const std::string& creativeId, std::int64_t latencyMs) = 0;
    virtual void LogAdLoadedDetailsEvent(const std::string& adUnitId,
                                         const std::optional<std::string>& adUuid,
                                         const std::string& networkName, HXAdFormat format,
                                         double revenue) = 0;
    virtual void LogAdLoadFailedEvent(const std::optional<std::string>& adUuid,
                                      std::int64_t latencyMs, const std::string& errorCode,
                                      const std::string& message) = 0;
    virtual void LogAdClickEvent(const std::optional<std::string>& adUuid,
                                 const std::string& creativeId, std::int64_t latencyMs) = 0;
    virtual void LogAdFailedEvent(const std::optional<std::string>& adUuid,
                                  const std::string& creativeId, std::int64_t latencyMs,
                                  const std::string& errorCode, const std::string& message) = 0;
    virtual void LogAdImpressionEvent(const std::string& adUnitId,
                                      const std::optional<std::string>& impressionId,
                                      HXAdFormat adFormat, const std::string& networkAdaptor,
                                      const std::string& networkPlacementId, double revenue,
                                      const std::string& revenueAccuracy) = 0;
    virtual void LogGameEconomyEvent(const std::string& source, const std::string& type,
                                     std::int64_t amount, std::int64_t change,
                                     std::int64_t finalAmount) = 0;
};

// ---- Crash report and analytics ----
// The crash reporter of the logger (TarvelonLog) is this adapter; IsAvailable,
// SetCustomKey, LogMessage and LogException come from ICrashReporter and
// keep their slot places after SetCrashReportCollectionEnabled.
class ICrashAnalyticsTarvelonAdapter : public virtual ITarvelonAdapter, public ICrashReporter {
public:
    virtual void InitializeCrashAnalytics(std::function<void()> onInitialized) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Answers none while the service is unavailable or the request fails.
    virtual void GetAnalyticsInstanceId(
        std::function<void(const std::optional<std::string>&)> callback) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::optional<AdapterParameters>& parameters) = 0;
    virtual void SetAnalyticsConsent(bool granted) = 0;
    virtual void SetConsentForCcpa(bool accepted) = 0;
    virtual void SetCrashReportUserId(const std::string& userId) = 0;
    virtual void SetCrashReportCollectionEnabled(bool enabled) = 0;
};

// ---- Ads ----
class ITarvelonAdsAdapter : public virtual ITarvelonAdapter {
public:
    // Level starts, completions and failures for the ad package.
    virtual void TrackEvent(const std::string& name,
                            const std::map<std::string, std::string>& values) = 0;
    // Starts the ad wrapper's initialisation; the core does not call it in this game.
    virtual void StartAdManager() = 0;
};
