/*
 * Turns play progress into attribution tokens. The ad, level, revenue and play-time methods pick
 * at most one fixed milestone token per call and pass it to SendToAttribution. They then usually
 * go on to CheckDynamicEvents, which evaluates the backend's conditions against the play counters.
 * That list comes from FetchTokenLogicsFromEndpoint or SetDynamicEvents and lives in memory only,
 * while unique tokens already sent are loaded by the constructor and saved again whenever one is
 * added.
 */
#include "sdk/events/QuilloEventUtils.h"

#include <sstream>

#include "platform/Preferences.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MetaDataUtils.h"

struct QuilloEventUtils::Key {};

std::unique_ptr<QuilloEventUtils>& QuilloEventUtils::Slot() {
    static std::unique_ptr<QuilloEventUtils> instance;
    return instance;
}

QuilloEventUtils& QuilloEventUtils::GetInstance() {
    if (!Slot()) return CreateForNewRun();
    return *Slot();
}

QuilloEventUtils& QuilloEventUtils::CreateForNewRun() {
    // A fresh instance reloads the sent tokens from the preferences, but starts with no dynamic
    // events and with newSession true again.
    Slot() = std::make_unique<QuilloEventUtils>(Key{});
    return *Slot();
}

void QuilloEventUtils::ResetForTests() {
    Slot().reset();
}

// Pointers to the static tokens are kept, not copies, so a token changed later is still seen.
// Their order must match _playTimes, as one index serves both arrays.
QuilloEventUtils::QuilloEventUtils(const Key&)
    : _playTimeTokens{&AttributionTokens::Timespend_30, &AttributionTokens::Timespend_60,
                      &AttributionTokens::Timespend_120, &AttributionTokens::Timespend_210} {
    std::stringstream stored(engine::Preferences::GetString(SentTokensKey));
    // Splits the list SaveSentTokens joined; empty pieces are skipped, so "a,,b" gives a and b.
    for (std::string token; std::getline(stored, token, ',');)
        if (!token.empty()) _sentTokens.insert(token);
}

void QuilloEventUtils::SendToAttribution(const std::string& token) {
    if (token.empty()) {
        TarvelonLog::Log(Tag, "Token is not filled, no condition is matched");
        return;
    }
    // A token that still holds the placeholder text is reported and goes no further.
    if (token.find("TEMP_MENDORA") != std::string::npos) {
        TarvelonLog::LogError(
            Tag, "Token is not injected. Make sure you imported the mendora correctly.");
        return;
    }
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr || !core->attributionAdapter) return;
    core->attributionAdapter->TrackAttributionEvent(token);
}

void QuilloEventUtils::SendAdEvents(const char* lifetimeKey, const char* sessionKey,
                                    const std::string& at10, const std::string& at25,
                                    const std::string& at50) {
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    // Read before this ad is counted: the milestone for 10 comes with the 11th.
    const std::int32_t count = MetaDataUtils::GetFromPrefs<std::int32_t>(lifetimeKey, 0);
    // The test is for equality: a stored 10 picks at10, while a stored 11 picks nothing and
    // SendToAttribution only logs.
    const std::string token = count == 50 ? at50 : count == 25 ? at25 : count == 10 ? at10 : "";
    // Both increments come before CheckDynamicEvents, so its conditions are evaluated after this
    // ad was counted.
    counters.IncrementByOne(lifetimeKey);
    counters.IncrementByOne(sessionKey);
    SendToAttribution(token);
    CheckDynamicEvents();
}

void QuilloEventUtils::SendInterstitialEvents() {
    SendAdEvents(MetaDataKeys::InterstitialCount, MetaDataKeys::SessionInterstitialCount,
                 AttributionTokens::FullScreenWatched_10, AttributionTokens::FullScreenWatched_25,
                 AttributionTokens::FullScreenWatched_50);
}

void QuilloEventUtils::SendRewardedEvents() {
    SendAdEvents(MetaDataKeys::RewardedCount, MetaDataKeys::SessionRewardedCount,
                 AttributionTokens::RewardedWatched_10, AttributionTokens::RewardedWatched_25,
                 AttributionTokens::RewardedWatched_50);
}

void QuilloEventUtils::SendLevelEvents(std::int32_t level) {
    using A = AttributionTokens;
    std::string token;
    // Only an exact match counts: level 20 picks Level_20 and level 21 leaves the token empty.
    // Nothing here remembers earlier levels, so starting level 20 again picks its token again.
    switch (level) {
        case 20:
            token = A::Level_20;
            break;
        case 50:
            token = A::Level_50;
            break;
        case 100:
            token = A::Level_100;
            break;
        case 200:
            token = A::Level_200;
            break;
        case 300:
            token = A::Level_300;
            break;
        case 500:
            token = A::Level_500;
            break;
        case 1000:
            token = A::Level_1000;
            break;
        default:
            break;
    }
    SendToAttribution(token);
    CheckDynamicEvents();
}

