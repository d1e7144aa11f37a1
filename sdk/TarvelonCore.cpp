/*
 * Runs the SDK's life inside the game: start-up, the open request, the request queue, focus
 * changes and the calls that come in from native code. Awake claims the single live instance and
 * empties the adapter list, so adapters must be added after it and before Init, which sorts them
 * into typed fields. Init then starts InitRoutine, which waits for the backend's configuration,
 * passes the compliance gates and finally sets sdkIsReady; until then Update and LateUpdate do
 * nothing and requests just collect in the queue. Losing focus closes the session and saves the
 * queue, and gaining it opens a new session and rebuilds the queue.
 */
#include "sdk/TarvelonCore.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Saturating.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/IdfaConsentResult.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/compliance/ComplianceRecords.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/popups/PopupTemplates.h"
#include "sdk/requests/JsonFields.h"
#include "sdk/store/AgeRangeManager.h"

namespace {

// Set by Awake, emptied by OnDestroy. The callbacks handed out in Awake and InitAnalyticsTools
// look the core up through it instead of capturing `this`, so they do nothing once the core is
// gone.
engine::Ref<TarvelonCore> instance;

// Backend answers can be long; log lines carry their start only.
constexpr std::size_t kLoggedJsonBytes = 1024;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Empty text counts as blank, since all_of holds for an empty range. The lambda takes unsigned
// char because isspace is undefined for negative char values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// "true" or "false" in any case with blanks around; anything else is false.
bool ParseBool(std::string text) {
    // For text made of blanks alone the search finds nothing and returns npos, so this erases the
    // whole string. The next line then gets npos + 1, which wraps to 0, and erasing from 0 in an
    // empty string is allowed. " True\n" ends up as "true".
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true";
}

// A stored time in milliseconds since 1970 (UTC); one outside the calendar
// (a damaged file) reads as absent, 0, so nothing computes with it.
std::int64_t ReadStoredTime(const char* name) {
    // The calendar's tick zero counted from 1970, hence a negative number of milliseconds. Dates
    // before 1970 therefore pass the check; callers that need a real time test for a value above
    // 0.
    constexpr std::int64_t kFirst =
        -engine::DateTime::UnixEpochTicks / engine::TimeSpan::TicksPerMillisecond;
    constexpr std::int64_t kLast = (engine::DateTime::MaxTicks - engine::DateTime::UnixEpochTicks) /
                                   engine::TimeSpan::TicksPerMillisecond;
    // The fallback 0 lies inside the range, so it is returned below without an error line.
    const std::int64_t stored = Utils::ReadLongFromFile(name, 0);
    if (stored >= kFirst && stored <= kLast) return stored;
    TarvelonLog::LogError("Init", std::string("File '") + name + "' holds " +
                                      std::to_string(stored) +
                                      ", outside any real date; treated as absent");
    return 0;
}

Params WithString(const std::string& key, const std::string& value) {
    Params params = Params::New();
    params.Set(key, value);
    return params;
}

}  // namespace

// Null before the first Awake and after the live core's OnDestroy, so callers have to check.
TarvelonCore* TarvelonCore::Instance() {
    return instance.Get();
}

void TarvelonCore::ResetStaticsForTests() {
    instance.Reset();
    ResetPopupStaticsForTests();
    TarvelonComplianceManager::ResetForTests();
    // Listeners left from one test would otherwise still be called by the core of the next.
    onInitialized.Clear();
    onOpen.Clear();
    onRemoteConfigLoaded.Clear();
    onNotificationOpened.Clear();
    onOfferUIFetched.Clear();
    OnInternetConnectionChanged.Clear();
    OnAgeRangeReceived.Clear();
    OnAgeRangeError.Clear();
}

void TarvelonCore::SetRequestQueue(std::unique_ptr<ITarvelonRequestQueue> queue) {
    // A null queue is ignored and the present one stays, because Start, LateUpdate and the focus
    // handlers use requestQueue without a check.
    if (queue) requestQueue = std::move(queue);
}

void TarvelonCore::SetComplianceGates(std::unique_ptr<ITarvelonComplianceGates> gates) {
    if (gates) complianceGates = std::move(gates);
}

ITarvelonComplianceGates& TarvelonCore::ComplianceGates() {
    // Gates that were set explicitly win; otherwise the shared compliance manager serves, and it
    // is handed the current openResponse on each call.
    if (complianceGates) return *complianceGates;
    return TarvelonComplianceManager::GetInstance(openResponse);
}

void TarvelonCore::SetPlayCounters(std::unique_ptr<ITarvelonPlayCounters> counters) {
    if (counters) playCounters = std::move(counters);
}

void TarvelonCore::SetStorage(std::unique_ptr<ITarvelonRemoteStorage> remoteStorage) {
    // Unlike the setters above, this one accepts null, which means no remote storage: InitRoutine
    // then marks both storage requests as done, and the other users of storage check for it.
    storage = std::move(remoteStorage);
}

// ---- Creation ----

void TarvelonCore::Awake() {
    if (TarvelonCore* live = Instance(); live != nullptr && live != this) {
        // The flag keeps Start, Init, the frame methods and the focus handler idle for as long as
        // the duplicate still receives calls. Returning here leaves the live core's adapters and
        // log hooks as they are.
        isDuplicate_ = true;
        engine::Destroy(gameObject);
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject);
    TarvelonAndroid::Init();
    // Uses the configuration saved by an earlier run, so that lines logged before the open request
    // is answered already follow its setting.
    ApplyCachedLogLevel();
    Adapters.clear();
    // The adapter is looked up at each call, not now: crashAnalyticsAdapter is filled later, by
    // InitAdapters.
    TarvelonLog::SetCrashReporterSource([]() -> ICrashReporter* {
        TarvelonCore* core = Instance();
        return core ? core->crashAnalyticsAdapter.get() : nullptr;
    });
    TarvelonLog::SetBaselineKeysWriter([] {
        if (TarvelonCore* core = Instance()) core->WriteCrashBaseline();
    });
}

