/*
 * Keeps one score entry per name and ranks the entries to fill the panel's rows and to tell the
 * player and the rivals which row they hold. Start builds the entries and flags, then sets off a
 * routine that refreshes the scores and the panel on every pass, and the map rows while the map is
 * open. Rankings are index lists, so the entries themselves never move and ties stay stable. The
 * season's end is stored in the save file, so the countdown carries over between runs.
 */
#include "presentation/profile/LeaderboardManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "core/RemoteConfigUtils.h"
#include "core/Score.h"
#include "growth/MapTransition.h"
#include "growth/RivalPlatform.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "presentation/profile/LeaderboardIdentityHolder.h"
#include "presentation/profile/LeaderboardRemoteConfig.h"
#include "presentation/profile/ProfileAssets.h"
#include "presentation/profile/ProfileManager.h"
#include "rewards/BoostManager.h"

namespace {

int LifetimeMoney() {
    const Score* wallet = Score::I();
    return wallet ? wallet->lifetimeScore : 0;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

// Turns 2.5 into 2 and 3.5 into 4. The range checks come before the cast because converting an
// out-of-range floating value to int is undefined behaviour.
int LeaderboardManager::RoundScore(float score) {
    // Widened because a double holds the int limits exactly, while a float would round 2147483647
    // up to 2147483648.
    const double value = score;
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int>(std::nearbyint(value));
}

// The remote values must be applied before LoadSeason, which computes a new season's end from
// seasonEndDayCount. The entries and flags must exist before Resume, whose routine ranks and draws
// them.
void LeaderboardManager::Start() {
    if (auto remote = RemoteConfigUtils::GetRemoteJSONValue<LeaderboardRemoteConfig>("Leaderboard")) {
        SetText(rewardHeader, remote->rewardHeader);
        SetText(rewardDescription1, remote->rewardDescription1);
        SetText(rewardDescription2, remote->rewardDescription2);
        SetText(rewardDescription3, remote->rewardDescription3);
        seasonEndDayCount = remote->seasonEndDayCount;
    }
    allPlatforms.clear();
    // Added before the rivals, so the player holds index 0 and comes first among equal scores.
    SetScore(playerName, LifetimeMoney());
    for (const auto& rival : rivalPlatformList)
        if (rival) SetScore(rival->platformSettings.Name(), RoundScore(rival->scoreFloat));
    for (const auto& rival : rivalPlatformList) {
        if (!rival) continue;
        // The flag goes to the rival itself and into the map by name, where the rows look it up.
        rival->flag = FlagFor(rival->platformSettings.Country());
        rivalFlags[rival->platformSettings.Name()] = rival->flag;
    }
    run.started = true;
    Resume();
    LoadSeason();
}

void LeaderboardManager::OnEnable() {
    // The first start resumes from Start, once the entries exist.
    if (run.started) Resume();
}

void LeaderboardManager::OnDisable() {
    StopCoroutine(run.updates);
    MapTransition::onMapOpened.Unsubscribe(run.mapOpened);
}

// Stops the old routine and drops the old subscription first, so calling it again leaves one
// refresh loop and one map handler instead of stacking them.
void LeaderboardManager::Resume() {
    StopCoroutine(run.updates);
    run.updates = StartCoroutine(InvokeRepeatUpdateScores());
    MapTransition::onMapOpened.Unsubscribe(run.mapOpened);
    run.mapOpened = MapTransition::onMapOpened.Subscribe(this, [this] { UpdateLeaderboardRows(); });
}

// A stored end date wins over the day count. If the first run stores now plus 20 days, a later
// remote value of 30 does not move that season's end.
void LeaderboardManager::LoadSeason() {
    engine::SaveFile save;
    if (auto saved = save.TryLoad<engine::DateTime>(SEASON_END_TIME)) {
        seasonEndTime = *saved;
        return;
    }
    seasonEndTime = engine::Clock::Now().AddDays(seasonEndDayCount);
    save.Save(SEASON_END_TIME, seasonEndTime);
}

void LeaderboardManager::Update() {
    if (leaderboardPanel && leaderboardPanel->ActiveInHierarchy())
        SetText(seasonCountdownText, SeasonCountdown());
}

// With 90061 seconds left the text is "1D 1h 1m 1s".
std::string LeaderboardManager::SeasonCountdown() const {
    const engine::TimeSpan left = seasonEndTime - engine::Clock::Now();
    return std::to_string(left.Days()) + "D " + std::to_string(left.Hours()) + "h " +
           std::to_string(left.Minutes()) + "m " + std::to_string(left.Seconds()) + "s";
}

void LeaderboardManager::CloseLeaderboardPanel() {
    if (leaderboardPanel) leaderboardPanel->SetActive(false);
    BoostManager::onOtherUIClose.Invoke();
}

engine::Routine LeaderboardManager::InvokeRepeatUpdateScores() {
    while (true) {
        UpdatePlatformScores();
        // The map rows are refreshed here only while the map is open; the onMapOpened handler
        // covers the moment of opening, so the map need not wait for the next pass.
        if (MapTransition::isMapOn) UpdateLeaderboardRows();
        co_await engine::WaitForSeconds(1.0);
    }
}

void LeaderboardManager::UpdatePlatformScores() {
    SetScore(playerName, LifetimeMoney());
    for (const auto& rival : rivalPlatformList)
        if (rival) SetScore(rival->platformSettings.Name(), RoundScore(rival->scoreFloat));
    CreateAndUpdateLeaderBoard();
}

// Updates an existing entry in place, which keeps its index and therefore its position among ties.
// Only an unseen name adds an entry.
void LeaderboardManager::SetScore(const std::string& name, int score) {
    auto found = std::find_if(allPlatforms.begin(), allPlatforms.end(),
                              [&name](const Entry& e) { return e.name == name; });
    if (found != allPlatforms.end())
        found->score = score;
    else
        allPlatforms.push_back({name, score});
}

// The country must match a sprite name exactly, hyphens and case included; anything else gets the
// fallback flag.
std::string LeaderboardManager::FlagFor(const std::string& country) const {
    const bool known = std::find(flagSprites.begin(), flagSprites.end(), country) != flagSprites.end();
    return known ? country : FlagList::FallbackFlag;
}

// Sorts indices and leaves allPlatforms untouched. Scores of 50, 90 and 50 give the order 1, 0, 2:
// the stable sort keeps entry 0 ahead of entry 2.
std::vector<std::size_t> LeaderboardManager::Ranking() const {
    std::vector<std::size_t> order(allPlatforms.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return allPlatforms[a].score > allPlatforms[b].score;
    });
    return order;
}

void LeaderboardManager::CreateAndUpdateLeaderBoard() {
    const std::vector<std::size_t> order = Ranking();
    for (std::size_t row = 0; row < identityHolders.size(); ++row) {
        LeaderboardIdentityHolder* holder = identityHolders[row].Get();
        if (!holder) continue;
        // More rows than entries: the spare rows stay hidden.
        holder->gameObject->SetActive(row < order.size());
        if (row >= order.size()) continue;
        const Entry& entry = allPlatforms[order[row]];
        // The player's entry is known by the fixed key, not by the name on display, so renaming
        // the player in the profile does not disturb the ranking.
        const bool isPlayer = entry.name == playerName;
        if (isPlayer) {
            holder->SetLeaderboardIdentity(ProfileManager::playerName, entry.score,
                                           ProfileManager::flag);
        } else {
            auto flag = rivalFlags.find(entry.name);
            holder->SetLeaderboardIdentity(entry.name, entry.score,
                                           flag != rivalFlags.end() ? flag->second : "");
        }
        if (holder->background)
            holder->background->sprite = isPlayer ? playerHolderBackground : rivalHolderBackground;
    }
}

// Rows count from 0 at the top and cover the whole ranking, so an entry beyond the last visible
// panel row still gets its number.
void LeaderboardManager::UpdateLeaderboardRows() {
    const std::vector<std::size_t> order = Ranking();
    for (std::size_t row = 0; row < order.size(); ++row) {
        const Entry& entry = allPlatforms[order[row]];
        if (entry.name == playerName) {
            ProfileManager::leaderboardRow = static_cast<int>(row);
            continue;
        }
        for (const auto& rival : rivalPlatformList) {
            if (rival && rival->platformSettings.Name() == entry.name) {
                rival->leaderboardRow = static_cast<int>(row);
                break;
            }
        }
    }
}
