#pragma once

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
};

class IQuilloAdsTarvelonAdapter : public virtual ITarvelonAdapter {};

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
};

// The crash reporter of the logger (TarvelonLog) is this adapter.
class ICrashAnalyticsTarvelonAdapter : public virtual ITarvelonAdapter, public ICrashReporter {
public:
    virtual void SetUserId(const std::string& userId) = 0;
};

class ITarvelonAdsAdapter : public virtual ITarvelonAdapter {
public:
    // Level starts, completions and failures for the ad package.
    virtual void TrackEvent(const std::string& name,
                            const std::map<std::string, std::string>& values) = 0;
};