void TarvelonCore::ApplyCachedLogLevel() {
    bool logsEnabled = false;
    const auto text = Utils::ReadFromFile(TarvelonConstants::REMOTE_CONFIG_FILE);
    if (text && !text->empty()) {
        try {
            const nlohmann::json config = nlohmann::json::parse(*text);
            const nlohmann::json& data = config.at("data");
            const nlohmann::json& keys = data.at("keys");
            const nlohmann::json& values = data.at("values");
            // The saved configuration holds two parallel arrays, where values[i] belongs to
            // keys[i]; the loop ends with the shorter one. If the logs key stands at index 4 and
            // values[4] is the string "True", the level becomes Debug. A value that is not a
            // string is passed over.
            for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
                if (keys[i] == SdkRemoteKeys::LogsEnabled.key && values[i].is_string()) {
                    logsEnabled = ParseBool(values[i].get<std::string>());
                    break;
                }
            }
        } catch (const std::exception& e) {
            // Damaged text and a missing "data", "keys" or "values" all end up here, since at()
            // throws. Start-up goes on with logging at the Prod level.
            engine::Log::Warning(std::string("Could not parse saved config for logging: ") +
                                 e.what());
        }
    }
    // Debug needs an explicit "true" in the file; no file, an empty one or a missing key gives
    // Prod.
    TarvelonLog::GetInstance(logsEnabled ? TarvelonLogLevel::Debug : TarvelonLogLevel::Prod);
}

void TarvelonCore::Start() {
    if (isDuplicate_) return;
    // The queue is rebuilt before sending is allowed. LateUpdate still holds requests back until
    // sdkIsReady is set as well.
    requestQueue->RebuildQueue();
    processQueues = true;
    StartCoroutine(PersistQueueRoutine());
}

engine::Routine TarvelonCore::PersistQueueRoutine() {
    // After every other component's frame, so whatever they queued is in.
    while (true) {
        co_await engine::WaitForEndOfFrame();
        requestQueue->PersistChanges();
    }
}

void TarvelonCore::OnDestroy() {
    // A duplicate is destroyed too, and it must not clear the reference to the live core.
    if (instance.Get() == this) instance.Reset();
}

// ---- Init ----

void TarvelonCore::Init() {
    // A second call does nothing, so the health check is not scheduled twice and InitRoutine runs
    // once per core.
    if (isDuplicate_ || initStarted_) return;
    initStarted_ = true;
    StartHealthCheck();
    InitCredentials();
    // Must come before InitAnalyticsTools, which looks for its adapters in the typed fields filled
    // here, not in the Adapters list.
    InitAdapters();
    InitUtilities();
    InitAnalyticsTools();
    StartCoroutine(InitRoutine());
}

void TarvelonCore::StartHealthCheck() {
    // The period is fixed here: a later answer's retry_period does not reschedule.
    InvokeRepeating(
        "HealthCheck", [this] { HealthCheck(); }, 1.0f, static_cast<float>(healthCheckRetryPeriod));
}

void TarvelonCore::HealthCheck() {
    // The record is empty: the request carries just the wrapper with the session's start time.
    const std::string body = TarvelonData::Wrap("", GetCurrentSession().start_time).ToJsonString();
    GenericNetworkManager<HealthCheckResponse> manager;
    StartCoroutine(manager.PostWithResponseSocial(
        TarvelonConstants::ApiUrl(TarvelonConstants::HEALTH_CHECK), body,
        [this](const GenericResponse<HealthCheckResponse>& answer) {
            // The breaker is switched off by a 200 that carries data. A 200 without data is
            // treated like any other status and switches it on, leaving the period and retry count
            // as they were.
            if (answer.responseCode == 200 && answer.data) {
                circuitBreakerEnabled = false;
                healthCheckRetryPeriod = answer.data->retry_period;
                failRetryCount = answer.data->retry_count;
            } else {
                circuitBreakerEnabled = true;
            }
        },
        [](const std::string&) {},  // no answer: nothing is known about the backend
        0, false, [this](const engine::WebResponse&) { circuitBreakerEnabled = true; }));
}

void TarvelonCore::InitCredentials() {
    const TarvelonThirdPartyIds& ids = TarvelonSettings::Get().ids;
    gameID = ids.gameID;
    gameSecret = ids.gameSecret;
    // Missing credentials are logged, but start-up continues.
    if (IsBlank(gameID) || IsBlank(gameSecret)) {
        TarvelonLog::LogError("TARVELON INIT",
                              "Game ID and Game Secret are not present, make sure you replace "
                              "them with yours using Window -> Tarvelon -> Edit Settings");
    }
}

void TarvelonCore::AddAdapters(std::shared_ptr<ITarvelonAdapter> adapter) {
    if (!adapter) return;
    TarvelonLog::Log("Adapters", adapter->AdapterName());
    Adapters.push_back(std::move(adapter));
}

void TarvelonCore::InitAdapters() {
    for (const auto& adapter : Adapters) {
        bool placed = true;
        // The first interface that matches decides, so an adapter that implements two of them
        // lands in the earlier branch alone and the order of the branches matters. When two
        // adapters match the same branch, the later one in the list takes the field.
        if (auto a = std::dynamic_pointer_cast<IAppEventsTarvelonAdapter>(adapter))
            appEventsAdapter = a;
        else if (auto b = std::dynamic_pointer_cast<IAttributionTarvelonAdapter>(adapter))
            attributionAdapter = b;
        else if (auto c = std::dynamic_pointer_cast<IQuilloAdsTarvelonAdapter>(adapter))
            quilloAdsAdapter = c;
        else if (auto d = std::dynamic_pointer_cast<ILiveOpsTarvelonAdapter>(adapter))
            liveOpsAdapter = d;
        else if (auto e = std::dynamic_pointer_cast<IPushTarvelonAdapter>(adapter))
            pushAdapter = e;
        else if (auto f = std::dynamic_pointer_cast<IConsentPlatformTarvelonAdapter>(adapter))
            consentPlatformAdapter = f;
        else if (auto g = std::dynamic_pointer_cast<ISupportDeskTarvelonAdapter>(adapter))
            supportDeskAdapter = g;
        else if (auto h = std::dynamic_pointer_cast<IHexarPublishingTarvelonAdapter>(adapter))
            hexarPublishingAdapter = h;
        else if (auto i = std::dynamic_pointer_cast<ICrashAnalyticsTarvelonAdapter>(adapter))
            crashAnalyticsAdapter = i;
        else if (auto j = std::dynamic_pointer_cast<ITarvelonAdsAdapter>(adapter))
            adsAdapter = j;
        else
            placed = false;
        if (placed)
            TarvelonLog::Log("Adapters", adapter->AdapterName() + " initialized");
        else
            TarvelonLog::LogError("TARVELON", "UNKNOWN ADAPTER");
    }
}

