#pragma once

#include <string>
#include <vector>

#include "core/service/PlatformBase.h"
#include "growth/RivalPlatformSettings.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// One simulated rival restaurant on the world map. Nobody plays it: its score
// takes a random share of every increase of the player's money, and every
// 5 s the earned part of the score decides how many of its extension parts,
// tables and waiters exist. Parts and tables are only ever switched on.
class RivalPlatform : public PlatformBase {
public:
    // The rival's own copy of its settings asset.
    RivalPlatformSettings platformSettings;
    // Written by the leaderboard: the flag's sprite name.
    std::string flag;
    // In buying order, inactive until bought.
    std::vector<engine::Ref<engine::GameObject>> extendPartsToActivate;
    std::vector<engine::Ref<engine::GameObject>> tablesToActivate;
    // One marker per part: where the next part will come.
    std::vector<engine::Ref<engine::GameObject>> extendAreaIndicators;
    int totalWaiterCount = 0;
    float scoreFloat = 0.0f;
    // Written by the leaderboard: the 0-based row.
    int leaderboardRow = 0;
    int tableCountPerExtend = 2;

    static constexpr double UpdateSeconds = 5.0;
    static constexpr const char* LifeTimeScoreSuffix = "LifeTimeScore";

    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    engine::Vector3 GetFoodPickupPoint(int index) override;

    void OnPlayerScoreIncreases(int increase);
    // The score above the initial one, rounded half to even, never below 0
    // and held within 32 bits.
    int GetEarnedLifeTimeScore() const;
    void EnablePartsAndTables(const RivalPlatformSettings& settings);
    void SpawnWaiters(const RivalPlatformSettings& settings);
    float LoadScore();
    // The initial score plus each bracket's draw of the player's lifetime
    // money above that bracket's threshold.
    float CalculateScoreOnFirstLoad();
    void Save();
    std::string SaveKey() const { return platformSettings.Name() + LifeTimeScoreSuffix; }

    // Parts switched on so far.
    int ActivePartCount() const;

private:
    engine::Routine UpdateTablesAndExtends();
    static int EarnedScore(float score, int initialScore);

    engine::EventHandle scoreHandle_;
    engine::RoutineHandle routine_;
};
