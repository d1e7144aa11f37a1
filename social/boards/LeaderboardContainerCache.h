#pragma once

#include <memory>
#include <utility>

#include "social/boards/LeaderboardRecords.h"
#include "social/core/GenericCachingSystem.h"

// The timed cache of one leaderboard's board.
class LeaderboardContainerCache
    : public GenericCachingSystem<TarvelonSocial::Model::LeaderboardContainer> {
public:
    using GenericCachingSystem::GenericCachingSystem;

    static std::unique_ptr<LeaderboardContainerCache> CreateInstance(DataRequest request,
                                                                     int intervalSeconds) {
        return std::make_unique<LeaderboardContainerCache>(std::move(request), intervalSeconds);
    }

    // Keeps the board as post-processed for later callers; its age is unchanged.
    void StoreProcessed(const TarvelonSocial::Model::LeaderboardContainer& board) {
        if (cachedData) cachedData = board;
    }
};
