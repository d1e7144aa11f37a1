/*
 * Turns the game's calls into records on the core's send queue. Level, ad and shop calls fill a
 * Params and pass through CustomEvent or AdEvent to SendEvent, which logs the report, keeps a copy
 * in a bounded list in memory, then builds the record and queues it; Transaction queues its own
 * kind of record directly. The core is looked up on each call that needs it, so a missing core is
 * handled method by method. Init has to install the queue and counters before it starts the core.
 * The remaining methods drive the rating, support, offline and alert screens and raise the static
 * events.
 */
#include "sdk/Tarvelon.h"

#include <map>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/Utils.h"
#include "sdk/adapters/TarvelonStoreReview.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MetaDataUtils.h"
#include "sdk/events/MonitoringUtils.h"
#include "sdk/events/TarvelonPlayCounters.h"
#include "sdk/events/TarvelonRequestQueue.h"
#include "sdk/events/UserStateManager.h"
#include "sdk/popups/AlertPopup.h"
#include "sdk/popups/NetworkOfflinePopup.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/TarvelonPopupManager.h"
#include "sdk/store/TarvelonStorageManager.h"

namespace {

constexpr const char* kCoreMissing =
    "The Tarvelon SDK core is missing from the first scene: add TarvelonCore to build index 0";

// Mirrors a level report to the ad adapter, which may not be installed. The level travels as text,
// so level 12 is sent as {"value", "12"}.
void TrackLevel(TarvelonCore& core, const std::string& name, std::int32_t level) {
    if (core.adsAdapter) core.adsAdapter->TrackEvent(name, {{"value", std::to_string(level)}});
}

// Builds a Params that holds only string values. Callers add numbers afterwards through Set, so
// those land among the int or double values instead.
Params Strings(std::initializer_list<std::pair<const char*, std::string>> entries) {
    Params params = Params::New();
    for (const auto& [key, value] : entries) params.Set(key, value);
    return params;
}

}  // namespace

// ---- Reports ----

std::vector<Tarvelon::Report>& Tarvelon::Recorded() {
    // A function-local static is built on the first call, so a report made while other globals are
    // still being initialised already finds a list.
    static std::vector<Report> reports;
    return reports;
}

// Hands out the live list, not a copy. The next Record may erase from it or reallocate it, so
// don't keep iterators or element references across a report.
const std::vector<Tarvelon::Report>& Tarvelon::Reports() {
    return Recorded();
}

void Tarvelon::ClearReports() {
    Recorded().clear();
}

// The events are static and keep their listeners for the life of the process, so without this one
// test's listeners would still fire in the next.
void Tarvelon::ResetForTests() {
    ClearReports();
    OnLevelCompleted.Clear();
    OnDismissOfferUI.Clear();
    OnOfferClosed.Clear();
    OnCollectibleClaimed.Clear();
    OnDeepLink.Clear();
    OnApplicationFocusTrue.Clear();
    OnWebViewClosed.Clear();
    UserStateManager::ResetForTests();
}

void Tarvelon::Record(const std::string& type, std::int32_t level, const std::string& levelId,
                      const std::optional<Params>& parameters) {
    // Dropping half at a time keeps the costly front erase rare: at 512 entries the oldest 256 go,
    // the new one makes 257, and the next 255 reports are added without another erase.
    std::vector<Report>& reports = Recorded();
    // A long session must not grow this without bound: the older half goes.
    if (reports.size() >= MaxReports)
        reports.erase(reports.begin(),
                      reports.begin() + static_cast<std::ptrdiff_t>(MaxReports / 2));
    reports.push_back({type, level, levelId, parameters});
}

// ---- Start-up ----