void TarvelonCore::InitUtilities() {
    playCounters->CreateVersionRecord();
    buildNumber = TarvelonAndroid::getBuildNumber();
    // The install time as Android reports it, used by DaysSinceFirstInstall. It is separate from
    // installTime, which InitRoutine reads from a file or sets at the first run.
    firstInstallTime = TarvelonAndroid::GetFirstInstallTime();
    playCounters->LogBatteryLevel(true);
}

void TarvelonCore::InitAnalyticsTools() {
    const TarvelonThirdPartyIds& ids = TarvelonSettings::Get().ids;
    if (appEventsAdapter)
        appEventsAdapter->ActivateAppEvents(ids.appEventsAppId, ids.appEventsClientToken);
    if (attributionAdapter) {
        // This build targets Android only, so the iOS version check never applies.
        attributionAdapter->InitAttribution(
            ids.attributionAppToken, ReadRemote(SdkRemoteKeys::ConversionValueServiceEnabled),
            [](const std::string& url) {
                if (TarvelonCore* core = Instance()) core->OnDeepLink(url);
            },
            false);
    }
}

engine::Routine TarvelonCore::InitRoutine() {
    using C = TarvelonConstants;
    RemoteConfig& store = RemoteConfig::GetInstance();

    // The configuration file is written at the end of every start-up, so its
    // absence is what marks the first run.
    const bool firstRun = !Utils::IsFileExists(C::REMOTE_CONFIG_FILE);
    const std::optional<std::string> configText = Utils::ReadFromFile(C::REMOTE_CONFIG_FILE);
    // The stored id goes into openResponse as well, because userId is copied back from there once
    // the open request has ended. Without it, a failed request with no cached answer would lose
    // the user.
    userId = Utils::ReadFromFile(C::USER_DB_ID).value_or("");
    openResponse.user_id = userId;
    if (const std::int64_t stored = ReadStoredTime(C::FIRST_OPEN_TIME); stored > 0)
        installTime = stored;
    TarvelonLog::Log("Init", "Remote Config From File --> " +
                                 TarvelonLog::Shorten(configText.value_or(""), kLoggedJsonBytes));

    // One reading serves both files below, so a fresh install gets the same value for
    // FIRST_OPEN_TS and FIRST_OPEN_TIME.
    const std::int64_t now = Utils::Timestamp();
    firstOpenTimeStamp = ReadStoredTime(C::FIRST_OPEN_TS);
    std::optional<engine::DateTime> storedCvTime;
    if (auto text = Utils::ReadFromFile(C::INSTALL_TIME_FOR_CV))
        storedCvTime = engine::DateTime::TryParse(*text);
    if (firstRun) {
        store.SetFirstOpen(true);
        // A first-open time already on disk (a first run cut short) stays.
        if (firstOpenTimeStamp <= 0) {
            firstOpenTimeStamp = now;
            Utils::SaveToFile(C::FIRST_OPEN_TS, std::to_string(firstOpenTimeStamp));
        }
        if (installTime <= 0) {
            installTime = now;
            Utils::SaveToFile(C::FIRST_OPEN_TIME, std::to_string(installTime));
        }
        // The same rule as for the first-open time: a date that is already on disk and can be read
        // is kept. Text that does not parse leaves storedCvTime empty and is replaced.
        if (storedCvTime) {
            installTimeForCv = *storedCvTime;
        } else {
            installTimeForCv = engine::Clock::UtcNow();
            Utils::SaveToFile(C::INSTALL_TIME_FOR_CV, installTimeForCv.ToRoundTripString());
        }
    } else {
        // Loads last run's configuration before the open request goes out, so remote keys read in
        // the meantime give its values.
        store.Init(configText.value_or(""));
        store.SetFirstOpen(false);
        // If the request fails and there is no cached answer, openResponse still holds this text,
        // and the second store.Init further down gets it again instead of an empty string.
        openResponse.remote_config_json = configText.value_or("");
        if (storedCvTime) installTimeForCv = *storedCvTime;
    }

    // Both flags are set before StartOpenRequest, so an answer that came at once would not be
    // overwritten here.
    openRequestWaiting = true;
    openRequestSucceded = false;
    // Three clocks run side by side: game time, engine real time and wall time. The open_request
    // event reports how long the wait took on each.
    const double gameStart = engine::Time::time;
    const double realStart = engine::Time::realtimeSinceStartup;
    const std::int64_t wallStart = Utils::Timestamp();
    timeSpend = Utils::ReadLongFromFile(C::TimeSpend, 0);

    idfv = Utils::DeviceUniqueIdentifier();
    idfa = TarvelonAndroid::FetchAdId();
    StartOpenRequest();

    // Checks once a frame whether OnOpenAnswer has cleared the flag. Running out of time does not
    // cancel the request: a late answer still reaches OnOpenAnswer.
    while (openRequestWaiting && engine::Time::time - gameStart < OPEN_REQUEST_TIMEOUT)
        co_await engine::NextFrame();
    if (openRequestWaiting) ReportOpenFailure("timed out after 10 s");

    // 1 stands for a 200 with data or a 204 served from the cached answer. Failures and time-outs
    // give -1, even when the cached answer filled openResponse.
    const std::int32_t isUsingRemoteConfig = openRequestSucceded ? 1 : -1;
    // A new user is requested alongside; nothing here waits for it. The steps below work with the
    // id in openResponse, and the answer replaces that id when it arrives.
    if (!openRequestSucceded) StartUserRoutine(nullptr, nullptr);

    const std::string responseJson = openResponse.ToJsonString();
    TarvelonLog::Log("OPEN REQUEST", TarvelonLog::Shorten(responseJson, kLoggedJsonBytes));
    // A configuration that does not parse must not replace the cached one.
    if (store.Init(openResponse.remote_config_json) || !Utils::IsFileExists(C::REMOTE_CONFIG_FILE))
        Utils::SaveToFile(C::REMOTE_CONFIG_FILE, openResponse.remote_config_json);
    Utils::SaveToFile(C::USER_DB_ID, openResponse.user_id);
    // Replaces the level ApplyCachedLogLevel took from the old file, now that the store holds the
    // new configuration.
    TarvelonLog::UpdateLogLevel(ReadRemote(SdkRemoteKeys::LogsEnabled) ? TarvelonLogLevel::Debug
                                                                       : TarvelonLogLevel::Prod);
    // The next start reads this file for the hash it sends and as its fallback answer.
    Utils::SaveToFile(C::CACHED_OPEN_RESPONSE, responseJson);
    userId = openResponse.user_id;
    mirrorData = openResponse.mirror_data;
    GetCurrentSession().user_tag = store.GetTag();

    Params openParams = Params::New();
    // All three durations are in milliseconds. The wall clock already counts them, while the
    // engine clocks count seconds: a wait of 2.5 s is reported as 2500.
    openParams.Set("real_duration", static_cast<double>(Utils::Timestamp() - wallStart));
    openParams.Set("game_duration", (engine::Time::time - gameStart) * 1000.0);
    openParams.Set("real_time_since_startup",
                   (engine::Time::realtimeSinceStartup - realStart) * 1000.0);
    openParams.Set("is_using_remote_config", isUsingRemoteConfig);
    openParams.CustomString(responseJson);
    Tarvelon::Event("open_request", -1, openParams);

    if (openResponse.internal_config.reachability_check_enabled) {
        ShowNetworkOfflineDialog();
        // The pause doubles up to maxWaitTime: a start of 1 s and a limit of 8 s would give 1, 2,
        // 4, 8, 8 and so on. There is no overall limit, so start-up stays here until a connection
        // is found.
        float wait = startingWaitTime;
        while (!Utils::IsConnected()) {
            co_await engine::WaitForSeconds(wait);
            wait = std::min(wait * 2.0f, maxWaitTime);
        }
    }

    ITarvelonComplianceGates& gates = ComplianceGates();
    // The gates need the new answer before the update, block and terms steps below question them.
    gates.SetOpenResponse(openResponse);
    isSoundFixEnabled = ReadRemote(SdkRemoteKeys::SoundFixEnabled);
    isUcEnabled = ReadRemote(SdkRemoteKeys::ConsentPlatformEnabled);
    if (liveOpsAdapter) liveOpsAdapter->RetrieveOfferAssetUrls();
    if (storage) {
        // The request is made even when storage_remote_enabled is off; that switch decides only
        // whether start-up waits for the outcome.
        storage->RequestRemoteStorage();
    } else {
        // With no storage to request from, both flags are set here, or the loop below could wait
        // forever.
        isStorageRequestDone = true;
        isCollectiblesRequestDone = true;
    }
    if (openResponse.internal_config.storage_remote_enabled) {
        while (!isStorageRequestDone || !isCollectiblesRequestDone) co_await engine::NextFrame();
    }

    if (openResponse.internal_config.support_desk_enabled && supportDeskAdapter) {
        const TarvelonThirdPartyIds& ids = TarvelonSettings::Get().ids;
        supportDeskAdapter->Init(ids.supportDeskDomain, ids.supportDeskAppId);
    }

    // A required update or a blocked player ends start-up for the run: the
    // core never becomes ready, so nothing queued is sent.
    if (gates.CheckForceUpdate()) co_return;
    gates.ShowBlockedPopUp();
    if (gates.IsBlocked()) co_return;
    // This does not wait for the player. The rest of start-up runs on, and the result reaches the
    // onOpen listeners through a callback.
    ShowTermsStep();

    if (hexarPublishingAdapter) {
        hexarPublishingAdapter->Init(openResponse.player_data,
                                     IsBlank(userId) ? openResponse.user_id : userId);
    }
    // The event is sent with or without the adapter; without it the ids are empty and has_pubsdk
    // is 0.
    Params pubParams = Params::New();
    pubParams.Set("hexar_game_id",
                  hexarPublishingAdapter ? hexarPublishingAdapter->HexarGameId() : "");
    pubParams.Set("quillo_user_id",
                  hexarPublishingAdapter ? hexarPublishingAdapter->QuilloUserId() : "");
    pubParams.Set("has_pubsdk", hexarPublishingAdapter ? 1 : 0);
    pubParams.Set("init_status", ReadRemote(SdkRemoteKeys::HexarPublishingSdkEnabled) ? 1 : 0);
    Tarvelon::Event("pubsdk_status", -1, pubParams);

    // The file holds the id of an earlier offline session. It is emptied once the event is raised,
    // so the same session is not reported at the next start.
    if (auto offline = Utils::ReadFromFile(C::OFFLINE_FLAG); offline && !offline->empty()) {
        Tarvelon::Event("previous_offline_session", -1, WithString("sessionId", *offline));
        Utils::SaveToFile(C::OFFLINE_FLAG, "");
    }

    if (openResponse.internal_config.dynamic_events_enabled) playCounters->FetchDynamicEvents();

    // Set after all the gates, since it lets LateUpdate send the queue and Update take samples. It
    // precedes the event so that listeners find the core ready.
    sdkIsReady = true;
    onRemoteConfigLoaded.Invoke();
}

