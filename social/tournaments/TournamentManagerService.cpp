/*
 * Keeps the tournaments, the player's joined flags and the results in step with the backend. Init
 * makes the first fetch and then starts a routine that repeats it. Each fetch compares the fresh
 * list with the kept one and asks for joined runs and results only when they differ. Joins and
 * claims, heard through static events, refresh just their own part. Everything lives in
 * _tournamentManagerState, which the getters refuse to show before the first fetch is done.
 * Answers hold the service weakly, so they lapse once it is dropped.
 */
#include "social/tournaments/TournamentManagerService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Routine.h"
#include "platform/Saturating.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "social/tournaments/TournamentDataStore.h"
#include "social/tournaments/TournamentRemoteKeys.h"

using namespace TarvelonSocial::Model;

namespace {

constexpr const char* kTag = "SocialTournament";
constexpr const char* kNotInitialized = "TournamentManager is not initialized.";
// A remote interval below this would refresh (and ask the backend) nearly
// every frame.
constexpr float kShortestInterval = 1.0f;

// A remote value of 0.2 becomes 1, while 30 stays 30.
float IntervalSetting(const RemoteConfigKey<float>& key) {
    return std::max(ReadRemote(key), kShortestInterval);
}

// Both ids must match: having joined tournament 12 under schedule 3 does not count for its
// schedule 4.
bool Joined(const MyTournamentsResponse& joined, const TournamentData& data) {
    return std::any_of(joined.tournaments.begin(), joined.tournaments.end(),
                       [&](const TournamentAndScheduleId& run) {
                           return run.tournamentId == data.tournamentID &&
                                  run.scheduleId == data.scheduleID;
                       });
}

}  // namespace

// Subscribes here and not in the constructor because the handlers need a weak pointer, which
// exists only once a shared_ptr owns the service. A strong one would let the static events keep
// the service alive for good. The intervals are read once, so a later remote change does not reach
// this service.
std::shared_ptr<TournamentManagerService> TournamentManagerService::Create() {
    UpdateConfig config;
    config.CheckInterval = IntervalSetting(TournamentRemoteKeys::UpdateInterval);
    config.EndingSoonInterval = IntervalSetting(TournamentRemoteKeys::EndingSoonUpdateInterval);
    auto service = std::make_shared<TournamentManagerService>(CreationKey{}, config);
    const std::weak_ptr<TournamentManagerService> weak = service;
    service->joinedHandle_ = Tournament::OnTournamentJoined.Subscribe([weak] {
        if (const auto self = weak.lock()) self->OnTournamentJoined();
    });
    service->claimedHandle_ =
        TournamentResult::OnTournamentClaimed.Subscribe([weak](std::int32_t, std::int32_t) {
            if (const auto self = weak.lock()) self->OnTournamentClaimed();
        });
    return service;
}

// The events are static and outlive the service, so its handlers would otherwise stay subscribed
// after it is gone.
TournamentManagerService::~TournamentManagerService() {
    Tournament::OnTournamentJoined.Unsubscribe(joinedHandle_);
    TournamentResult::OnTournamentClaimed.Unsubscribe(claimedHandle_);
}

// May be called repeatedly: callers that come during the first fetch are queued behind it, and
// callers after it are answered at once. An empty callback is queued too and skipped later.
void TournamentManagerService::Init(std::function<void()> onInitialized) {
    if (_tournamentManagerState.IsInitialized) {
        if (onInitialized) onInitialized();
        return;
    }
    pendingInitCallbacks_.push_back(std::move(onInitialized));
    if (initialFetchOnTheWay_) return;
    // Set before Fetch, so that an answer arriving within the call could not have its reset of the
    // flag overwritten.
    initialFetchOnTheWay_ = true;
    Fetch(true, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->InitialFetchDone();
    });
}

void TournamentManagerService::InitialFetchDone() {
    initialFetchOnTheWay_ = false;
    // Set before the callbacks run, because they may call the getters at once.
    _tournamentManagerState.IsInitialized = true;
    // The queue is swapped out first, so a callback that calls Init again cannot change the list
    // being walked.
    for (const auto& callback : std::exchange(pendingInitCallbacks_, {}))
        if (callback) callback();
    // Without a core no routine starts, and the state then stays as the first fetch left it, apart
    // from joins and claims. The routine fetches before its first wait.
    if (TarvelonCore* core = TarvelonCore::Instance())
        core->StartCoroutine(RefreshRoutine(weak_from_this()));
}