void Tarvelon::InstallEvents(TarvelonCore& core) {
    // The cast tells whether the real queue is already in place. That is what makes a second call
    // harmless: a queue that is installed is left alone with everything in it.
    if (dynamic_cast<TarvelonRequestQueue*>(&core.RequestQueue()) == nullptr) {
        auto queue = std::make_unique<TarvelonRequestQueue>();
        if (auto* held = dynamic_cast<HeldRequestQueue*>(&core.RequestQueue())) {
            for (TarvelonRequest& request : held->held) queue->AddToQueue(std::move(request));
            held->held.clear();
        }
        // A core that has started read its queue file into the stand-in,
        // which ignores it; this queue reads it now.
        const bool started = core.processQueues;
        // The reference is taken before the move because `queue` is null afterwards, while
        // RebuildQueue still has to be called on the object the core now owns.
        TarvelonRequestQueue& installed = *queue;
        core.SetRequestQueue(std::move(queue));
        if (started) installed.RebuildQueue();
    }
    if (dynamic_cast<TarvelonPlayCounters*>(&core.PlayCounters()) == nullptr)
        core.SetPlayCounters(std::make_unique<TarvelonPlayCounters>());
    // Storage that is already set is kept, whatever its type, unlike the queue and the counters,
    // which are replaced unless they are of the expected class.
    if (!core.HasStorage()) core.SetStorage(TarvelonStorageManager::CreateSlot());
}

void Tarvelon::Init() {
    TarvelonLog::Log("TARVELON", "Initializing SDK...");
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        engine::Log::Warning(kCoreMissing);
        return;
    }
    // Guards the run count as well as the start: a second Init returns here, before StartRun could
    // count the same run twice.
    if (core->InitStarted()) return;
    // Must come before StartRun, which has to reach the installed counters and not whatever the
    // core held until now. When the scene set-up has already installed them, this changes nothing.
    InstallEvents(*core);
    core->PlayCounters().StartRun();
    core->Init();
}

// ---- Events ----

void Tarvelon::Event(const std::string& type, std::int32_t level, std::optional<Params> parameters,
                     const std::string& originalLevelId) {
    // Note the changed argument order: Event takes the parameters before the level id, CustomEvent
    // takes them last, after the level time.
    CustomEvent(type, level, originalLevelId, 0, std::move(parameters));
}

void Tarvelon::CustomEvent(const std::string& type, std::int32_t level,
                           const std::string& originalLevelId, std::int64_t levelTime,
                           std::optional<Params> parameters) {
    SendEvent(TarvelonConstants::EVENT, type, level, originalLevelId, levelTime, parameters);
}

void Tarvelon::AdEvent(const std::string& type, std::int32_t level,
                       const std::string& originalLevelId, std::int64_t levelTime,
                       std::optional<Params> parameters) {
    // Differs from CustomEvent only in the path, which decides where the queued record is sent.
    SendEvent(TarvelonConstants::AD_EVENT, type, level, originalLevelId, levelTime, parameters);
}