void TarvelonCore::StartOpenRequest() {
    openFailureReported_ = false;
    // Listeners run before the new session and the request exist, so they cannot count on an
    // answer from the backend yet.
    onInitialized.Invoke();
    currentSession = SessionData::Create();
    // currentSession is replaced at every focus gain, while realSessionId changes only after an
    // absence longer than focus_interval.
    realSessionId = currentSession->start_time;

    nlohmann::json versions = {{"appVersion", engine::Application::Version()},
                               {"sdkVersion", TarvelonVersion::SDK_VERSION},
                               {"osVersion", Utils::Device().operatingSystem},
                               {"mediationVersion", ""},
                               {"engineVersion", Utils::Device().engineVersion},
                               {"mediationName", ""},
                               {"mendoraVersion", VersionMendora::MENDORA_VERSION}};
    Params versionParams = Params::New();
    versionParams.CustomString(sdkjson::Dump(versions));
    Tarvelon::Event("tarvelon_sdk_versions_info", -1, versionParams);
    TarvelonLog::LogCustomKey("sdk_version", std::string(TarvelonVersion::SDK_VERSION));

    OpenData record = OpenData::Create();
    record.user_id = userId;
    record.tc_string = GetTCString();
    // Read before the request is built, because its hash travels with it. The parsed copy stays in
    // cachedResponse_, where OnOpenAnswer needs it for a 204 and for failures.
    cachedOpenResponse = Utils::ReadFromFile(TarvelonConstants::CACHED_OPEN_RESPONSE).value_or("");
    cachedResponse_ = OpenResponse::Parse(cachedOpenResponse, "OPEN REQUEST");
    if (cachedResponse_) record.hash = cachedResponse_->hash;

    const std::string body =
        TarvelonData::Wrap(record.ToJsonString(), currentSession->start_time).ToJsonString();
    GenericNetworkManager<OpenResponse> manager;
    StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::ApiUrl(TarvelonConstants::OPEN), body,
        [this](const GenericResponse<OpenResponse>& answer) { OnOpenAnswer(&answer, ""); },
        [this](const std::string& error) { OnOpenAnswer(nullptr, error); }));
}