void QuilloEventUtils::SendRevenueEvents(float revenue) {
    using A = AttributionTokens;
    std::string token;
    // The thresholds must be tested from the highest down. A revenue of 7.5 fails the test for 10
    // and takes Revenue_5; tested upwards it would stop at Revenue_1.
    if (revenue >= 10.0f)
        token = A::Revenue_10;
    else if (revenue >= 5.0f)
        token = A::Revenue_5;
    else if (revenue >= 2.0f)
        token = A::Revenue_2;
    else if (revenue >= 1.0f)
        token = A::Revenue_1;
    // Revenue below 1 ends here, without the dynamic check that the level and ad paths make in any
    // case.
    if (token.empty()) return;
    SendToAttribution(token);
    CheckDynamicEvents();
}

void QuilloEventUtils::SendTimeSpendEvents(std::int64_t minutes) {
    // The stored counter is the index of the next milestone to reach: 0 waits for 30 minutes and 4
    // means all are done.
    const std::int32_t index = engine::Preferences::GetInt(PlayTimeCounterKey, 0);
    if (index >= static_cast<std::int32_t>(_playTimes.size()) || index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // With 130 minutes and a counter of 0, three calls in a row send the tokens for 30, 60 and
    // 120; a fourth stops at 210. The counter is saved with each step, so a restart goes on from
    // there.
    if (_playTimes[at] <= minutes) {
        SendToAttribution(*_playTimeTokens[at]);
        engine::Preferences::SetInt(PlayTimeCounterKey, index + 1);
        engine::Preferences::Save();
    }
    CheckDynamicEvents();
}

std::int64_t QuilloEventUtils::GetTimeSpentInMinutes() {
    // Whole minutes, rounded down: 119,999 ms gives 1.
    return Utils::ReadLongFromFile(TarvelonConstants::TimeSpend, 0) / 60'000;
}

void QuilloEventUtils::CheckDynamicEvents() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) return;
    if (!core->openResponse.internal_config.dynamic_events_enabled) {
        // This check runs on many game events, so the disabled state is logged once per instance.
        if (!_dynamicEventsLoggedOnce) {
            _dynamicEventsLoggedOnce = true;
            TarvelonLog::Log(Tag, "Dynamic Events Disabled");
        }
        return;
    }
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    // Built once before the loop, so all events in a pass are judged by the same values, even if
    // sending one changes a counter.
    const ExpressionParser::Context context{
        {"level", counters.GetCurrentLevel()},
        {"levelCompleteCount", counters.GetLevelCompleteCount()},
        {"totalInterstitialCount", counters.GetTotalInterstitialCount()},
        {"totalRewardedCount", counters.GetTotalRewardedCount()},
        {"timespend", GetTimeSpentInMinutes()},
        {"ltv", LtvManager::GetInstance().LifeTimeRevenue},
        {"newSession", !_hasProcessedAppLaunch}};
    if (_dynamicEvents.empty()) {
        TarvelonLog::Log(Tag, "No dynamic events to check");
        return;
    }
    // A copy: an attribution callback may replace the list.
    const std::vector<Events> events = _dynamicEvents;
    for (const Events& event : events) {
        // A unique token sent in an earlier run is also in the set, so its condition is not
        // evaluated again. An event that is not unique is sent at every check where its condition
        // holds.
        if (event.unique && _sentTokens.count(event.token) != 0) continue;
        if (!parser_.EvaluateExpression(context, event.condition)) continue;
        SendToAttribution(event.token);
        if (event.unique) {
            // Saved inside the loop, so a process that ends during the pass keeps the tokens
            // recorded so far.
            _sentTokens.insert(event.token);
            SaveSentTokens();
        }
    }
    // Reached only after a pass over a non-empty list, so newSession stays true until the events
    // have arrived and been checked once.
    _hasProcessedAppLaunch = true;
}

void QuilloEventUtils::SaveSentTokens() {
    // Rewrites the whole set as one text. A token must hold no comma, because the constructor
    // splits on it.
    std::string joined;
    for (const std::string& token : _sentTokens) {
        if (!joined.empty()) joined += ',';
        joined += token;
    }
    engine::Preferences::SetString(SentTokensKey, joined);
    engine::Preferences::Save();
}

engine::Routine QuilloEventUtils::FetchTokenLogicsFromEndpoint() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) co_return;
    // Read once, so that the envelope and its wrapper carry the same session id.
    const std::int64_t sessionId = core->GetCurrentSession().start_time;
    BaseData envelope;
    envelope.FillBaseData(sessionId);
    const std::string body = TarvelonData::Wrap(envelope.ToJsonString(), sessionId).ToJsonString();
    GenericNetworkManager<EventLogicResponse> manager;
    // Awaited here so the answer lands while this routine's host still lives.
    co_await manager.PostWithResponse(
        TarvelonConstants::ApiUrl(TarvelonConstants::EVENT_RETRIEVE), body,
        // The store may have been created afresh while the request ran.
        [](const GenericResponse<EventLogicResponse>& answer) {
            if (!answer.data) {
                TarvelonLog::Log(Tag, "No logic received from the server");
                // An answer without data also removes an earlier list, as the error path does, so
                // old conditions do not stay active.
                GetInstance()._dynamicEvents.clear();
                return;
            }
            GetInstance()._dynamicEvents = answer.data->events;
        },
        [](const std::string& error) {
            TarvelonLog::LogError(Tag, "Error parsing JSON: " + error);
            GetInstance()._dynamicEvents.clear();
        });
}
