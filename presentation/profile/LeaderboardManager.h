#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Text.h"

class LeaderboardIdentityHolder;
class RivalPlatform;

// The local leaderboard: the player's lifetime money against each rival's
// score, ranked every second of game time, with a season counted down on the
// panel. Publishes the player's and each rival's row for the map labels.
// Sits on an always-active object; every scene value may be absent.
class LeaderboardManager : public engine::Component {
public:
    static constexpr const char* playerName = "PLAYER_NAME_PLACEHOLDER";
    static constexpr const char* SEASON_END_TIME = "seasonEndTime";

    // The rivals, in list order (ties rank in this order, after the player).
    std::vector<engine::Ref<RivalPlatform>> rivalPlatformList;
    // The rows, top first; rows beyond the ranked entries are hidden.
    std::vector<engine::Ref<LeaderboardIdentityHolder>> identityHolders;
    engine::Ref<engine::GameObject> leaderboardPanel;
    // Sprite names, each a country with "-" for spaces; holds "United-States".
    std::vector<std::string> flagSprites;
    std::string playerHolderBackground = "leaderboard_row_player";
    std::string rivalHolderBackground = "leaderboard_row_rival";
    engine::DateTime seasonEndTime;
    engine::Ref<engine::Text> seasonCountdownText;
    engine::Ref<engine::Text> rewardHeader;
    engine::Ref<engine::Text> rewardDescription1;
    engine::Ref<engine::Text> rewardDescription2;
    engine::Ref<engine::Text> rewardDescription3;
    int seasonEndDayCount = 20;

    // One entry per name in insertion order: the player first, then each
    // rival by name (a repeated name shares its first entry).
    struct Entry {
        std::string name;
        int score = 0;
    };
    const std::vector<Entry>& AllPlatforms() const { return allPlatforms; }
    // The flag sprite of each rival, by name.
    std::map<std::string, std::string> rivalFlags;

    // Scene-bound.
    void CloseLeaderboardPanel();

    void UpdatePlatformScores();
    void CreateAndUpdateLeaderBoard();
    void UpdateLeaderboardRows();
    // "<d>D <h>h <m>m <s>s" of the time left, each part negative once the
    // season is over.
    std::string SeasonCountdown() const;

    // A score rounded to the nearest integer, halves to the even neighbour,
    // held within the 32-bit range (not a number reads as 0).
    static int RoundScore(float score);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine InvokeRepeatUpdateScores();
    // Entry indices from the highest score down; equal scores keep their order.
    std::vector<std::size_t> Ranking() const;
    void SetScore(const std::string& name, int score);
    std::string FlagFor(const std::string& country) const;
    void Resume();
    void LoadSeason();

    std::vector<Entry> allPlatforms;

    // What runs now; a copy of the component starts with none of it.
    struct RunState {
        bool started = false;
        engine::RoutineHandle updates;
        engine::EventHandle mapOpened;

        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };
    RunState run;
};