// The common end of the event reports. Work that must happen even without a core goes before the
// null check; everything that fills the record goes after it.
void Tarvelon::SendEvent(const char* path, const std::string& type, std::int32_t level,
                         const std::string& originalLevelId, std::int64_t levelTime,
                         const std::optional<Params>& parameters) {
    // Writes() is asked first so that the message, including the text of all parameters, is not
    // built when the log would discard it.
    if (TarvelonLog::Writes())
        TarvelonLog::Log("EVENT",
                         "Event: " + type + ", Level: " + std::to_string(level) +
                             ", Parameters: " + (parameters ? parameters->ToString() : ""));
    // Comes before the core check, so Reports() also shows events that were not queued. It stores
    // the level id as the caller passed it; the fallback below changes only the queued record.
    Record(type, level, originalLevelId, parameters);
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        engine::Log::Warning(kCoreMissing);
        return;
    }

    EventData record = EventData::Create();
    record.type = type;
    record.level = level;
    record.ltv = LtvManager::GetInstance().LifeTimeRevenue;
    // An empty id means "the current level", as last set by LevelStarted. Ad and shop reports rely
    // on this: they pass level -1 and an empty id, and their record still names the level being
    // played.
    record.level_id = originalLevelId.empty()
                          ? MonitoringUtils::GetInstance().GetCurrentLevel().original_level
                          : originalLevelId;
    record.level_time = levelTime;
    // The user state is copied as it is now. A later SetUserState affects later events, not those
    // already queued.
    record.user_state = UserStateManager::GetInstance().ToJson();
    if (parameters) {
        record.custom_data = parameters->customData;
        // Params holds at most EventData::Slots of each kind.
        for (std::size_t i = 0; i < parameters->stringVals.size() && i < EventData::Slots; ++i) {
            // Key and value share an index: the third string parameter fills key_string[2] and
            // value_string[2]. Slots beyond the last parameter keep what EventData::Create put
            // there.
            record.key_string[i] = parameters->stringVals[i].first;
            record.value_string[i] = parameters->stringVals[i].second;
        }
        for (std::size_t i = 0; i < parameters->intVals.size() && i < EventData::Slots; ++i) {
            record.key_int[i] = parameters->intVals[i].first;
            record.value_int[i] = parameters->intVals[i].second;
        }
        for (std::size_t i = 0; i < parameters->doubleVals.size() && i < EventData::Slots; ++i) {
            record.key_double[i] = parameters->doubleVals[i].first;
            record.value_double[i] = parameters->doubleVals[i].second;
        }
    }
    core->AddToQueue(path, record);
}

// ---- Levels ----

void Tarvelon::LevelStarted(std::int32_t level, const std::string& originalLevelId,
                            std::optional<Params> parameters) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        // Nothing of the SDK runs without its core: the report is only recorded.
        CustomEvent(LEVEL_STARTED, level, originalLevelId, 0, std::move(parameters));
        return;
    }
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    namespace K = MetaDataKeys;
    TarvelonLog::LogCustomKey("started_level", std::to_string(level));
    TarvelonLog::LogCustomKey("started_level_id", originalLevelId);
    TarvelonLog::LogCustomKey("total_level_completes",
                              std::to_string(counters.GetLevelCompleteCount()));
    // Has to come before CustomEvent below: with an empty originalLevelId, SendEvent reads the
    // current level, which would otherwise still be the previous one.
    MonitoringUtils::GetInstance().SetCurrentLevel(level, originalLevelId);
    MetaDataUtils::SetToPrefs<std::int32_t>(K::CurrentLevel, level);
    counters.IncrementByOne(K::LevelStartCount);
    counters.IncrementByOne(K::SessionLevelStartCount);
    MetaDataUtils::SetToPrefs<std::string>(K::CurrentLevelId, originalLevelId);
    CustomEvent(LEVEL_STARTED, level, originalLevelId, 0, std::move(parameters));
    TrackLevel(*core, "level_start", level);
}

// Saved state and counters are updated first, then the event is queued, the ad adapter is told and
// the listeners run. Listeners therefore see this level already recorded as the last one, with the
// state "SUCCESS".
void Tarvelon::LevelCompleted(std::int32_t level, const std::string& originalLevelId,
                              std::optional<Params> parameters) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        CustomEvent(LEVEL_COMPLETED, level, originalLevelId, 0, std::move(parameters));
        return;
    }
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    namespace K = MetaDataKeys;
    TarvelonLog::LogCustomKey("last_completed_level", std::to_string(level));
    TarvelonLog::LogCustomKey("last_completed_level_id", originalLevelId);
    MetaDataUtils::SetToPrefs<std::int32_t>(K::LastLevel, level);
    MetaDataUtils::SetToPrefs<std::string>(K::LastLevelState, "SUCCESS");
    MetaDataUtils::SetToPrefs<std::string>(K::LastLevelId, originalLevelId);
    counters.IncrementByOne(K::LevelCompleteCount);
    counters.IncrementByOne(K::SessionLevelCompleteCount);
    counters.UpdateLastXLevelsFailCount('W');
    // Read after the increment, so the logged total includes this completion. LevelStarted and
    // LevelFailed log the same key without changing the count.
    TarvelonLog::LogCustomKey("total_level_completes",
                              std::to_string(counters.GetLevelCompleteCount()));
    CustomEvent(LEVEL_COMPLETED, level, originalLevelId, 0, std::move(parameters));
    TrackLevel(*core, "level_complete", level);
    OnLevelCompleted.Invoke();
    // Matches one exact level: with a remote value of 10, completing level 10 asks for a rating,
    // while 9 and 11 do not. It runs last, so the rating events are queued after the completion
    // event.
    if (ReadRemote(SdkRemoteKeys::RateUsShowOnLevelCompleted) == level) RequestRateUs(level);
}