void TarvelonCore::OnOpenAnswer(const GenericResponse<OpenResponse>* answer,
                                const std::string& error) {
    // A 204 has no content of its own and stands for the cached answer whose hash was sent.
    // Without a cached answer it falls through to the failure branch and is reported as "answered
    // 204".
    if (answer && answer->responseCode == 204 && cachedResponse_) {
        Tarvelon::Event("hashed_open_response", -1);
        openRequestSucceded = true;
        openResponse = *cachedResponse_;
    } else if (answer && answer->responseCode == 200 && answer->data) {
        openRequestSucceded = true;
        openResponse = *answer->data;
    } else {
        if (!answer)
            ReportOpenFailure(error);
        else if (answer->responseCode == 200)
            ReportOpenFailure("answered 200 without a body");
        else
            ReportOpenFailure("answered " + std::to_string(answer->responseCode));
        // openRequestSucceded stays false here, so InitRoutine still asks for a new user although
        // the cached settings are in use.
        UseCachedResponse();
    }
    // Cleared once openResponse is settled, since InitRoutine goes on to read it as soon as it
    // sees the flag down.
    openRequestWaiting = false;
    WriteCrashBaseline();
}

void TarvelonCore::ReportOpenFailure(const std::string& reason) {
    // One line per open: an answer after the time-out adds none.
    if (openFailureReported_) return;
    openFailureReported_ = true;
    TarvelonLog::LogError("OPEN REQUEST", "Open request failed: " + reason);
}

// Without a cached answer openResponse keeps what InitRoutine put there: the stored user id and,
// after the first run, the saved configuration.
void TarvelonCore::UseCachedResponse() {
    if (!cachedResponse_) return;
    Tarvelon::Event("fallback_open_response", -1);
    openResponse = *cachedResponse_;
}

// Runs after each open answer and whenever TarvelonLog calls the writer set in Awake. An unknown
// user id or tag is skipped, so no empty value is written for it.
void TarvelonCore::WriteCrashBaseline() {
    TarvelonLog::LogCustomKey("sdk_version", std::string(TarvelonVersion::SDK_VERSION));
    if (!userId.empty()) {
        TarvelonLog::LogCustomKey("user_id", userId);
        if (crashAnalyticsAdapter) crashAnalyticsAdapter->SetCrashReportUserId(userId);
    }
    TarvelonLog::LogCustomKey("session_id", std::to_string(GetCurrentSession().start_time));
    TarvelonLog::LogCustomKey("install_time", std::to_string(installTime));
    TarvelonLog::LogCustomKey("total_time_spent", std::to_string(timeSpend));
    const std::string& tag = RemoteConfig::GetInstance().GetTag();
    if (!tag.empty()) TarvelonLog::LogCustomKey("user_tag", tag);
}

void TarvelonCore::StartUserRoutine(std::function<void()> onSuccess,
                                    std::function<void(const std::string&)> onError) {
    // The old id is dropped from memory and disk before the request goes out, so a failure here
    // does not bring it back.
    userId.clear();
    Utils::SaveToFile(TarvelonConstants::USER_DB_ID, "");
    const NewUserRequest request = NewUserRequest::Create();
    const std::string body =
        TarvelonData::Wrap(request.ToJsonString(), GetCurrentSession().start_time).ToJsonString();
    // Shared by both ways to fail, no answer and an unusable one: it logs first, then tells the
    // caller if a callback was given.
    auto fail = [onError](const std::string& text) {
        TarvelonLog::Log("COMPLIANCE", "Error on new user creation: " + text);
        if (onError) onError(text);
    };
    GenericNetworkManager<NewUserResponse> manager;
    StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::ApiUrl(TarvelonConstants::USER), body,
        [this, onSuccess, fail](const GenericResponse<NewUserResponse>& answer) {
            if (answer.responseCode != 200 || !answer.data) {
                fail("Status code: " + std::to_string(answer.responseCode));
                return;
            }
            userId = answer.data->user_id;
            // Kept in step with userId because InitRoutine saves openResponse.user_id and copies
            // it into userId. An answer that arrives before that point would otherwise be
            // overwritten with the old id.
            openResponse.user_id = userId;
            // Kept on disk too, so the next start knows this user.
            Utils::SaveToFile(TarvelonConstants::USER_DB_ID, userId);
            if (hexarPublishingAdapter) hexarPublishingAdapter->SetQuilloUserId(userId);
            if (onSuccess) onSuccess();
        },
        fail));
}