engine::Routine TournamentManagerService::RefreshRoutine(
    std::weak_ptr<TournamentManagerService> service) {
    while (true) {
        float interval = 0.0f;
        {
            // The strong pointer ends with this block. Held across the wait below, it would keep a
            // dropped service alive and the routine would never end.
            const auto self = service.lock();
            if (!self || !self->IsInitialized()) co_return;
            self->Fetch(false, {});
            // From the state before the fetch's answer.
            interval = self->NextRefreshInterval();
        }
        co_await engine::WaitForSecondsRealtime(interval);
    }
}

// Switches to the ending-soon interval when some kept run ends within the next normal interval.
// With a CheckInterval of 60 and a server time of 950, an end at 1000 is 50 away and counts, one
// at 1011 is 61 away and does not, and neither does one at 950 or earlier. The time is that of the
// last answer, not the running clock.
float TournamentManagerService::NextRefreshInterval() const {
    const std::int64_t serverTime = _tournamentManagerState.ServerTime;
    for (const auto& tournament : _tournamentManagerState.Tournaments) {
        const std::int64_t untilEnd = engine::SaturatingSub(tournament->EndTime(), serverTime);
        if (untilEnd >= 1 && static_cast<double>(untilEnd) <= _config.CheckInterval)
            return _config.EndingSoonInterval;
    }
    return _config.CheckInterval;
}

// The initial flag changes nothing about the request; it is carried along to decide whether
// listeners are told at the end.
void TournamentManagerService::Fetch(bool initial, std::function<void()> completion) {
    _tournamentRepository.GetTournaments(
        [weak = weak_from_this(), initial,
         completion = std::move(completion)](TournamentsResponse answer) {
            if (const auto self = weak.lock())
                self->OnTournamentList(initial, std::move(answer), completion);
        });
}

void TournamentManagerService::OnTournamentList(bool initial, TournamentsResponse answer,
                                                std::function<void()> completion) {
    // An unchanged list still moves the clock and completes, but raises no event. An empty first
    // answer also lands here, since nothing is kept yet, and Init finishes all the same.
    if (!ListChanged(answer.tournaments)) {
        SetServerTime(answer.serverTime);
        if (completion) completion();
        SyncOfflineScores();
        return;
    }
    // The two requests run one after the other, and nothing is applied until both have answered,
    // so the host never sees a new list with old results.
    _tournamentRepository.GetMyTournaments(
        [weak = weak_from_this(), initial, answer, completion](MyTournamentsResponse joined) {
            const auto self = weak.lock();
            if (!self) return;
            self->_tournamentRepository.GetMyTournamentResults(
                [weak, initial, answer, joined = std::move(joined),
                 completion](MyTournamentResultsResponse results) {
                    if (const auto self = weak.lock())
                        self->ApplyChangedLists(initial, answer, joined, results, completion);
                });
        });
    // Does not wait for the two answers above, because it works from the stored list and not from
    // the merged one.
    SyncOfflineScores();
}

void TournamentManagerService::ApplyChangedLists(bool initial, const TournamentsResponse& answer,
                                                 const MyTournamentsResponse& joined,
                                                 const MyTournamentResultsResponse& results,
                                                 const std::function<void()>& completion) {
    // Comes first because the joined flags below are set on the merged objects.
    MergeTournaments(answer.tournaments);
    SetServerTime(answer.serverTime);
    // An empty joined list leaves the flags as the merge left them.
    if (!joined.tournaments.empty()) {
        ApplyJoined(joined);
        // Stored for the boards the host opens next.
        for (const auto& tournament : _tournamentManagerState.Tournaments)
            if (tournament->HasJoined)
                _tournamentRepository.GetBoard(tournament->TournamentData.tournamentID,
                                               tournament->TournamentData.scheduleID, {});
    }
    RebuildResults(results);
    // The first fetch is announced through the Init callbacks instead. Both come last, so
    // listeners and callbacks find the whole state updated.
    if (!initial) OnTournamentsUpdated.Invoke();
    if (completion) completion();
}