// Follows the steps of LevelCompleted, but raises no static event and asks for no rating.
void Tarvelon::LevelFailed(std::int32_t level, const std::string& originalLevelId,
                           std::optional<Params> parameters) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        CustomEvent(LEVEL_FAILED, level, originalLevelId, 0, std::move(parameters));
        return;
    }
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    namespace K = MetaDataKeys;
    TarvelonLog::LogCustomKey("last_failed_level", std::to_string(level));
    TarvelonLog::LogCustomKey("last_failed_level_id", originalLevelId);
    TarvelonLog::LogCustomKey("total_level_completes",
                              std::to_string(counters.GetLevelCompleteCount()));
    counters.IncrementByOne(K::SessionLevelFailCount);
    // The first failure of a session counts whatever its level. After that a failure of level 5
    // counts if the last finished level was also 5, but not if it was 4. The test must stay above
    // the LastLevel write below, or the level would be compared with itself and match.
    if (counters.GetSessionLevelRecurringFailCount() == 0 || counters.GetLastLevel() == level)
        counters.IncrementByOne(K::SessionLevelRecurringFailCount);
    MetaDataUtils::SetToPrefs<std::int32_t>(K::LastLevel, level);
    MetaDataUtils::SetToPrefs<std::string>(K::LastLevelState, "FAILED");
    MetaDataUtils::SetToPrefs<std::string>(K::LastLevelId, originalLevelId);
    counters.UpdateLastXLevelsFailCount('F');
    CustomEvent(LEVEL_FAILED, level, originalLevelId, 0, std::move(parameters));
    TrackLevel(*core, "level_failed", level);
}

// ---- Transactions and ads ----

void Tarvelon::Transaction(const std::string& type, std::int32_t level, std::int64_t amount,
                           std::int64_t finalAmount, const std::string& source) {
    // Transactions skip SendEvent, so they don't appear in Reports() and carry no user state or
    // level id from here. Without a core only the warning remains.
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) {
        engine::Log::Warning(kCoreMissing);
        return;
    }
    TransactionData record = TransactionData::Create();
    record.type = type;
    record.level = level;
    record.amount = amount;
    record.final_amount = finalAmount;
    record.source = source;
    core->AddToQueue(TarvelonConstants::TRANSACTION, record);
}

void Tarvelon::AdEventV2(const std::string& type, const std::string& json) {
    TarvelonLog::Log("AD", "Event: " + type + " JSON: " + json);
    TarvelonCore* core = TarvelonCore::Instance();
    // Returns without the warning the other reports give. As this is ahead of AdEvent, nothing is
    // added to Reports() either.
    if (core == nullptr) return;
    // Either switch is enough: the backend's open answer or the remote value. The event is dropped
    // only when both are off, and the log line above is written in any case.
    if (!core->openResponse.ad_config.ad_callback_logs &&
        !ReadRemote(SdkRemoteKeys::AdCallbackLogsEnabled))
        return;
    // The JSON is passed on whole as one custom string and is not parsed into slots. A type of
    // "Loaded" is queued as "AdEvent_Loaded".
    Params params = Params::New();
    params.CustomString(json);
    AdEvent("AdEvent_" + type, -1, "", 0, params);
}

