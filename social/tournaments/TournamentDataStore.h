#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "social/core/WireRecord.h"
#include "social/tournaments/TournamentRecords.h"

namespace TarvelonSocial::Model {

// A score kept while it could not be posted.
struct OfflineScore {
    std::int32_t Score = 0;
    std::int64_t Timestamp = 0;  // Unix seconds, UTC, when it was kept

    bool operator==(const OfflineScore&) const = default;

    static constexpr const char* RecordName = "offline score";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("Score", r.Score);
        f("Timestamp", r.Timestamp);
    }
};

}  // namespace TarvelonSocial::Model

// The tournament client's stored copies and offline scores, as JSON texts in
// the preferences store under keys of their own. Every write reaches the
// preferences file at once, so a kept score survives a killed app. Reads of
// a missing or unreadable copy give none (unreadable ones are logged).
// Main thread only.
class TournamentDataStore {
public:
    static constexpr const char* TournamentResponseStoreKey = "TournamentResponseStoreKey";
    static constexpr const char* MyTournamentsResponseKey = "MyTournamentsResponseKey";
    static constexpr const char* MyTournamentResultsResponseKey = "MyTournamentResultsResponseKey";
    static constexpr const char* TournamentBoardResponseKey = "TournamentBoardResponseKey-";
    static constexpr const char* OfflineScoresKeyPrefix = "OfflineScores_Tournament_";
    static constexpr const char* OfflineScoresKeyIndex = "OfflineScores_KeyIndex";

    static TournamentDataStore& Instance();

    void SetTournaments(const TarvelonSocial::Model::TournamentsResponse& response) const;
    std::optional<TarvelonSocial::Model::TournamentsResponse> GetTournaments() const;
    void SetMyTournamentsResponse(
        const TarvelonSocial::Model::MyTournamentsResponse& response) const;
    std::optional<TarvelonSocial::Model::MyTournamentsResponse> GetMyTournamentsResponse() const;
    void SetMyTournamentResults(
        const TarvelonSocial::Model::MyTournamentResultsResponse& response) const;
    std::optional<TarvelonSocial::Model::MyTournamentResultsResponse> GetMyTournamentResults()
        const;
    void SetTournamentBoardResponse(
        std::int32_t tournamentId, std::int32_t scheduleId,
        const TarvelonSocial::Model::TournamentBoardResponse& response) const;
    std::optional<TarvelonSocial::Model::TournamentBoardResponse> GetTournamentBoardResponse(
        std::int32_t tournamentId, std::int32_t scheduleId) const;

    // Appends `score` with the current UTC time to the run's offline scores.
    void SaveOfflineScore(std::int32_t tournamentId, std::int32_t scheduleId,
                          std::int32_t score) const;
    // In the order kept; empty when none.
    std::vector<TarvelonSocial::Model::OfflineScore> GetOfflineScores(
        std::int32_t tournamentId, std::int32_t scheduleId) const;
    // Every offline score of the run.
    void DeleteOfflineScores(std::int32_t tournamentId, std::int32_t scheduleId) const;
    // One kept entry equal to each of `sent` (the earliest), so that scores
    // kept while an upload was on the way stay.
    void DeleteOfflineScores(std::int32_t tournamentId, std::int32_t scheduleId,
                             const std::vector<TarvelonSocial::Model::OfflineScore>& sent) const;
    // The runs of the indexed offline-score keys. A key that does not name a
    // run by two whole numbers is deleted with its scores.
    std::vector<TarvelonSocial::Model::TournamentAndScheduleId> GetAllOfflineScoreTournaments()
        const;
    void CleanupAllOfflineScores() const;

    // Marks an upload of the run's offline scores as on the way until the
    // returned mark is released or dropped; none while another is.
    class UploadMark;
    std::shared_ptr<UploadMark> ClaimUpload(std::int32_t tournamentId, std::int32_t scheduleId);

private:
    TournamentDataStore() = default;

    // The run's offline-score key, listed in the key index from now on.
    std::string OfflineScoresKey(std::int32_t tournamentId, std::int32_t scheduleId) const;

    static std::vector<std::string> ReadKeyIndex();
    static void WriteKeyIndex(const std::vector<std::string>& index);
    static void RemoveFromKeyIndex(const std::string& key);

    std::set<std::pair<std::int32_t, std::int32_t>> uploadsOnTheWay_;
};

class TournamentDataStore::UploadMark {
public:
    UploadMark(TournamentDataStore& store, std::pair<std::int32_t, std::int32_t> run)
        : store_(&store), run_(run) {}
    ~UploadMark() { Release(); }
    UploadMark(const UploadMark&) = delete;
    UploadMark& operator=(const UploadMark&) = delete;

    void Release() {
        if (store_ != nullptr) store_->uploadsOnTheWay_.erase(run_);
        store_ = nullptr;
    }

private:
    TournamentDataStore* store_;
    std::pair<std::int32_t, std::int32_t> run_;
};
