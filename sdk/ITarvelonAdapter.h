#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/ICrashReporter.h"

struct PlayerData;

// The only way the SDK reaches outside SDKs. Adapter loaders hand adapters to
// TarvelonCore::AddAdapters; the core's Init puts each into the first typed
// slot it fits. A caller skips a service whose slot is empty. The typed
// interfaces carry what the SDK core calls; the adapters of the periphery
// extend them.
class ITarvelonAdapter {
public:
    virtual ~ITarvelonAdapter() = default;
    // The adapter's type name, for log lines.
    virtual std::string AdapterName() const = 0;
};

class IAppEventsTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void Initialize(const std::string& appId, const std::string& clientToken) = 0;
};

// What the consent platform decided for a service; none before a decision.
struct ConsentDecisions {
    std::optional<bool> crashReport;
    std::optional<bool> analytics;
    std::optional<bool> attribution;
};

class IAttributionTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void Initialize(const std::string& appToken, bool conversionValueServiceEnabled,
                            std::function<void(const std::string&)> onDeepLink) = 0;
    virtual void SetDataSharing(bool isEea, bool consentModeV2Enabled,
                                const ConsentDecisions& decisions) = 0;
    // A milestone reached, by the attribution service's event token.
    virtual void TrackAttributionEvent(const std::string& token) = 0;

    // The attribution id: stored in the core (SetAttributionId), then handed
    // to `callback` when given. The ad wrapper waits for it.
    virtual void GetAdid(std::function<void(const std::string&)> callback) = 0;
};

// The ad wrapper's side of the SDK: lifetime revenue from its impressions.
class IQuilloAdsTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void LogLtv(double usdPrice, bool isCvServiceEnabled) = 0;
    virtual void LogIapLtv(double usdPrice) = 0;
};

class ILiveOpsTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void Start() = 0;
    virtual void ReceiveLocalizedPrice(const std::string& text) = 0;
};

class IPushTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void RequestPushPermission() = 0;
    virtual void ReceiveNotificationPermission(const std::string& text) = 0;
    virtual void SetDeviceToken(const std::string& token) = 0;
    virtual void SendPushNotificationOpenEvent(const std::string& text) = 0;
};

class IConsentPlatformTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    // onInitialize receives (initialised, should-collect-consent).
    virtual void InitializeCmp(bool isUcEnabled, bool isEea, bool isUcForced, bool isAutoDeny,
                               bool shouldInitWithDelay,
                               std::function<void(bool, bool)> onInitialize,
                               std::function<void()> onAttributionTrackingSet,
                               std::function<void()> onLoadGame) = 0;
    virtual void ShowSecondLayer() = 0;
    virtual ConsentDecisions Decisions() const = 0;
};

class ISupportDeskTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void Initialize(const std::string& domain, const std::string& appId) = 0;
};

// Empty in this build.
class IHexarPublishingTarvelonAdapter : public virtual ITarvelonAdapter {
public:
    virtual void SetPlayerData(const PlayerData& playerData, const std::string& userId) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void Start() = 0;
    virtual std::string GameId() const = 0;
    virtual std::string UserId() const = 0;

    // The ad wrapper's reports; latencies in ms, `adUuid` empty for banners.
    enum class HXAdFormat { Interstitial, Rewarded, Banner };
    virtual void LogAdLoadEvent(const std::string& adUnitId) = 0;
    virtual void LogAdLoadedEvent(const std::string& adUuid, const std::string& creativeId,
                                  std::int64_t latencyMs) = 0;
    virtual void LogAdLoadedDetailsEvent(const std::string& adUnitId, const std::string& adUuid,
                                         const std::string& networkName, HXAdFormat format,
                                         double revenue) = 0;
    virtual void LogAdLoadFailedEvent(const std::string& adUuid, std::int64_t latencyMs,
                                      const std::string& errorCode,
                                      const std::string& message) = 0;
    virtual void LogAdClickEvent(const std::string& adUuid, const std::string& creativeId,
                                 std::int64_t latencyMs) = 0;
    virtual void LogAdFailedEvent(const std::string& adUuid, const std::string& creativeId,
                                  std::int64_t latencyMs, const std::string& errorCode,
                                  const std::string& message) = 0;
};

// The crash reporter of the logger (TarvelonLog) is this adapter.
class ICrashAnalyticsTarvelonAdapter : public virtual ITarvelonAdapter, public ICrashReporter {
public:
    virtual void SetUserId(const std::string& userId) = 0;

    // Started by the ad wrapper: the outside SDK's start-up check, then
    // `onInitialized` on the main thread whatever its result.
    virtual void InitializeCrashAnalytics(std::function<void()> onInitialized) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // None while the analytics SDK is unavailable or the request failed.
    virtual void GetAnalyticsInstanceId(
        std::function<void(const std::optional<std::string>&)> callback) = 0;
    virtual void SetAnalyticsConsent(bool granted) = 0;
    virtual void SetCrashReportCollectionEnabled(bool enabled) = 0;
};

class ITarvelonAdsAdapter : public virtual ITarvelonAdapter {
public:
    // Level starts, completions and failures for the ad package.
    virtual void TrackEvent(const std::string& name,
                            const std::map<std::string, std::string>& values) = 0;
    // Starts the ad wrapper's initialisation; the core does not call it in this game.
    virtual void StartAdManager() = 0;
};