void TarvelonCore::EnsureUser(std::function<void()> onSuccess,
                              std::function<void(const std::string&)> onError) {
    // With a known user onSuccess runs inside this call; otherwise it runs later, when the backend
    // has answered. Callers must cope with both.
    if (!userId.empty()) {
        if (onSuccess) onSuccess();
        return;
    }
    StartUserRoutine(std::move(onSuccess), std::move(onError));
}

// ---- Queries ----

SessionData& TarvelonCore::GetCurrentSession() {
    // There is a session to return in any case, but creating it here is logged as an error. Fetch
    // it again rather than keep the reference, since FocusGained puts a new session in its place.
    if (!currentSession) {
        TarvelonLog::LogError("SESSION", "Current session was null when accessed");
        currentSession = SessionData::Create();
    }
    return *currentSession;
}

std::int64_t TarvelonCore::DaysSinceFirstInstall() const {
    // Whole days: the division drops the rest, so 36 hours (129,600,000 ms) count as 1. The
    // saturating subtraction keeps extreme clock values from overflowing.
    return engine::SaturatingSub(Utils::Timestamp(), firstInstallTime) / kMillisecondsPerDay;
}

bool TarvelonCore::CheckAdFreePeriod() const {
    // With AdFreeDays at 3, days 0, 1 and 2 are free of ads, and the period ends 72 hours after
    // the install.
    return DaysSinceFirstInstall() < ReadRemote(SdkRemoteKeys::AdFreeDays);
}

void TarvelonCore::SetAttributionId(const std::string& id) {
    // Repeated reports of the same id are dropped, so the crash key is written just when the id
    // changes.
    if (id.empty() || id == attributionId) return;
    attributionId = id;
    TarvelonLog::LogCustomKey("attribution_id", id);
}

// ---- Queue ----

void TarvelonCore::AddToQueue(const std::string& path, const BaseData& record) {
    // The record is turned into text right here, so later changes to it do not reach the queued
    // request.
    AddToQueue(TarvelonRequest::Create(TarvelonConstants::ApiUrl(path), record.ToJsonString()));
}

void TarvelonCore::AddToQueue(TarvelonRequest request) {
    requestQueue->AddToQueue(std::move(request));
}

// ---- Frames ----

void TarvelonCore::Update() {
    // With monitoring switched off, OnInternetConnectionChanged is not raised either.
    if (isDuplicate_ || !sdkIsReady || !openResponse.internal_config.monitoring_enabled) return;
    const bool connected = Utils::IsConnected();
    // Listeners hear about changes only, not about the state in each frame.
    if (connected != lastInternetState) {
        lastInternetState = connected;
        TarvelonLog::Log("INTERNET CONNECTION", std::string("Connection State Changed: ") +
                                                    (connected ? "Connected" : "Disconnected"));
        OnInternetConnectionChanged.Invoke(connected);
    }
    playCounters->MonitoringSample();
}

void TarvelonCore::LateUpdate() {
    // processQueues is false from a focus loss until the next focus gain. Requests added while any
    // of these conditions holds stay in the queue.
    if (isDuplicate_ || !sdkIsReady || !processQueues) return;
    requestQueue->ProcessQueues(false);
}

void TarvelonCore::ShowNetworkOfflineDialog() {
    Tarvelon::ShowNetworkOfflineDialog();
}

void TarvelonCore::StartGameSceneRoutine(double loaderStartTime) {
    // The consent step can end in more than one callback; the boot scene loads once.
    if (gameSceneRoutineStarted_) return;
    gameSceneRoutineStarted_ = true;
    StartCoroutine(GameSceneRoutine(loaderStartTime));
}

engine::Routine TarvelonCore::GameSceneRoutine(double loaderStartTime) {
    // Loads in the first frame in which more than the minimum has passed: with a loader start at
    // 2.0 and a minimum of 3, that is the first frame after 5.0. If that moment is already over,
    // there is no wait.
    const float minimumSeconds = ReadRemote(SdkRemoteKeys::MinimumTimeToLoadGameScene);
    while (!(engine::Time::time - loaderStartTime > minimumSeconds)) co_await engine::NextFrame();
    TarvelonLog::Log("LOAD", "Loading Game Scene");
    engine::SceneManager::LoadScene(1);
}

// ---- Focus ----

void TarvelonCore::OnApplicationFocus(bool focused) {
    if (isDuplicate_) return;
    if (focused)
        FocusGained();
    else
        FocusLost();
}

