/*
 * Keeps the player's wallet and lifetime totals: loads them from the save, charges pay tiles by
 * standing time and pays bonuses out as animated count-ups. A bonus enters the lifetime totals at
 * once but reaches the wallet step by step, so the list of count-ups records what is still owed.
 * Disabling, pausing and quitting pay that rest immediately, while ScoreWithPendingIncreases only
 * adds it up.
 */
#include "core/Score.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "ads/AdRemoteConfig.h"
#include "core/SaveManager.h"
#include "presentation/PlayerStats.h"

namespace {

constexpr int kUnlimitedMoney = 50000;

int Saturate(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int Add(int a, int b) {
    // Widening before the sum matters: the int maximum plus 1 is computed in 64 bits and then
    // clamped, where an int sum would overflow.
    return Saturate(std::int64_t(a) + b);
}

// Truncates toward zero; NaN charges nothing and huge values stop at the limits.
int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int FloorToInt(double value) {
    return std::isnan(value) ? 0 : TruncateToInt(std::floor(value));
}

}  // namespace

void Score::Awake() {
    lifetimeScore = SaveManager::LoadIfExists(SaveManager::LIFETIME_SCORE, lifetimeScore);
}

void Score::Start() {
    score = SaveManager::LoadIfExists(SaveManager::SCORE, 0);
    lifetimeOfflineBonus =
        SaveManager::LoadIfExists(SaveManager::LIFETIME_OFFLINE, lifetimeOfflineBonus);
    UpdateScore();
    unlimitedMoney = false;
    adButtonDiscount = 2;
}

// The lifetime totals already hold the whole bonus, so the wallet must get its remainder before
// the component stops.
void Score::OnDisable() {
    CompleteCountUps();
}

void Score::OnApplicationPause(bool paused) {
    if (paused) CompleteCountUps();
}

void Score::OnApplicationQuit() {
    CompleteCountUps();
}

int Score::DecreaseByTime(float t, float currentPrice, float delay) {
    elapsedTime += t;
    timer += t;
    if (elapsedTime <= delay) return 0;
    if (timer < 0.06f) return 0;
    // Neither clock restarts after a charge, so each step costs more than the last: 4 at 2 s, 100
    // at 10 s. Below one second the product truncates to 0.
    int amount = TruncateToInt(double(elapsedTime) * double(timer));
    // The caps apply in turn: at 4 s the charge is 16, a price of 12 lowers it to 12, and a wallet
    // of 5 lowers it to 5.
    if (double(currentPrice) - amount < 0) amount = FloorToInt(currentPrice);
    if (std::int64_t(score) - amount < 0) amount = score;
    // A tile never pays the player: no charge below zero.
    if (amount < 0) amount = 0;
    DecreaseScore(amount);
    return amount;
}

void Score::ResetElapsedTime() {
    elapsedTime = 0.0f;
    timer = 0.0f;
}

int Score::DecreaseScore(int amount) {
    // Developer mode returns early, so this spending is not added to the daily total.
    if (unlimitedMoney) {
        score = kUnlimitedMoney;
        return score;
    }
    score = Saturate(std::int64_t(score) - amount);
    UpdateScore();
    PlayerStats* stats = PlayerStats::I();
    stats->dailyMoneySpend = Add(stats->dailyMoneySpend, amount);
    return score;
}

int Score::IncreaseScore(int amount) {
    score = Add(score, amount);
    lifetimeScore = Add(lifetimeScore, amount);
    onScoreIncreases.Invoke(amount);
    UpdateScore();
    return score;
}

int Score::OfflineScoreIncrease(int amount) {
    const int before = score;
    lifetimeOfflineBonus = Add(lifetimeOfflineBonus, amount);
    // Listeners run before the count-up starts, so they still see the old wallet.
    onScoreIncreases.Invoke(amount);
    StartCountUp(amount);
    lifetimeScore = Add(lifetimeScore, amount);
    return before;
}

int Score::ChestBoostScoreIncrease(int amount) {
    const int before = score;
    onScoreIncreases.Invoke(amount);
    StartCountUp(amount);
    lifetimeScore = Add(lifetimeScore, amount);
    return before;
}

void Score::StartCountUp(int amount) {
    // Finished count-ups are dropped here, which keeps the list from growing with every bonus.
    std::erase_if(countUps, [](const CountUp& c) { return !c.tween.IsActive(); });
    // Shared by the setter and the list, so the amount still owed can be read while the tween
    // runs.
    auto progress = std::make_shared<Progress>(Progress{amount, 0});
    // The tween runs over its own 0..amount and adds only each step, so money
    // that changes meanwhile (purchases, pickups) is kept.
    engine::TweenHandle tween =
        engine::Tween::Int([] { return 0; },
                           [this, progress](int value) {
                               // For a bonus of 100, tween values 30 and then 100 add 30 and 70; a
                               // purchase of 50 in between stays deducted.
                               score = Saturate(std::int64_t(score) + value - progress->applied);
                               progress->applied = value;
                           },
                           amount, CountUpSeconds, this)
            .OnUpdate([this] { UpdateScore(); });
    countUps.push_back({tween, progress});
}

void Score::CompleteCountUps() {
    // Completing a tween runs its setter with the end value.
    auto running = std::move(countUps);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the local
    // list is completed.
    countUps.clear();
    for (CountUp& c : running)
        if (c.tween.IsActive()) c.tween.Complete();
    UpdateScore();
}

int Score::ScoreWithPendingIncreases() const {
    std::int64_t total = score;
    // With 530 in the wallet and 30 of 100 applied, this returns 600.
    for (const CountUp& c : countUps)
        if (c.tween.IsActive()) total += std::int64_t(c.progress->amount) - c.progress->applied;
    return Saturate(total);
}

int Score::SetScore(int newAmount) {
    score = newAmount;
    UpdateScore();
    return score;
}

void Score::UpdateScore() {
    if (engine::Text* label = scoreText.Get()) label->text = "$" + std::to_string(score);
}

int Score::AdPrice(int value) const {
    int byDiscount = value;
    // A zero divisor leaves the price undivided, and the smallest int divided by -1 would
    // overflow. Otherwise 500 with divisor 2 gives 250.
    if (adButtonDiscount != 0 &&
        !(adButtonDiscount == -1 && value == std::numeric_limits<int>::min()))
        byDiscount = value / adButtonDiscount;
    return AdRemoteConfig::I()->GetRewardedAdCost(value, byDiscount);
}

std::string Score::MoneyConvert(int num) {
    // Negative amounts also take this branch and are written in full.
    if (num < 1000) return std::to_string(num);
    // Tenths of a thousand, rounded, written with '.' whatever the locale.
    const long long tenths = std::llround(double(num) / 100.0);
    // 1549 rounds to 15 tenths and reads "1.5K"; 1950 rounds up to "2.0K".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "K";
}
