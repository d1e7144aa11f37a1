#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PersistentSingleton.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

// The player's money: the spendable `score`, the lifetime earnings and the
// lifetime offline bonus. Money is a signed 32-bit integer; every addition
// saturates at its limits instead of wrapping.
class Score : public PersistentSingleton<Score> {
public:
    static constexpr std::string_view TypeName = "Score";

    // Events of the wallet. Process-wide: tests Clear() them.
    static inline engine::Event<int> onScoreIncreases;
    // Declared for its listeners; the wallet itself never raises it.
    static inline engine::Event<int> onScoreDecreases;
    // Raised by pay tiles when spending starts and when it stops.
    static inline engine::Event<> onSpendingMoneyStay;
    static inline engine::Event<> onSpendingMoneyExit;

    // Scene values.
    engine::Ref<engine::Text> scoreText;
    float priceDecreaseSpeed = 0.0f;  // read by nothing

    int score = 0;
    int lifetimeScore = 0;
    int lifetimeOfflineBonus = 0;
    // Seconds on the current pay tile; the two advance and reset together.
    float elapsedTime = 0.0f;
    float timer = 0.0f;
    // Developer mode: spending leaves 50000.
    bool unlimitedMoney = false;
    // Divisor of the default ad price.
    int adButtonDiscount = 2;

    // Seconds a count-up (offline bonus, chest) takes to reach its amount.
    static constexpr float CountUpSeconds = 1.0f;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Charges a pay tile's physics step: nothing up to `delay` seconds on the
    // tile, then the standing time squared, never more than the price still
    // owed nor than the wallet holds. Returns what was charged.
    int DecreaseByTime(float t, float currentPrice, float delay);
    void ResetElapsedTime();
    // Takes `amount` without checking it is affordable (callers ask CanPay).
    int DecreaseScore(int amount);
    int IncreaseScore(int amount);
    // Count `amount` into `score` over one second while the lifetime totals
    // take it at once; money that changes meanwhile is kept. Return `score`
    // as it was before.
    int OfflineScoreIncrease(int amount);
    int ChestBoostScoreIncrease(int amount);
    bool CanPay(int amount) const { return score >= amount; }
    int SetScore(int newAmount);
    void UpdateScore();
    // The price of a rewarded-ad purchase whose money price is `value`.
    int AdPrice(int value) const;
    // "999", "1.5K".
    static std::string MoneyConvert(int num);

    // Puts the rest of every running count-up into `score` at once.
    void CompleteCountUps();
    // `score` plus what running count-ups still owe: what a save must hold.
    int ScoreWithPendingIncreases() const;

private:
    // What one count-up has put into `score` so far.
    struct Progress {
        int amount = 0;
        int applied = 0;
    };
    struct CountUp {
        engine::TweenHandle tween;
        std::shared_ptr<Progress> progress;
    };
    void StartCountUp(int amount);

    std::vector<CountUp> countUps;
};
