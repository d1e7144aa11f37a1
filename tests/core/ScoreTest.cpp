/*
 * Checks the money kept by the Score singleton: time-based draining, adding and taking, animated
 * count-ups, ad prices and the short text form. Most tests get a wallet from StartedWallet, write
 * its public fields directly, make one call and compare the result with the balance and, where it
 * matters, with lifetime totals, daily spend or the increase event. The order matters at start-up,
 * since the lifetime total is read when the wallet is created and the balance only when it starts.
 * Tables of named cases hold the limits, such as int overflow and negative amounts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "CoreFixture.h"
#include "core/Score.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "sdk/RemoteConfig.h"

namespace {

using core_test::CoreTest;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class ScoreTest : public CoreTest {
protected:
    // A wallet that has started, with no save file behind it.
    Score* StartedWallet() {
        // The wallet is created here but started by the step. Tests set score only after this
        // returns, because starting is when the saved balance is read.
        Score* wallet = Score::I();
        engine->Step(1 / 60.f);
        return wallet;
    }
};

// ---- Draining on a pay tile ----

struct DrainCase {
    const char* name;
    // The drain grows with this time plus t, so a row can stand for a long wait without stepping
    // through it.
    float standing;  // seconds already on the tile
    float t;
    float delay;
    float price;
    int wallet;
    int charged;
};

void PrintTo(const DrainCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreDrainTest : public ScoreTest, public ::testing::WithParamInterface<DrainCase> {};

// Past the delay, the charge is the square of the total seconds, cut to a whole number and then
// limited by price and wallet. With 7.0 s standing and a step of 0.1 s, 7.1 squared is 50.41, so
// 50 is due; a price of 37 lowers that to 37 and a wallet of 10 lowers it to 10.
TEST_P(ScoreDrainTest, ChargesTheStandingTimeSquaredWithinPriceAndWallet) {
    const DrainCase& c = GetParam();
    Score* wallet = StartedWallet();
    wallet->score = c.wallet;
    // Both counters are preset together, as if the player had already stood there for that long.
    wallet->elapsedTime = wallet->timer = c.standing;
    // Comparing with the earlier figure makes the check independent of what was already spent that
    // day.
    const int spentBefore = PlayerStats::I()->dailyMoneySpend;

    EXPECT_EQ(wallet->DecreaseByTime(c.t, c.price, c.delay), c.charged);
    EXPECT_EQ(wallet->score, c.wallet - c.charged);
    EXPECT_EQ(PlayerStats::I()->dailyMoneySpend, spentBefore + c.charged);
}

// A total equal to the delay still charges nothing. Negative prices and wallets must give 0, since
// a negative charge would add money. The 1e6 s rows make a square near 1e12, far above the largest
// int, so the limit has to apply before the value becomes an int.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScoreDrainTest,
    ::testing::Values(
        DrainCase{"BeforeTheDelay", 0.0f, 0.25f, 0.5f, 100, 100, 0},
        DrainCase{"AtExactlyTheDelay", 0.25f, 0.25f, 0.5f, 100, 100, 0},
        DrainCase{"OneSecondInChargesOne", 0.5f, 0.5f, 0.5f, 100, 100, 1},
        DrainCase{"ThreeSecondsInChargesNine", 2.9f, 0.1f, 0.5f, 100, 100, 9},
        DrainCase{"StepOfFiftyOnAPriceOf37", 7.0f, 0.1f, 0.5f, 37, 100, 37},
        DrainCase{"AFractionalPriceRoundsDown", 7.0f, 0.1f, 0.5f, 37.9f, 100, 37},
        DrainCase{"StepOfFiftyOnAWalletOf10", 7.0f, 0.1f, 0.5f, 100, 10, 10},
        DrainCase{"AnEmptyWalletPaysNothing", 7.0f, 0.1f, 0.15f, 100, 0, 0},
        DrainCase{"ANegativeWalletIsNotPaidOut", 7.0f, 0.1f, 0.15f, 100, -5, 0},
        DrainCase{"ANegativePriceIsNotPaidOut", 7.0f, 0.1f, 0.15f, -3, 100, 0},
        DrainCase{"AHugeStandingTimeStopsAtThePrice", 1e6f, 0.02f, 0.15f, 1000, 5000, 1000},
        DrainCase{"AHugeStepStopsAtTheWallet", 1e6f, 0.02f, 0.15f, 1e12f, kMax, kMax}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreTest, LeavingTheTileRestartsTheAcceleration) {
    Score* wallet = StartedWallet();
    wallet->score = 1000;
    // These steps add up to 3 s and take at most 454 in total, so the wallet of 1000 cannot be
    // what limits the next charge. That call reaches 3.02 s, whose square is 9.12, hence the 9
    // expected below.
    for (int i = 0; i < 150; ++i) wallet->DecreaseByTime(0.02f, 1000, 0.5f);  // 3 s
    const int fast = wallet->DecreaseByTime(0.02f, 1000, 0.5f);
    wallet->ResetElapsedTime();
    EXPECT_EQ(wallet->elapsedTime, 0.0f);
    EXPECT_EQ(wallet->timer, 0.0f);
    EXPECT_EQ(fast, 9);
    // After the reset only 0.02 s has passed, which is below the 0.5 s delay, so nothing is taken.
    EXPECT_EQ(wallet->DecreaseByTime(0.02f, 1000, 0.5f), 0);
}

// ---- Adding and taking ----

struct ArithmeticCase {
    const char* name;
    int start;
    // True calls IncreaseScore, false calls DecreaseScore.
    bool increase;
    int amount;
    int expected;
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreArithmeticTest : public ScoreTest,
                            public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(ScoreArithmeticTest, MoneySaturatesInsteadOfWrapping) {
    const ArithmeticCase& c = GetParam();
    Score* wallet = StartedWallet();
    wallet->score = c.start;
    // The lifetime total starts equal to the balance, so one expected number serves for both after
    // an increase.
    wallet->lifetimeScore = c.start;
    std::optional<int> raised;
    // The optional stays empty if the event never fires, which the decrease rows require.
    auto handle = Score::onScoreIncreases.Subscribe([&](int amount) { raised = amount; });

    const int result =
        c.increase ? wallet->IncreaseScore(c.amount) : wallet->DecreaseScore(c.amount);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(wallet->score, c.expected);
    if (c.increase) {
        EXPECT_EQ(wallet->lifetimeScore, c.expected);
        // The event carries the amount asked for, even when the balance saturates: at kMax - 1,
        // adding 5 raises the money by 1 but still reports 5.
        EXPECT_EQ(raised, c.amount);
    } else {
        EXPECT_EQ(wallet->lifetimeScore, c.start);
        EXPECT_FALSE(raised);
    }
    // The event is static and outlives this test, while the handler refers to a local variable, so
    // it must be removed before returning.
    Score::onScoreIncreases.Unsubscribe(handle);
}

// Taking 25 from 10 gives -15, so a caller that needs the money to be there has to check first.
// Only the int limits stop the result.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ScoreArithmeticTest,
    ::testing::Values(ArithmeticCase{"Increase", 100, true, 25, 125},
                      ArithmeticCase{"IncreasePastTheTop", kMax - 1, true, 5, kMax},
                      ArithmeticCase{"Decrease", 100, false, 25, 75},
                      ArithmeticCase{"DecreaseIsNotCheckedForAffordability", 10, false, 25, -15},
                      ArithmeticCase{"DecreasePastTheBottom", kMin + 1, false, 5, kMin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreTest, UnlimitedMoneyLeaves50000AndCountsNothing) {
    Score* wallet = StartedWallet();
    wallet->unlimitedMoney = true;
    wallet->score = 7;
    // The amount is ignored in this mode: the balance becomes 50000 whether it was higher or
    // lower, here up from 7.
    EXPECT_EQ(wallet->DecreaseScore(123456), 50000);
    EXPECT_EQ(wallet->score, 50000);
    EXPECT_EQ(PlayerStats::I()->dailyMoneySpend, 0);
}

TEST_F(ScoreTest, TheLabelShowsDollarsFromTheSavedAmountOnStart) {
    // The save must be written before Score::I() is first called, because creation already reads
    // from it.
    WriteRaw(SavePath(), R"({"score": 42, "lifetimeScore": 900, "lifetimeOfflineBonus": 3})");
    auto* label = engine::GameObject::Create("label")->AddComponent<engine::Text>();
    Score* wallet = Score::I();
    // The label is attached between creation and start, so the first text it shows comes from the
    // start step.
    wallet->scoreText = label;
    EXPECT_EQ(wallet->lifetimeScore, 900);  // read when created
    engine->Step(1 / 60.f);
    EXPECT_EQ(wallet->score, 42);  // read when started
    EXPECT_EQ(wallet->lifetimeOfflineBonus, 3);
    EXPECT_EQ(label->text, "$42");
    wallet->IncreaseScore(8);
    EXPECT_EQ(label->text, "$50");
}

// ---- Count-ups ----

struct CountUpCase {
    const char* name;
    bool offline;
};

void PrintTo(const CountUpCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreCountUpTest : public ScoreTest, public ::testing::WithParamInterface<CountUpCase> {
protected:
    int Begin(Score* wallet, int amount) {
        // Both kinds of count-up go through the same tests, and the parameter picks the method.
        return GetParam().offline ? wallet->OfflineScoreIncrease(amount)
                                  : wallet->ChestBoostScoreIncrease(amount);
    }
};

TEST_P(ScoreCountUpTest, KeepsMoneyThatChangesDuringIt) {
    Score* wallet = StartedWallet();
    wallet->score = 100;
    int raised = 0;
    auto handle = Score::onScoreIncreases.Subscribe([&](int amount) { raised += amount; });

    // The call returns the balance before the count-up. The event and the lifetime total take the
    // full 500 at once; only the balance climbs over time.
    EXPECT_EQ(Begin(wallet, 500), 100);
    EXPECT_EQ(raised, 500);
    EXPECT_EQ(wallet->lifetimeScore, 500);
    EXPECT_EQ(wallet->lifetimeOfflineBonus, GetParam().offline ? 500 : 0);

    Step(0.5f);
    EXPECT_GT(wallet->score, 100);
    EXPECT_LT(wallet->score, 600);
    wallet->DecreaseScore(50);  // a purchase
    wallet->IncreaseScore(20);  // a pickup
    Step(0.55f);
    // The count-up must add its share to the current balance instead of writing a fixed target:
    // 100 + 500 - 50 + 20 is 570, where a target would give 600 and lose both changes. By now 1.05
    // s have passed, and the next second must add nothing.
    EXPECT_EQ(wallet->score, 570);
    Step(1.0f);
    EXPECT_EQ(wallet->score, 570);
    Score::onScoreIncreases.Unsubscribe(handle);
}

TEST_P(ScoreCountUpTest, APauseOrQuitCompletesIt) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "pause");
        Score* wallet = StartedWallet();
        // The balance is set again on each pass, so the second one does not depend on money left
        // by the first.
        wallet->score = 100;
        Begin(wallet, 500);
        Step(0.2f);
        if (quit)
            engine->Quit();
        else
            engine->SetApplicationPause(true);
        // The rest of the 500 is paid at once, although only 0.2 s of the count-up has run.
        EXPECT_EQ(wallet->score, 600);
        Step(1.0f);
        EXPECT_EQ(wallet->score, 600);
        Restart();
    }
}

TEST_P(ScoreCountUpTest, SaturatesAtTheTop) {
    Score* wallet = StartedWallet();
    wallet->score = kMax - 100;
    // Two count-ups overlap here, so 1000 is pending with room for only 100. The pending total
    // must be limited as well as the final balance.
    Begin(wallet, 500);
    Begin(wallet, 500);
    EXPECT_EQ(wallet->ScoreWithPendingIncreases(), kMax);
    Step(1.1f);
    EXPECT_EQ(wallet->score, kMax);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScoreCountUpTest,
                         ::testing::Values(CountUpCase{"Offline", true},
                                           CountUpCase{"Chest", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Prices ----

struct AdPriceCase {
    const char* name;
    std::optional<std::string> adConfig;
    // The divisor for the fallback price: 300 with 2 gives 150, and 0 leaves the price at 300
    // instead of dividing by zero.
    int discount;
    int value;
    int expected;
};

void PrintTo(const AdPriceCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreAdPriceTest : public ScoreTest, public ::testing::WithParamInterface<AdPriceCase> {};

// Values from 500 to 999 fall in both ranges, which lets the table check that list order decides.
constexpr const char* kOverlappingCosts =
    R"({"value": {"rewardedAdCosts": [{"min": 0, "max": 1000, "cost": 30},
                                      {"min": 500, "max": 5000, "cost": 45}]}})";

TEST_P(ScoreAdPriceTest, RemoteCostsOrTheDiscountedPrice) {
    const AdPriceCase& c = GetParam();
    if (c.adConfig) RemoteConfig::GetInstance().SetValue("AdConfig", *c.adConfig);
    Score* wallet = StartedWallet();
    wallet->adButtonDiscount = c.discount;
    EXPECT_EQ(wallet->AdPrice(c.value), c.expected);
}

// A value of 700 fits both ranges and costs 30 from the first. At 1000 the first range has ended,
// so the second gives 45, and 5000 lies outside both and is halved to 2500. Text that is not valid
// JSON counts as no remote costs.
INSTANTIATE_TEST_SUITE_P(
    Prices, ScoreAdPriceTest,
    ::testing::Values(AdPriceCase{"NoRemoteCostsHalves", std::nullopt, 2, 300, 150},
                      AdPriceCase{"NoDiscountKeepsThePrice", std::nullopt, 0, 300, 300},
                      AdPriceCase{"TheFirstMatchingRangeWins", kOverlappingCosts, 2, 700, 30},
                      AdPriceCase{"TheMaxIsOutsideTheRange", kOverlappingCosts, 2, 1000, 45},
                      AdPriceCase{"NoMatchingRangeHalves", kOverlappingCosts, 2, 5000, 2500},
                      AdPriceCase{"ADamagedDocumentHalves", "{\"value\": [1,", 2, 300, 150}),
    [](const auto& info) { return std::string(info.param.name); });

// The short form starts at 1000 and has no larger unit, so the biggest int still ends in K. The
// negative row stays in plain digits.
TEST(ScoreMoneyConvertTest, ThousandsWithOneDecimal) {
    const struct {
        int num;
        const char* text;
    } cases[] = {{0, "0"},       {999, "999"},   {-4000, "-4000"}, {1000, "1.0K"},
                 {1500, "1.5K"}, {1549, "1.5K"}, {12345, "12.3K"}, {kMax, "2147483.6K"}};
    for (const auto& c : cases) EXPECT_EQ(Score::MoneyConvert(c.num), c.text) << c.num;
}

}  // namespace