// Checks both ways: the first loop finds runs that were dropped, the second finds new ones and
// ones whose data differ. With 1 and 2 kept, a fresh list of only 2 is a change, while the same
// two in another order are not.
bool TournamentManagerService::ListChanged(const std::vector<TournamentData>& fresh) const {
    const auto inFresh = [&](std::int32_t id) {
        return std::find_if(fresh.begin(), fresh.end(), [id](const TournamentData& d) {
                   return d.tournamentID == id;
               }) != fresh.end();
    };
    for (const auto& current : _tournamentManagerState.Tournaments)
        if (!inFresh(current->TournamentId())) return true;
    for (const TournamentData& data : fresh) {
        const auto current = FindTournament(data.tournamentID);
        if (!current || current->TournamentData != data) return true;
    }
    return false;
}

void TournamentManagerService::MergeTournaments(const std::vector<TournamentData>& fresh) {
    std::vector<std::shared_ptr<Tournament>> merged;
    merged.reserve(fresh.size());
    for (const auto& current : _tournamentManagerState.Tournaments) {
        const bool listed = std::any_of(fresh.begin(), fresh.end(), [&](const TournamentData& d) {
            return d.tournamentID == current->TournamentId();
        });
        // A host that still holds a dropped run sees it over.
        if (!listed) current->TournamentData.tournamentState = TournamentState::Completed;
    }
    // The merged list takes the backend's order but reuses the object of each known id, so a
    // pointer the host holds sees the new data. Lookups still go to the old list, which is
    // replaced only at the end.
    for (const TournamentData& data : fresh) {
        const auto current = FindTournament(data.tournamentID);
        if (!current) {
            merged.push_back(Tournament::Create(data));
            continue;
        }
        // Must be compared before the next line overwrites the schedule. A new schedule is a new
        // run, which the player has not joined yet.
        if (current->TournamentData.scheduleID != data.scheduleID) current->HasJoined = false;
        current->TournamentData = data;
        merged.push_back(current);
    }
    _tournamentManagerState.Tournaments = std::move(merged);
}

// Writes the flag both ways: a run that is absent from the answer loses it.
void TournamentManagerService::ApplyJoined(const MyTournamentsResponse& joined) {
    for (const auto& tournament : _tournamentManagerState.Tournaments)
        tournament->HasJoined = Joined(joined, tournament->TournamentData);
}

// Results are matched by tournament and schedule together, so two finished schedules of one
// tournament are two objects. A known result keeps its object and gets the new data; one the
// answer no longer lists leaves the list, though a host's pointer to it stays valid.
void TournamentManagerService::RebuildResults(const MyTournamentResultsResponse& results) {
    std::vector<std::shared_ptr<TournamentResult>> rebuilt;
    rebuilt.reserve(results.tournaments.size());
    for (const TournamentData& data : results.tournaments) {
        const auto& current = _tournamentManagerState.TournamentResults;
        const auto kept = std::find_if(current.begin(), current.end(), [&](const auto& result) {
            return result->TournamentData.tournamentID == data.tournamentID &&
                   result->TournamentData.scheduleID == data.scheduleID;
        });
        if (kept == current.end()) {
            rebuilt.push_back(std::make_shared<TournamentResult>(data));
        } else {
            (*kept)->TournamentData = data;
            rebuilt.push_back(*kept);
        }
    }
    _tournamentManagerState.TournamentResults = std::move(rebuilt);
}

// Settles each run that has an offline-score key: one that the stored list shows as running under
// the same schedule is uploaded, and the scores of any other are deleted. Without a stored list,
// no run counts as running.
void TournamentManagerService::SyncOfflineScores() const {
    TournamentDataStore& store = TournamentDataStore::Instance();
    const std::vector<TournamentData> stored =
        store.GetTournaments().value_or(TournamentsResponse{}).tournaments;
    for (const TournamentAndScheduleId& run : store.GetAllOfflineScoreTournaments()) {
        const bool running = std::any_of(stored.begin(), stored.end(), [&](const auto& data) {
            return data.tournamentID == run.tournamentId && data.scheduleID == run.scheduleId &&
                   data.tournamentState == TournamentState::Running;
        });
        if (running)
            _tournamentRepository.SyncOfflineScores(run.tournamentId, run.scheduleId);
        else
            store.DeleteOfflineScores(run.tournamentId, run.scheduleId);
    }
}