void Tarvelon::RewardedEvent(const std::string& eventType, const AdLevel& level,
                             const std::string& type, const std::string& source,
                             const std::string& item, const std::string& adUuid,
                             std::int32_t result, const std::string& mediationInfo) {
    // The two mediation values share one string slot, joined by a bar: "net" and "u1" become
    // "net|u1". The bar is there even when one side is empty, so a reader can split on it.
    Params params = Strings({{"ad_placement_category", type},
                             {"ad_placement_source", source},
                             {"ad_placement_item", item},
                             {"mediation_info", mediationInfo + "|" + adUuid}});
    params.Set("result", result);
    CustomEvent(eventType, level.level, level.original_level, 0, params);
}

void Tarvelon::InterstitialEvent(const std::string& eventType, const AdLevel& level,
                                 const std::string& source, const std::string& adUuid,
                                 std::int32_t result, const std::string& mediationInfo) {
    // Carries the same fields as RewardedEvent except the placement category and item, which this
    // call doesn't receive.
    Params params = Strings(
        {{"ad_placement_source", source}, {"mediation_info", mediationInfo + "|" + adUuid}});
    params.Set("result", result);
    CustomEvent(eventType, level.level, level.original_level, 0, params);
}

// Values already in `base` win. The three kinds are compared separately, so a string "price" in
// `base` does not keep out a double "price" from `extra`. `has` looks at `base` as it grows, so a
// key repeated within one kind of `extra` is added with its first value.
void Tarvelon::MergeParams(Params& base, const Params& extra) {
    auto has = [](const auto& values, const std::string& key) {
        for (const auto& entry : values)
            if (entry.first == key) return true;
        return false;
    };
    for (const auto& [key, value] : extra.stringVals)
        if (!has(base.stringVals, key)) base.Set(key, value);
    for (const auto& [key, value] : extra.intVals)
        if (!has(base.intVals, key)) base.Set(key, value);
    for (const auto& [key, value] : extra.doubleVals)
        if (!has(base.doubleVals, key)) base.Set(key, value);
}

void Tarvelon::RewardedImpressionLost(const std::string& type, const std::string& source,
                                      const std::string& item, std::optional<Params> parameters) {
    Params params = Strings({{"ad_placement_category", type},
                             {"ad_placement_source", source},
                             {"ad_placement_item", item}});
    // Merged after the fixed fields are set, so a caller's own "ad_placement_source" can't replace
    // the argument.
    if (parameters) MergeParams(params, *parameters);
    CustomEvent(REWARDED_IMPRESSION_LOST, -1, "", 0, params);
}

void Tarvelon::IapShopOpened(const std::string& source, std::optional<Params> parameters) {
    Params params = Strings({{"source", source}});
    if (parameters) MergeParams(params, *parameters);
    CustomEvent(IAP_SHOP_OPENED, -1, "", 0, params);
}

// Shared body of the five purchase reports, which differ only in the event name. The product,
// currency, source and price go in before the caller's extras: with a price of 4.99, an extra
// double "price" of 1.99 is ignored.
void Tarvelon::IapEvent(const char* name, const std::string& productId, double price,
                        const std::string& currency, const std::string& source,
                        const std::optional<Params>& parameters) {
    Params params =
        Strings({{"product_id", productId}, {"currency", currency}, {"source", source}});
    params.Set("price", price);
    if (parameters) MergeParams(params, *parameters);
    CustomEvent(name, -1, "", 0, params);
}

