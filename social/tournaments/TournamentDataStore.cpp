/*
 * Keeps the last backend answers and the scores that could not be posted, each as one record under
 * its own preferences key. Answers are simply overwritten and read back. Offline scores are spread
 * over one key per run, so an index record lists those keys, and the code that walks over all runs
 * starts from it. Each change to a run's scores must keep that index in step, which is why the key
 * is obtained through OfflineScoresKey and dropped through RemoveFromKeyIndex. Claims on running
 * uploads are held in memory only and do not outlive the process.
 */
#include "social/tournaments/TournamentDataStore.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "sdk/TarvelonLog.h"
#include "social/core/SocialDataStore.h"

using namespace TarvelonSocial::Model;

namespace {

constexpr const char* kTag = "TOURNAMENT";

// Tournament 12 with schedule 3 gives "TournamentBoardResponseKey-12-3", so each schedule of a
// tournament has a board copy of its own.
std::string BoardKey(std::int32_t tournamentId, std::int32_t scheduleId) {
    return std::string(TournamentDataStore::TournamentBoardResponseKey) +
           std::to_string(tournamentId) + "-" + std::to_string(scheduleId);
}

// The whole text as one 32-bit integer; throws std::invalid_argument naming it.
std::int32_t WholeNumber(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character it cannot use, so "12x" would pass as 12
    // without the check on where it stopped. A number beyond 32 bits is caught by the error code.
    if (text.empty() || error != std::errc() || stop != end)
        throw std::invalid_argument("'" + std::string(text) + "' is not a 32-bit whole number");
    return value;
}

}  // namespace

TournamentDataStore& TournamentDataStore::Instance() {
    static TournamentDataStore store;
    return store;
}

void TournamentDataStore::SetTournaments(const TournamentsResponse& response) const {
    SocialDataStore::SaveRaw(TournamentResponseStoreKey, response);
}

std::optional<TournamentsResponse> TournamentDataStore::GetTournaments() const {
    return SocialDataStore::LoadRaw<TournamentsResponse>(TournamentResponseStoreKey);
}

void TournamentDataStore::SetMyTournamentsResponse(const MyTournamentsResponse& response) const {
    SocialDataStore::SaveRaw(MyTournamentsResponseKey, response);
}

std::optional<MyTournamentsResponse> TournamentDataStore::GetMyTournamentsResponse() const {
    return SocialDataStore::LoadRaw<MyTournamentsResponse>(MyTournamentsResponseKey);
}

void TournamentDataStore::SetMyTournamentResults(
    const MyTournamentResultsResponse& response) const {
    SocialDataStore::SaveRaw(MyTournamentResultsResponseKey, response);
}

std::optional<MyTournamentResultsResponse> TournamentDataStore::GetMyTournamentResults() const {
    return SocialDataStore::LoadRaw<MyTournamentResultsResponse>(MyTournamentResultsResponseKey);
}

void TournamentDataStore::SetTournamentBoardResponse(
    std::int32_t tournamentId, std::int32_t scheduleId,
    const TournamentBoardResponse& response) const {
    SocialDataStore::SaveRaw(BoardKey(tournamentId, scheduleId), response);
}

std::optional<TournamentBoardResponse> TournamentDataStore::GetTournamentBoardResponse(
    std::int32_t tournamentId, std::int32_t scheduleId) const {
    return SocialDataStore::LoadRaw<TournamentBoardResponse>(BoardKey(tournamentId, scheduleId));
}

// Builds the key, for example "OfflineScores_Tournament_12_3", and lists it if it is new. Reading
// a run's scores therefore also puts the run in the index, even when it has none. Listing comes
// before the caller stores anything, so a kill in between leaves an entry without scores, not
// scores that no walk over the index would find.
std::string TournamentDataStore::OfflineScoresKey(std::int32_t tournamentId,
                                                  std::int32_t scheduleId) const {
    std::string key = std::string(OfflineScoresKeyPrefix) + std::to_string(tournamentId) + "_" +
                      std::to_string(scheduleId);
    std::vector<std::string> index = ReadKeyIndex();
    if (std::find(index.begin(), index.end(), key) == index.end()) {
        index.push_back(key);
        WriteKeyIndex(index);
    }
    return key;
}

void TournamentDataStore::SaveOfflineScore(std::int32_t tournamentId, std::int32_t scheduleId,
                                           std::int32_t score) const {
    const std::string key = OfflineScoresKey(tournamentId, scheduleId);
    // A missing or unreadable list counts as empty, so the new score then starts a fresh one.
    std::vector<OfflineScore> scores =
        SocialDataStore::LoadRaw<std::vector<OfflineScore>>(key).value_or(
            std::vector<OfflineScore>{});
    scores.push_back({score, engine::Clock::UtcNow().ToUnixSeconds()});
    SocialDataStore::SaveRaw(key, scores);
}