// Both values belong together: GetServerTime adds the local time passed since this moment to the
// server's value.
void TournamentManagerService::SetServerTime(std::int64_t serverTime) {
    _tournamentManagerState.ServerTime = serverTime;
    _lastServerTimeUpdateTime = engine::Time::realtimeSinceStartup;
}

std::int64_t TournamentManagerService::GetServerTime() const {
    // A server time of 1000 received at 20.0 reads 1005 at 25.9, since the 5.9 seconds are rounded
    // down. Local realtime is used, so changes to the device's date have no part in it.
    const double elapsed =
        std::floor(engine::Time::realtimeSinceStartup - _lastServerTimeUpdateTime);
    return engine::SaturatingAdd(_tournamentManagerState.ServerTime,
                                 static_cast<std::int64_t>(elapsed));
}

// The event does not say which run was joined, so the joined list is requested again.
// OnTournamentsUpdated is raised even when that answer is empty and the flags were left alone.
void TournamentManagerService::OnTournamentJoined() {
    _tournamentRepository.GetMyTournaments([weak = weak_from_this()](MyTournamentsResponse joined) {
        const auto self = weak.lock();
        if (!self) return;
        if (!joined.tournaments.empty()) {
            self->ApplyJoined(joined);
            const auto& list = self->_tournamentManagerState.Tournaments;
            const auto first =
                std::find_if(list.begin(), list.end(), [](const auto& t) { return t->HasJoined; });
            if (first != list.end())
                self->_tournamentRepository.GetBoard((*first)->TournamentData.tournamentID,
                                                     (*first)->TournamentData.scheduleID, {});
        }
        self->OnTournamentsUpdated.Invoke();
    });
}

// Only the results are asked for again; the event's two numbers are not used.
void TournamentManagerService::OnTournamentClaimed() {
    _tournamentRepository.GetMyTournamentResults(
        [weak = weak_from_this()](MyTournamentResultsResponse results) {
            const auto self = weak.lock();
            if (!self) return;
            self->RebuildResults(results);
            self->OnTournamentsUpdated.Invoke();
        });
}

std::shared_ptr<Tournament> TournamentManagerService::FindTournament(
    std::int32_t tournamentId) const {
    const auto& list = _tournamentManagerState.Tournaments;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& tournament) {
        return tournament->TournamentId() == tournamentId;
    });
    return found == list.end() ? nullptr : *found;
}

// True tells the getter to give up, and the error is logged here once per call.
bool TournamentManagerService::LogIfNotInitialized() const {
    if (_tournamentManagerState.IsInitialized) return false;
    TarvelonLog::LogError(kTag, kNotInitialized);
    return true;
}

std::optional<std::vector<std::shared_ptr<Tournament>>> TournamentManagerService::GetTournaments()
    const {
    // None means that Init has not finished, while an empty list means that there are no
    // tournaments. The vector is a copy, but its objects are the shared ones.
    if (LogIfNotInitialized()) return std::nullopt;
    return _tournamentManagerState.Tournaments;
}

std::shared_ptr<Tournament> TournamentManagerService::GetTournamentById(
    std::int32_t tournamentId) const {
    if (LogIfNotInitialized()) return nullptr;
    return FindTournament(tournamentId);
}

std::shared_ptr<TournamentResult> TournamentManagerService::GetTournamentResultById(
    std::int32_t tournamentId) const {
    if (LogIfNotInitialized()) return nullptr;
    std::shared_ptr<TournamentResult> best;
    // A tournament can have results for several schedules, and the highest schedule id wins: of 3
    // and 5, the result for 5 is returned.
    for (const auto& result : _tournamentManagerState.TournamentResults)
        if (result->TournamentId() == tournamentId &&
            (!best || result->TournamentData.scheduleID > best->TournamentData.scheduleID))
            best = result;
    return best;
}

// Works before Init as well. The callback is copied into both handlers because either may be the
// one that answers.
void TournamentManagerService::IsOnline(std::function<void(bool)> callback) const {
    _tournamentOps.TournamentHealthCheck(
        [callback] {
            if (callback) callback(true);
        },
        [callback](const std::string&) {
            if (callback) callback(false);
        });
}
