#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "sdk/GenericResponse.h"
#include "sdk/ITarvelonAdapter.h"
#include "sdk/OpenResponse.h"
#include "sdk/TarvelonCoreSlots.h"
#include "sdk/TarvelonData.h"
#include "sdk/requests/RequestRecords.h"

// The SDK's long-lived core, a component of the first scene that survives
// scene loads. Its Init (started by the loader, TarvelonUI) opens a session
// with the publisher backend, loads and caches the remote configuration,
// runs the compliance gates and then marks the SDK ready, from which moment
// queued requests are sent. It also handles focus changes and receives the
// native controller's callbacks. One per run: a second copy destroys itself.
// Main thread only.
class TarvelonCore : public engine::Component {
public:
    static constexpr const char* QUEUE_DATA_FILE = "TARVELON_DATA_QUEUE_";
    static constexpr int MAX_FAILED_COUNT = 250;
    // The open request's bound, engine seconds.
    static constexpr double OPEN_REQUEST_TIMEOUT = 10.0;

    // The live core, or null.
    static TarvelonCore* Instance();

    static inline engine::Event<> onInitialized;
    static inline engine::Event<const OnOpenResult&> onOpen;
    static inline engine::Event<> onRemoteConfigLoaded;
    static inline engine::Event<const std::string&> onNotificationOpened;
    static inline engine::Event<> onOfferUIFetched;
    static inline engine::Event<bool> OnInternetConnectionChanged;
    static inline engine::Event<const std::string&> OnAgeRangeReceived;
    static inline engine::Event<const std::string&> OnAgeRangeError;

    // Credentials, copied from the SDK settings by Init.
    std::string gameID;
    const std::string& GameSecret() const { return gameSecret; }

    // Queue state (the send queue itself is the request-queue slot).
    bool processQueues = false;
    bool processFailedBatch = true;
    bool circuitBreakerEnabled = false;

    bool sdkIsReady = false;
    int healthCheckRetryPeriod = 300;  // s
    int failRetryCount = 4;
    float startingWaitTime = 0.5f;  // s
    float maxWaitTime = 5.0f;       // s
    bool openRequestWaiting = false;
    bool openRequestSucceded = false;

    // Session and identity; times in ms since 1970.
    std::int64_t realSessionId = 0;
    std::int64_t firstInstallTime = 0;
    std::int64_t timeSpend = 0;
    std::int64_t installTime = 0;
    engine::DateTime installTimeForCv;
    std::string idfa;
    std::string idfv;
    std::string attributionId;
    std::string buildNumber;
    std::string consentStatus = "NotDetermined";
    std::string userId;
    std::vector<MirrorData> mirrorData;
    std::int32_t eventOrder = 0;
    // Wall-clock ms at the last focus loss; 0 before the first one.
    std::int64_t focusLostTime = 0;
    std::string networkName;
    std::string campaignName;
    std::string adGroupName;
    std::string creativeName;
    double uaCost = 0.0;
    std::int64_t firstOpenTimeStamp = 0;

    OpenResponse openResponse;
    std::string cachedOpenResponse;

    // Filled by AddAdapters; put into the typed slots by Init.
    std::vector<std::shared_ptr<ITarvelonAdapter>> Adapters;
    std::shared_ptr<IAppEventsTarvelonAdapter> appEventsAdapter;
    std::shared_ptr<IAttributionTarvelonAdapter> attributionAdapter;
    std::shared_ptr<IQuilloAdsTarvelonAdapter> quilloAdsAdapter;
    std::shared_ptr<ILiveOpsTarvelonAdapter> liveOpsAdapter;
    std::shared_ptr<IPushTarvelonAdapter> pushAdapter;
    std::shared_ptr<IConsentPlatformTarvelonAdapter> consentPlatformAdapter;
    std::shared_ptr<ISupportDeskTarvelonAdapter> supportDeskAdapter;
    std::shared_ptr<IHexarPublishingTarvelonAdapter> hexarPublishingAdapter;
    std::shared_ptr<ICrashAnalyticsTarvelonAdapter> crashAnalyticsAdapter;
    std::shared_ptr<ITarvelonAdsAdapter> adsAdapter;

    bool isSoundFixEnabled = false;
    bool isUcEnabled = true;
    bool isStorageRequestDone = false;
    bool isCollectiblesRequestDone = false;
    bool isStorageLoaded = false;
    bool lastInternetState = true;
    // The platform's age-range answer at start-up (none after an error).
    bool _ageRangeRequestDone = false;
    std::optional<std::string> _lastAgeRangeResult;

    // The parts that plug in (see TarvelonCoreSlots.h); never null.
    void SetRequestQueue(std::unique_ptr<ITarvelonRequestQueue> queue);
    ITarvelonRequestQueue& RequestQueue() { return *requestQueue; }
    // Without a plugged-in set, the compliance manager of this run.
    void SetComplianceGates(std::unique_ptr<ITarvelonComplianceGates> gates);
    ITarvelonComplianceGates& ComplianceGates();
    void SetPlayCounters(std::unique_ptr<ITarvelonPlayCounters> counters);
    ITarvelonPlayCounters& PlayCounters() { return *playCounters; }
    // None: the storage gate stays open.
    void SetStorage(std::unique_ptr<ITarvelonRemoteStorage> storage);
    bool HasStorage() const { return storage != nullptr; }