void TarvelonCore::FocusLost() {
    TarvelonLog::Log("APP STATE", "Focus Lost - Flow Start");
    // Focus can go before StartOpenRequest has made a session. It is created directly, because
    // GetCurrentSession would log that as an error.
    if (!currentSession) currentSession = SessionData::Create();
    const std::int64_t now = Utils::Timestamp();
    // Both terms come from files and the clock: the total stops at the limits.
    const std::int64_t total =
        engine::SaturatingAdd(engine::SaturatingSub(now, currentSession->start_time), timeSpend);
    // timeSpend holds the time before this session: with 120,000 ms there and a session of 90 s,
    // 210,000 is saved and 3 full minutes are reported. timeSpend itself is left alone;
    // FocusGained reads the new total back together with a new session, so this stretch is not
    // counted twice.
    Utils::SaveToFile(TarvelonConstants::TimeSpend, std::to_string(total));
    playCounters->SendTimeSpendEvents(total / 60'000);
    playCounters->LogBatteryLevel(false);

    // Wall-clock time: while the app is in the background no frames run, so
    // frame times cannot tell how long it was away.
    focusLostTime = now;
    processQueues = false;

    // The session has to be complete before AddToQueue, which writes it out as text at once.
    currentSession->RefreshBaseData();
    currentSession->end_time = now;
    AddToQueue(TarvelonConstants::SESSION, *currentSession);
    AddToQueue(TarvelonConstants::MONITORING, playCounters->CreateMonitoringData());

    // The records queued above take part in this last pass. Saving comes after it, so that the
    // file shows the queue as the pass left it.
    requestQueue->ProcessQueues(true);
    requestQueue->SaveQueues();
    if (isStorageLoaded && storage) storage->SaveRemoteStorage();
    TarvelonLog::Log("APP STATE", "Focus Lost Flow End");
}

void TarvelonCore::FocusGained() {
    Tarvelon::TriggerApplicationFocusTrue();
    timeSpend = Utils::ReadLongFromFile(TarvelonConstants::TimeSpend, 0);
    TarvelonLog::LogCustomKey("total_time_spent", std::to_string(timeSpend));
    currentSession = SessionData::Create();

    const std::int64_t now = Utils::Timestamp();
    const double awaySeconds = static_cast<double>(now - focusLostTime) / 1000.0;
    // A focusLostTime of 0 means no loss was recorded, as at launch, and would otherwise look like
    // an absence since 1970. With an interval of 30 s, 45,000 ms away starts a new counted
    // session, while 20,000 ms keeps the session id and the event numbering.
    if (focusLostTime > 0 && awaySeconds > openResponse.internal_config.focus_interval) {
        playCounters->StartNewSession();
        eventOrder = 0;
        realSessionId = currentSession->start_time;
        TarvelonLog::LogCustomKey("current_session_count",
                                  std::to_string(playCounters->TotalSessionCount()));
    }

    TarvelonLog::Log("APP STATE", "Focus Gained");
    // As in Start, the queue is rebuilt before LateUpdate may send from it.
    requestQueue->RebuildQueue();
    processQueues = true;
    TarvelonAndroid::askForIntent();
}

// ---- Native callbacks ----

void TarvelonCore::setConsentStatus(const std::string& status) {
    triggerConsentResult(status);
    Tarvelon::Event("idfa_consent_change", -1, WithString("status", status));
    consentStatus = status;
}

void TarvelonCore::triggerConsentResult(const std::string& status) {
    Tarvelon::Event("set_idfa_consent_result", -1, WithString("status", status));
    IdfaConsentResult& result = IdfaConsentResult::GetInstance();
    // The value is stored before the status, so whoever sees Resolved finds the answer already
    // there.
    result.SetIdfaResultValue(status);
    result.SetStatus(IdfaConsentResult::Status::Resolved);
}

void TarvelonCore::sendUiConsentStatus(const std::string& status) {
    // Only a refusal settles the consent result at this point. Any other answer is reported as an
    // event and leaves IdfaConsentResult untouched.
    if (status == "denied") triggerConsentResult(status);
    Tarvelon::Event("idfa_ui_consent_change", -1, WithString("status", status));
    consentStatus = status;
}

void TarvelonCore::ReportAppEventsTracking(bool enabled) {
    Tarvelon::Event(enabled ? "app_events_tracking_enabled" : "app_events_tracking_disabled", -1);
}

void TarvelonCore::SetTCString(const std::string& text) {
    // The next open request picks the string up from this file through GetTCString.
    Utils::SaveToFile(TarvelonConstants::TC_STRING, text);
}

std::optional<std::string> TarvelonCore::GetTCString() {
    return Utils::ReadFromFile(TarvelonConstants::TC_STRING);
}

void TarvelonCore::ReceiveNotificationPermission(const std::string& text) {
    if (pushAdapter) pushAdapter->ReceiveNotificationPermission(text);
}

void TarvelonCore::SetDeviceToken(const std::string& token) {
    // Both an empty token and the word ERROR count as a failed registration, and neither reaches
    // the push adapter.
    if (token.empty() || token == "ERROR") {
        TarvelonLog::Log("SetDeviceToken", "Device token registration failed");
        return;
    }
    if (pushAdapter) pushAdapter->SetDeviceToken(token);
}

void TarvelonCore::ReceiveNotificationMessage(const std::string& text) {
    TarvelonLog::Log("ReceiveNotificationMessage", TarvelonLog::Shorten(text, kLoggedJsonBytes));
}

void TarvelonCore::SendPushNotificationOpenEvent(const std::string& text) {
    onNotificationOpened.Invoke(text);
    if (pushAdapter) pushAdapter->SendPushNotificationOpenEvent(text);
}

void TarvelonCore::ReceiveLocalizedPrice(const std::string& text) {
    if (liveOpsAdapter) liveOpsAdapter->ReceiveLocalizedPrice(text);
}

void TarvelonCore::ReceiveLocalizedPriceError(const std::string& text) {
    TarvelonLog::LogError("OFFER PRICE", text);
}

void TarvelonCore::ReferralData(const std::string& text) {
    Params params = Params::New();
    params.CustomString(text);
    Tarvelon::Event("referralData", -1, params);
}

void TarvelonCore::TriggerOnOfferUIFetched() {
    onOfferUIFetched.Invoke();
}

void TarvelonCore::ShowTermsStep() {
    // Without a listener nobody would receive the result, so the whole step is skipped. The game
    // therefore has to subscribe before InitRoutine gets here.
    if (onOpen.ListenerCount() == 0) {
        TarvelonLog::Log("TARVELON INIT", "TarvelonSDK onOpen event is not handled");
        return;
    }
    ComplianceGates().ShowTosAndPp([](const OnOpenResult& result) { onOpen.Invoke(result); });
}

void TarvelonCore::UserConsentAction(const std::string& action) {
    using Handler = void (*)(TarvelonCore&);
    // The handlers capture nothing, so they convert to plain function pointers and the table can
    // be constexpr; the core is passed in instead. A new action needs just a new row.
    static constexpr std::pair<const char*, Handler> kActions[] = {
        {"TOS_ACCEPT", [](TarvelonCore& c) { c.ComplianceGates().SendTosAccept(); }},
        {"VPPA_ACCEPT", [](TarvelonCore& c) { c.ComplianceGates().SendVppaAccept(); }},
        {"PERSONALIZED_ADS_AGREE",
         [](TarvelonCore& c) { c.ComplianceGates().SendCcpaStatus(true); }},
        {"PERSONALIZED_ADS_DECLINE",
         [](TarvelonCore& c) { c.ComplianceGates().SendCcpaStatus(false); }},
        {"GDPR_AD_CONSENT_AGREE",
         [](TarvelonCore& c) { c.ComplianceGates().SendGdprAdConsentStatus(true); }},
        {"GDPR_AD_CONSENT_DECLINE",
         [](TarvelonCore& c) { c.ComplianceGates().SendGdprAdConsentStatus(false); }},
        {"CALL_DATA_REQUEST", [](TarvelonCore& c) { c.PinRequest(); }},
        {"DELETE_REQUEST_CANCEL", [](TarvelonCore& c) { c.RequestUserAgain(); }},
        {"RETRY_CONNECTION",
         [](TarvelonCore&) {
             if (Utils::IsConnected())
                 Utils::ResumeGame();
             else
                 Tarvelon::ShowNetworkOfflineDialog();
         }},
    };
    // Names must match exactly, including case. An unknown action ends the loop without any
    // effect.
    for (const auto& [name, handler] : kActions) {
        if (action == name) {
            handler(*this);
            return;
        }
    }
}

// Posts to the same path as StartUserRoutine but reads the answer as a full OpenResponse and keeps
// the old id until a new one has arrived.
void TarvelonCore::RequestUserAgain() {
    const NewUserRequest request = NewUserRequest::Create();
    const std::string body =
        TarvelonData::Wrap(request.ToJsonString(), GetCurrentSession().start_time).ToJsonString();
    GenericNetworkManager<OpenResponse> manager;
    StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::ApiUrl(TarvelonConstants::USER), body,
        [this](const GenericResponse<OpenResponse>& answer) {
            if (answer.responseCode != 200 || !answer.data) {
                TarvelonLog::Log("COMPLIANCE", "Error on new user creation: Status code: " +
                                                   std::to_string(answer.responseCode));
                return;
            }
            userId = answer.data->user_id;
            openResponse.user_id = userId;
            Utils::SaveToFile(TarvelonConstants::USER_DB_ID, userId);
            if (hexarPublishingAdapter) hexarPublishingAdapter->SetQuilloUserId(userId);
            // The gates take the new answer first, because ShowTermsStep asks them right
            // afterwards.
            ComplianceGates().SetOpenResponse(*answer.data);
            ShowTermsStep();
        },
        [](const std::string& error) {
            TarvelonLog::Log("COMPLIANCE", "Error on new user creation: " + error);
        }));
}

