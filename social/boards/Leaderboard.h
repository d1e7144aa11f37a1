#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/RemoteConfig.h"
#include "social/boards/LeaderboardContainerCache.h"
#include "social/boards/LeaderboardOps.h"
#include "social/boards/LeaderboardRecords.h"
#include "social/core/GenericResponseOps.h"

namespace LeaderboardRemoteKeys {
inline constexpr RemoteConfigKey<std::int32_t> CachingIntervalSeconds{
    "social_lb_caching_interval_seconds", 30};
}

// One leaderboard of the social backend: the player's own row, kept locally
// and sent as set or incremented scores, and the board through a timed cache,
// with the own row refreshed from the own social record and the rows sorted
// on the client, highest score first. Not initialised until Init has fetched
// the own row and the first board; a failed Init may run again. Main thread
// only; the object must outlive its requests.
class Leaderboard : public GenericResponseOps {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    using RowCallback = std::function<void(const TarvelonSocial::Model::BoardPlayer&)>;
    using BoardCallback = std::function<void(const TarvelonSocial::Model::LeaderboardContainer&)>;

    static constexpr const char* Tag = "Leaderboard";
    static constexpr const char* NotInitialized = "Board player not initialized!";
    static constexpr const char* Scheduled = "Can not set score to scheduled tournament!";
    static constexpr const char* NoCache = "Leaderboard caching system is not initialized.";
    // What the board request reports for an answer that holds no board.
    static constexpr const char* EmptyBoard = "Leaderboard board is empty";

    explicit Leaderboard(std::int32_t leaderboardId) : leaderboardId(leaderboardId) {}

    void Init(std::function<void()> onResponse, ErrorCallback onError);
    // Refused on a scheduled board; the local score changes at once and stays
    // after a failed request.
    void SetScore(std::int32_t score, RowCallback onResponse, ErrorCallback onError);
    // The local score grows at once; the answer's row, when there is one, then
    // sets it.
    void AddScore(std::int32_t amount, RowCallback onResponse, ErrorCallback onError);
    void GetLeaderboard(BoardCallback onResponse, ErrorCallback onError);
    // A copy of the refreshed own row; none before initialisation.
    std::optional<TarvelonSocial::Model::BoardPlayer> GetBoardPlayer();
    std::int64_t GetNextUnixSeconds() const { return nextUnixSeconds; }
    bool IsInitialized() const { return _isInitializeRequested; }

private:
    void RequestBoard(LeaderboardContainerCache::SuccessCallback onSuccess,
                      LeaderboardContainerCache::ErrorCallback onError) const;
    void Refuse(const std::string& text, const ErrorCallback& onError) const;
    void RefreshBoardPlayer();
    // False (logged) without an own row.
    bool PostProcess(TarvelonSocial::Model::LeaderboardContainer& board);
    void UpdateOwnRow(std::vector<TarvelonSocial::Model::BoardPlayer>& rows) const;

    LeaderboardOps _leaderboardOps;
    std::unique_ptr<LeaderboardContainerCache> _leaderboardContainerCache;
    std::int32_t leaderboardId;
    std::optional<TarvelonSocial::Model::BoardPlayer> boardPlayer;
    bool _isInitializeRequested = false;
    std::int64_t nextUnixSeconds = 0;
};
