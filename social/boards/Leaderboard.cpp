/*
 * Keeps the player's own row and a cached board, and merges the two whenever the board is read.
 * Init fetches the row first, then builds the cache and loads the first board through it; score
 * changes need the row, and board reads need the cache. Score changes alter the local row before
 * the request goes out, so the next board read already shows them. Each board read also updates
 * the start mark that decides whether SetScore is allowed.
 */
#include "social/boards/Leaderboard.h"

#include <algorithm>
#include <utility>

#include "platform/Saturating.h"
#include "sdk/TarvelonLog.h"
#include "social/core/Social.h"

namespace M = TarvelonSocial::Model;

namespace {

void Report(const Leaderboard::ErrorCallback& onError, const std::string& text) {
    if (onError) onError(text);
}

// Highest score first; the stable sort leaves rows with equal scores in the order they had before.
void SortByScore(std::vector<M::BoardPlayer>& rows) {
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const M::BoardPlayer& a, const M::BoardPlayer& b) { return a.score > b.score; });
}

}  // namespace

void Leaderboard::Init(std::function<void()> onResponse, ErrorCallback onError) {
    // Set only when the first board has arrived, so it blocks a repeat after success, not after a
    // failure. A blocked call is logged and runs neither callback.
    if (_isInitializeRequested) {
        TarvelonLog::LogError(Tag, "Multiple init requested");
        return;
    }
    _leaderboardOps.GetScore(
        leaderboardId,
        [this, onResponse, onError](const GenericResponse<M::BoardPlayer>& answer) {
            HandleResponse<M::BoardPlayer>(
                &answer,
                [this, onResponse, onError](std::optional<M::BoardPlayer> row) {
                    // An answer without a row leaves nothing to merge into boards, so no cache is
                    // built and Init ends here.
                    if (!row) {
                        Report(onError, NotInitialized);
                        return;
                    }
                    boardPlayer = row->Clone();
                    // Replaces the cache left by an earlier Init that got its row but no board.
                    // The cache calls back into RequestBoard through `this` when it needs data.
                    _leaderboardContainerCache = LeaderboardContainerCache::CreateInstance(
                        [this](auto onSuccess, auto onFailure) {
                            RequestBoard(std::move(onSuccess), std::move(onFailure));
                        },
                        ReadRemote(LeaderboardRemoteKeys::CachingIntervalSeconds));
                    _leaderboardContainerCache->GetData(
                        [this, onResponse](const M::LeaderboardContainer& board) {
                            TarvelonLog::Log(Tag, "Global Leaderboard cached");
                            nextUnixSeconds = board.global ? board.global->next : 0;
                            _isInitializeRequested = true;
                            if (onResponse) onResponse();
                        },
                        [onError](const std::string& error) {
                            TarvelonLog::LogError(Tag, error);
                            TarvelonLog::LogError("LeaderboardCache", error);
                            Report(onError, error);
                        });
                },
                onError);
        },
        onError, onError);
}

void Leaderboard::RequestBoard(LeaderboardContainerCache::SuccessCallback onSuccess,
                               LeaderboardContainerCache::ErrorCallback onError) const {
    // Turns the backend's answer into the cache's success or error callback. Both failure kinds
    // and an empty board end in the same `onError`.
    _leaderboardOps.GetLeaderboard(
        leaderboardId,
        [onSuccess, onError](const GenericResponse<M::LeaderboardContainer>& answer) {
            HandleResponse<M::LeaderboardContainer>(
                &answer,
                [&](std::optional<M::LeaderboardContainer> board) {
                    // A 201 or a body without a global ranking holds no board.
                    if (!board || !board->global) {
                        Report(onError, EmptyBoard);
                        return;
                    }
                    onSuccess(*board);
                },
                onError);
        },
        onError, onError);
}

void Leaderboard::Refuse(const std::string& text, const ErrorCallback& onError) const {
    TarvelonLog::LogError(Tag, text);
    Report(onError, text);
}

void Leaderboard::SetScore(std::int32_t score, RowCallback onResponse, ErrorCallback onError) {
    if (!boardPlayer) return Refuse(NotInitialized, onError);
    // A nonzero mark from the last board read means the board is scheduled. AddScore makes no such
    // check.
    if (nextUnixSeconds != 0) return Refuse(Scheduled, onError);
    boardPlayer->score = score;
    _leaderboardOps.UpdateScore(
        *boardPlayer, leaderboardId, "set", score,
        [this, onResponse, onError](const GenericResponse<M::BoardPlayer>& answer) {
            HandleResponse<M::BoardPlayer>(
                &answer,
                [this, &onResponse](const std::optional<M::BoardPlayer>&) {
                    // The answer's row is ignored; the caller gets a copy of the local one, which
                    // may have changed again since the request was sent.
                    if (onResponse && boardPlayer) onResponse(boardPlayer->Clone());
                },
                onError);
        },
        onError, onError);
}