std::vector<OfflineScore> TournamentDataStore::GetOfflineScores(std::int32_t tournamentId,
                                                                std::int32_t scheduleId) const {
    return SocialDataStore::LoadRaw<std::vector<OfflineScore>>(
               OfflineScoresKey(tournamentId, scheduleId))
        .value_or(std::vector<OfflineScore>{});
}

void TournamentDataStore::DeleteOfflineScores(std::int32_t tournamentId,
                                              std::int32_t scheduleId) const {
    const std::string key = OfflineScoresKey(tournamentId, scheduleId);
    engine::Preferences::DeleteKey(key);
    // Must follow the delete: the write it makes also carries the removed key to the preferences
    // file.
    RemoveFromKeyIndex(key);
}

void TournamentDataStore::DeleteOfflineScores(std::int32_t tournamentId, std::int32_t scheduleId,
                                              const std::vector<OfflineScore>& sent) const {
    std::vector<OfflineScore> kept = GetOfflineScores(tournamentId, scheduleId);
    // Takes away one entry for each one sent, comparing score and timestamp. If 5 was kept twice
    // in the same second and 7 later, sending a single 5 leaves one 5 and the 7. A sent entry that
    // is no longer kept is passed over.
    for (const OfflineScore& score : sent) {
        const auto found = std::find(kept.begin(), kept.end(), score);
        if (found != kept.end()) kept.erase(found);
    }
    // An emptied run loses its key and index entry instead of leaving an empty list behind.
    if (kept.empty())
        DeleteOfflineScores(tournamentId, scheduleId);
    else
        SocialDataStore::SaveRaw(OfflineScoresKey(tournamentId, scheduleId), kept);
}

std::vector<TournamentAndScheduleId> TournamentDataStore::GetAllOfflineScoreTournaments() const {
    const std::string_view prefix = OfflineScoresKeyPrefix;
    std::vector<TournamentAndScheduleId> runs;
    // ReadKeyIndex returns a copy, so removing bad keys from the stored index inside the loop does
    // not disturb the iteration.
    for (const std::string& key : ReadKeyIndex()) {
        bool parsed = false;
        if (key.starts_with(prefix)) {
            const std::string_view rest = std::string_view(key).substr(prefix.size());
            const std::size_t split = rest.find('_');
            // Exactly one underscore may follow the prefix: "12_3" gives tournament 12 and
            // schedule 3, while "12" and "12_3_4" are dropped without a log line.
            if (split != std::string_view::npos &&
                rest.find('_', split + 1) == std::string_view::npos) {
                try {
                    // Both numbers are parsed before anything is added, so a key such as "12_x"
                    // throws here and leaves no half-filled run in the result.
                    runs.push_back(
                        {WholeNumber(rest.substr(0, split)), WholeNumber(rest.substr(split + 1))});
                    parsed = true;
                } catch (const std::invalid_argument& e) {
                    TarvelonLog::LogError(
                        kTag, "Failed to parse tournament key: " + key + " + " + e.what());
                }
            }
        }
        if (!parsed) {
            engine::Preferences::DeleteKey(key);
            RemoveFromKeyIndex(key);
        }
    }
    return runs;
}

void TournamentDataStore::CleanupAllOfflineScores() const {
    std::vector<std::string> index = ReadKeyIndex();
    // erase_if calls the predicate once per key, so each matching record is deleted once. Index
    // entries without the prefix stay listed and their records are not touched.
    std::erase_if(index, [](const std::string& key) {
        if (!key.starts_with(OfflineScoresKeyPrefix)) return false;
        engine::Preferences::DeleteKey(key);
        return true;
    });
    // Written once after all the deletes, which brings them to the file together.
    WriteKeyIndex(index);
    TarvelonLog::Log(kTag, "Cleaned up all offline tournament scores");
}

std::shared_ptr<TournamentDataStore::UploadMark> TournamentDataStore::ClaimUpload(
    std::int32_t tournamentId, std::int32_t scheduleId) {
    const std::pair run{tournamentId, scheduleId};
    // insert reports false when the run is already in the set, which means that an earlier mark is
    // still held. Two uploads of the same scores at once are refused this way, and the caller must
    // treat null as "leave it to the other one".
    if (!uploadsOnTheWay_.insert(run).second) return nullptr;
    return std::make_shared<UploadMark>(*this, run);
}

std::vector<std::string> TournamentDataStore::ReadKeyIndex() {
    return SocialDataStore::LoadRaw<std::vector<std::string>>(OfflineScoresKeyIndex)
        .value_or(std::vector<std::string>{});
}

void TournamentDataStore::WriteKeyIndex(const std::vector<std::string>& index) {
    SocialDataStore::SaveRaw(OfflineScoresKeyIndex, index);
}

// Removes every occurrence of the key. When it was not listed there is no index to write, so the
// caller's delete has to be saved explicitly.
void TournamentDataStore::RemoveFromKeyIndex(const std::string& key) {
    std::vector<std::string> index = ReadKeyIndex();
    if (std::erase(index, key) > 0)
        WriteKeyIndex(index);
    else
        engine::Preferences::Save();  // the deleted key still reaches the file
}