void TarvelonCore::PinRequest() {
    // Shown before the request starts; each callback below then follows it with the PIN answer or
    // the error notice.
    TarvelonComplianceManager::ShowLoadingNotice();
    const std::string body = TarvelonData::Wrap(ComplianceRequestData::Create().ToJsonString(),
                                                GetCurrentSession().start_time)
                                 .ToJsonString();
    GenericNetworkManager<Pin> manager;
    StartCoroutine(manager.PostWithResponse(
        TarvelonConstants::ApiUrl(TarvelonConstants::GDPR_PIN), body,
        [](const GenericResponse<Pin>& answer) {
            if (answer.data)
                TarvelonComplianceManager::ShowPinAnswer(*answer.data);
            else
                TarvelonComplianceManager::ShowErrorNotice();
        },
        [](const std::string&) { TarvelonComplianceManager::ShowErrorNotice(); }));
}

// The answer is passed on as raw JSON, whatever its status code, so checking the code and the data
// is left to onResponse.
void TarvelonCore::GetSettingsContent(
    std::function<void(const GenericResponse<nlohmann::json>&)> onResponse,
    std::function<void(const std::string&)> onError) {
    const std::string body = TarvelonData::Wrap(ComplianceRequestData::Create().ToJsonString(),
                                                GetCurrentSession().start_time)
                                 .ToJsonString();
    GenericNetworkManager<nlohmann::json> manager;
    StartCoroutine(manager.PostWithResponse(TarvelonConstants::ApiUrl(TarvelonConstants::SETTINGS),
                                            body, std::move(onResponse), std::move(onError)));
}

void TarvelonCore::ReceiveCollectibleResponse(const std::string& /*response*/) {
    // The text of the response is not used; storage is merely told that a claim was answered.
    if (storage) storage->ReceiveCollectibleResponse();
    Tarvelon::Event("collectible_claimed", -1);
}

int TarvelonCore::PendingCollectibleCount() const {
    return storage ? storage->PendingCollectibleCount() : 0;
}

void TarvelonCore::OnAndroidAgeRangeResult(const std::string& json) {
    AgeRangeManager::OnAndroidAgeRangeResult(json);
}

void TarvelonCore::OniOSAgeRangeResult(const std::string& json) {
    AgeRangeManager::OniOSAgeRangeResult(json);
}

void TarvelonCore::OnAgeRangeReceivedForInit(const std::string& text) {
    // The result is stored before the flag, so code that sees the request as done can read it.
    _lastAgeRangeResult = text;
    _ageRangeRequestDone = true;
}

void TarvelonCore::OnAgeRangeErrorForInit(const std::string& text) {
    // An error also counts as done. The empty result is what tells it apart from a success, and it
    // removes any value left by an earlier answer.
    _lastAgeRangeResult.reset();
    _ageRangeRequestDone = true;
    Params params;
    params.Set("error", text);
    Tarvelon::Event("age_range_error", -1, params);
}

void TarvelonCore::OnDeepLink(const std::string& url) {
    Tarvelon::TriggerDeepLink(url);
}

void TarvelonCore::OnWebViewClosed(const std::string& url) {
    Tarvelon::TriggerWebViewClosed(url);
}

void TarvelonCore::ShowSecondLayer(const std::string& /*message*/) {
    if (consentPlatformAdapter) consentPlatformAdapter->ShowSecondLayer();
}