void Leaderboard::AddScore(std::int32_t amount, RowCallback onResponse, ErrorCallback onError) {
    if (!boardPlayer) return Refuse(NotInitialized, onError);
    // Saturating, so a large amount stops at the integer limit instead of overflowing. The request
    // below carries the amount as an increment, not the new total.
    boardPlayer->score = engine::SaturatingAdd(boardPlayer->score, amount);
    _leaderboardOps.UpdateScore(
        *boardPlayer, leaderboardId, "incr", amount,
        [this, onResponse, onError](const GenericResponse<M::BoardPlayer>& answer) {
            HandleResponse<M::BoardPlayer>(
                &answer,
                [this, &onResponse](const std::optional<M::BoardPlayer>& row) {
                    if (!boardPlayer) return;
                    // The callback runs before the answer's score is taken over. With a local 100
                    // and an amount of 20, it sees 120; if the answer says 150, the local row
                    // becomes 150 only afterwards.
                    if (onResponse) onResponse(boardPlayer->Clone());
                    if (row && boardPlayer) boardPlayer->score = row->score;
                },
                onError);
        },
        onError, onError);
}

void Leaderboard::GetLeaderboard(BoardCallback onResponse, ErrorCallback onError) {
    if (!_leaderboardContainerCache) return Refuse(NoCache, onError);
    _leaderboardContainerCache->GetData(
        [this, onResponse](const M::LeaderboardContainer& delivered) {
            // Works on a copy because the delivered board is const. A board already processed by
            // an earlier read goes through the same steps again, which picks up score changes made
            // since then.
            M::LeaderboardContainer board = delivered;
            nextUnixSeconds = board.global ? board.global->next : 0;
            if (!PostProcess(board)) return;
            // Stored before the callback runs, so a read made from inside it can already find the
            // processed board.
            if (_leaderboardContainerCache) _leaderboardContainerCache->StoreProcessed(board);
            if (onResponse) onResponse(board);
        },
        std::move(onError));
}

std::optional<M::BoardPlayer> Leaderboard::GetBoardPlayer() {
    if (!_isInitializeRequested || !boardPlayer) {
        TarvelonLog::LogError(Tag, "Leaderboard not initialized!");
        return std::nullopt;
    }
    RefreshBoardPlayer();
    return boardPlayer->Clone();
}

void Leaderboard::RefreshBoardPlayer() {
    if (!_isInitializeRequested) {
        TarvelonLog::LogError(Tag, "Leaderboard not initialized!");
        return;
    }
    // Dereferences the row unchecked: callers must have made sure that it exists.
    boardPlayer->FillBaseData(Social::Instance().GetPlayer());
}

bool Leaderboard::PostProcess(M::LeaderboardContainer& board) {
    if (!boardPlayer) {
        TarvelonLog::LogError(Tag,
                              "Board player is not initialized before sorting the leaderboard.");
        return false;
    }
    RefreshBoardPlayer();
    // Pointers to the optionals, so the new rows land in `board` itself; a ranking that is absent
    // is skipped.
    for (std::optional<M::LeaderboardRecords>* ranking : {&board.global, &board.local}) {
        if (!*ranking) continue;
        std::vector<M::BoardPlayer> rows = (*ranking)->GetRecords();
        // The own row goes in before sorting, since its new score may move it. With rows 90, 70
        // (own), 50 and a local score of 95, the result is 95, 90, 50.
        UpdateOwnRow(rows);
        SortByScore(rows);
        (*ranking)->records = std::move(rows);
    }
    return true;
}

// Relies on rows arriving highest first, so that the last one holds the lowest visible score. An
// empty ranking gets the own row as its only entry.
void Leaderboard::UpdateOwnRow(std::vector<M::BoardPlayer>& rows) const {
    if (rows.empty()) {
        rows.push_back(boardPlayer->Clone());
        return;
    }
    // Below the visible range: the own row is not put in.
    if (boardPlayer->score < rows.back().score) return;
    // Matched by social id. A player who is not listed is not added, even with a high enough
    // score; a score equal to the last row's still gets this far.
    const auto own = std::find_if(rows.begin(), rows.end(), [this](const M::BoardPlayer& row) {
        return row.socialId == boardPlayer->socialId;
    });
    if (own != rows.end()) *own = boardPlayer->Clone();
}