void Tarvelon::IapItemTapped(const std::string& productId, double price,
                             const std::string& currency, const std::string& source,
                             std::optional<Params> parameters) {
    IapEvent(IAP_ITEM_TAPPED, productId, price, currency, source, parameters);
}
void Tarvelon::IapPurchaseStarted(const std::string& productId, double price,
                                  const std::string& currency, const std::string& source,
                                  std::optional<Params> parameters) {
    IapEvent(IAP_PURCHASE_STARTED, productId, price, currency, source, parameters);
}
void Tarvelon::IapPurchaseCompleted(const std::string& productId, double price,
                                    const std::string& currency, const std::string& source,
                                    std::optional<Params> parameters) {
    IapEvent(IAP_PURCHASE_COMPLETED, productId, price, currency, source, parameters);
}
void Tarvelon::IapPurchaseFailed(const std::string& productId, double price,
                                 const std::string& currency, const std::string& source,
                                 std::optional<Params> parameters) {
    IapEvent(IAP_PURCHASE_FAILED, productId, price, currency, source, parameters);
}
void Tarvelon::IapPurchaseRestored(const std::string& productId, double price,
                                   const std::string& currency, const std::string& source,
                                   std::optional<Params> parameters) {
    IapEvent(IAP_PURCHASE_RESTORED, productId, price, currency, source, parameters);
}

// ---- User state and sound ----

void Tarvelon::SetUserState(const std::string& key, std::int32_t value) {
    UserStateManager::GetInstance().Set(key, value);
}

void Tarvelon::RemoveUserStateField(const std::string& key) {
    UserStateManager::GetInstance().Remove(key);
}

void Tarvelon::ClearUserState() {
    UserStateManager::GetInstance().Clear();
}

bool Tarvelon::IsInGameSoundEnabled() {
    // The default of 1 means sound is on until the player has chosen otherwise.
    return engine::Preferences::GetInt(SoundPrefsKey, 1) != 0;
}

void Tarvelon::SetInGameSoundEnabled(bool enabled) {
    engine::Preferences::SetInt(SoundPrefsKey, enabled ? 1 : 0);
    // Saves at once, so the choice doesn't depend on a later save or an orderly exit.
    engine::Preferences::Save();
}

engine::Routine Tarvelon::ResetSoundWithDelay() {
    TarvelonCore* core = TarvelonCore::Instance();
    // The core is examined only before the wait. Nothing after it touches the pointer, so the core
    // may go away during the three seconds.
    if (core == nullptr || !core->isSoundFixEnabled) co_return;
    co_await engine::WaitForSecondsRealtime(3.0);
    // The engine keeps no device audio state to re-apply; the reset is the log line.
    TarvelonLog::Log("SOUND", "Audio configuration reset");
}

// ---- Rating ----

void Tarvelon::RequestRateUs(std::int32_t level, const std::string& source) {
    Event("RateUs_ShowCalled", level, Strings({{"source", source}}));
    // The level and source are captured by value because the result may arrive after this call has
    // returned, when a reference to `source` could be dangling.
    TarvelonStoreReview::RequestReview([level, source](bool shown) {
        Event(shown ? "RateUs_Shown" : "RateUs_NotShown", level, Strings({{"source", source}}));
    });
}

void Tarvelon::ShowRateUsPopup() {
    // The "on_demand" source tells this request apart from the one LevelCompleted makes, which
    // uses the default "level_completed".
    RequestRateUs(MonitoringUtils::GetInstance().GetCurrentLevel().level, "on_demand");
}

// ---- Support ----

void Tarvelon::ShowFAQ() {
    // Both the core and its support desk are optional; when either is missing the call does
    // nothing and reports nothing.
    if (TarvelonCore* core = TarvelonCore::Instance(); core && core->supportDeskAdapter)
        core->supportDeskAdapter->ShowFAQs();
}

void Tarvelon::ShowConversation() {
    if (TarvelonCore* core = TarvelonCore::Instance(); core && core->supportDeskAdapter)
        core->supportDeskAdapter->ShowConversation();
}

// Works without a core too: the device and user lines then stay in the body with empty values, and
// the game id comes from the settings.
std::string Tarvelon::SupportViewUrl() {
    const TarvelonCore* core = TarvelonCore::Instance();
    const std::string body = "Game ID: " + TarvelonSettings::Get().ids.gameID +
                             "\nDevice ID: " + (core ? core->idfv : "") +
                             "\nUser ID: " + (core ? core->userId : "");
    // The subject and body are escaped because their spaces and line breaks, or an "&" in the
    // product name, would otherwise break up the mailto query.
    return "mailto:" + TarvelonSettings::Get().supportEmail + "?subject=" +
           Utils::ReplaceEscapeCharsForUrl(engine::Application::ProductName() + " Support") +
           "&body=" + Utils::ReplaceEscapeCharsForUrl(body);
}