    // Starts the SDK: health check, credentials, adapters, utilities and the
    // init routine. Runs once; later calls are ignored.
    void Init();
    bool InitStarted() const { return initStarted_; }
    const OpenResponse& GetOpenResponse() const { return openResponse; }
    // Creates the session (logging an error) when there is none yet.
    SessionData& GetCurrentSession();
    void AddAdapters(std::shared_ptr<ITarvelonAdapter> adapter);
    bool CheckAdFreePeriod() const;
    std::int64_t DaysSinceFirstInstall() const;
    // At once when the user id is known, else after the user request.
    void EnsureUser(std::function<void()> onSuccess,
                    std::function<void(const std::string&)> onError);
    void SetAttributionId(const std::string& id);

    // Puts a record on the send queue for `path` (below the API root).
    void AddToQueue(const std::string& path, const BaseData& record);
    void AddToQueue(TarvelonRequest request);

    // Shows the no-connection notice when the device reports no internet
    // (Tarvelon::ShowNetworkOfflineDialog).
    void ShowNetworkOfflineDialog();
    // Loads the boot scene (build index 1) once the loader's minimum time has
    // passed since `loaderStartTime` (engine seconds). Only the first call counts.
    void StartGameSceneRoutine(double loaderStartTime);

    // Native callbacks (AndroidCallbacks dispatches them by name).
    void setConsentStatus(const std::string& status);
    void triggerConsentResult(const std::string& status);
    void sendUiConsentStatus(const std::string& status);
    void ReportAppEventsTracking(bool enabled);
    void SetTCString(const std::string& text);
    std::optional<std::string> GetTCString();
    void ReceiveNotificationPermission(const std::string& text);
    void SetDeviceToken(const std::string& token);
    void ReceiveNotificationMessage(const std::string& text);
    void SendPushNotificationOpenEvent(const std::string& text);
    void ReceiveLocalizedPrice(const std::string& text);
    void ReceiveLocalizedPriceError(const std::string& text);
    void ReferralData(const std::string& text);
    void TriggerOnOfferUIFetched();
    void OpenIdfaConsent() {}
    // The compliance answers by action name ("TOS_ACCEPT", "PERSONALIZED_ADS_DECLINE",
    // "DELETE_REQUEST_CANCEL", ...); any other name does nothing.
    void UserConsentAction(const std::string& action);
    // The player's data request: a loading notice, then the backend's answer
    // ("/v3/gdpr/pin") in the data-request popup, or an error notice.
    void PinRequest();
    // Posts the compliance record to "/v3/settings": an answer below 400
    // goes to `onResponse` (its body as JSON, none when empty), an error
    // status, a transport failure or an unreadable body to `onError`.
    void GetSettingsContent(std::function<void(const GenericResponse<nlohmann::json>&)> onResponse,
                            std::function<void(const std::string&)> onError);
    // The player confirmed a collectible: the storage claims it, then
    // "collectible_claimed" is sent.
    void ReceiveCollectibleResponse(const std::string& response);
    // Collectibles still waiting to be shown; 0 without storage.
    int PendingCollectibleCount() const;
    void OnAndroidAgeRangeResult(const std::string& json);
    void OniOSAgeRangeResult(const std::string& json);
    void OnAgeRangeResult() {}
    void OnAgeRangeReceivedForInit(const std::string& text);
    void OnAgeRangeErrorForInit(const std::string& text);
    void OnDeepLink(const std::string& url);
    void OnWebViewClosed(const std::string& url);
    void ShowSecondLayer(const std::string& message);

    // Forgets the live core and clears every static callback. For tests.
    static void ResetStaticsForTests();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    void InitCredentials();
    void InitAdapters();
    void InitUtilities();
    void InitAnalyticsTools();
    void StartHealthCheck();
    void HealthCheck();
    engine::Routine InitRoutine();
    void StartOpenRequest();
    void OnOpenAnswer(const GenericResponse<OpenResponse>* answer, const std::string& error);
    void UseCachedResponse();
    // Logs why the open failed, as an error, once per open.
    void ReportOpenFailure(const std::string& reason);
    void WriteCrashBaseline();
    void StartUserRoutine(std::function<void()> onSuccess,
                          std::function<void(const std::string&)> onError);
    engine::Routine GameSceneRoutine(double loaderStartTime);
    // "DELETE_REQUEST_CANCEL": the user request again, read as an open response.
    void RequestUserAgain();
    // The gates' terms step with the loader's open callback.
    void ShowTermsStep();
    engine::Routine PersistQueueRoutine();
    void FocusLost();
    void FocusGained();
    void ApplyCachedLogLevel();

    std::string gameSecret;
    bool isDuplicate_ = false;
    bool initStarted_ = false;
    bool gameSceneRoutineStarted_ = false;
    bool openFailureReported_ = false;
    std::optional<SessionData> currentSession;
    std::optional<OpenResponse> cachedResponse_;  // the parsed cache file, when it parsed
    std::unique_ptr<ITarvelonRequestQueue> requestQueue = std::make_unique<HeldRequestQueue>();
    std::unique_ptr<ITarvelonComplianceGates> complianceGates;  // none: the manager
    std::unique_ptr<ITarvelonPlayCounters> playCounters = std::make_unique<BasicPlayCounters>();
    std::unique_ptr<ITarvelonRemoteStorage> storage;
};