void Tarvelon::ShowSupportView() {
    TarvelonAndroid::openURLInChromeCustomTab(SupportViewUrl());
}

// ---- Static events ----

void Tarvelon::ShowNetworkOfflineDialog() {
    if (Utils::IsConnected()) return;
    TarvelonLog::LogError("NETWORK", "No internet connection detected");
    TarvelonCore* core = TarvelonCore::Instance();
    // Set exactly when there is a core, so the dereference under the second `if (core)` has a
    // value. Without a core the crash key is passed an empty optional and no flag file is written.
    std::optional<std::string> session;
    if (core) session = std::to_string(core->GetCurrentSession().start_time);
    TarvelonLog::LogCustomKey("last_offline_session", session);
    if (core) Utils::SaveToFile(TarvelonConstants::OFFLINE_FLAG, *session);

    if (!UseNewPopupSystem(PopupType::NetworkOffline)) {
        TarvelonAndroid::ShowNetworkOfflineDialog(
            "No internet connection.\nPlease check your internet settings.", "Try Again");
        return;
    }
    TarvelonLog::Log("TARVELON", "ShowNetworkOffline - Using New Popup System");
    auto* popup =
        TarvelonPopupManager::Instance().ShowPopup<NetworkOfflinePopup>(PopupPaths::NetworkOffline);
    // The native dialog depends on the switch alone: if the popup can't be shown, the call ends
    // here. ShowAlertDialog differs, as it goes on to the native dialog.
    if (!popup) return;
    popup->Initialize(
        "Looks like there's no internet connection.\nPlease check your connection and try again.",
        "Try Again", [] {
            // The core is looked up again when the button is tapped, since the pointer found above
            // may no longer be valid by then.
            if (TarvelonCore* c = TarvelonCore::Instance())
                c->UserConsentAction("RETRY_CONNECTION");
        });
}

void Tarvelon::ShowAlertDialog(const std::optional<std::string>& title,
                               const std::optional<std::string>& message) {
    if (UseNewPopupSystem(PopupType::Alert)) {
        if (auto* popup =
                TarvelonPopupManager::Instance().ShowPopup<AlertPopup>(PopupPaths::Alert)) {
            popup->Initialize(title, message);
            return;
        }
        // Reached when the popup system is on but returned no popup. Control then falls through to
        // the same native call that is used when the system is off.
        TarvelonLog::LogError("TARVELON", "Failed to show AlertPopup; falling back to native");
    }
    TarvelonAndroid::showAlertDialog(title.value_or(""), message.value_or(""));
}

bool Tarvelon::UseNewPopupSystem(PopupType type) {
    return PopupUIConfig::UseNewPopupSystem(type);
}

void Tarvelon::TriggerApplicationFocusTrue() {
    if (OnApplicationFocusTrue.ListenerCount() > 0) OnApplicationFocusTrue.Invoke();
}

// A link that arrives while nobody listens is not stored, so a listener added later won't receive
// it. Subscribe to OnDeepLink before links can come in; the other Trigger methods behave the same
// way.
void Tarvelon::TriggerDeepLink(const std::string& url) {
    if (OnDeepLink.ListenerCount() > 0) OnDeepLink.Invoke(url);
}

void Tarvelon::TriggerWebViewClosed(const std::string& url) {
    if (OnWebViewClosed.ListenerCount() > 0) OnWebViewClosed.Invoke(url);
}

void Tarvelon::TriggerCollectibleClaimed() {
    if (OnCollectibleClaimed.ListenerCount() > 0) OnCollectibleClaimed.Invoke();
}
