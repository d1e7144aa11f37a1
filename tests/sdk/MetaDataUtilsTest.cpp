/*
 * Checks the counters and offer records that MetaDataUtils keeps in preferences, both within a run
 * and across restarts. Tests move the device clock or call NewProcess, then fetch the instance
 * again to see which values carried over and which began anew.
 */
#include "sdk/events/MetaDataUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/TarvelonEventsFixture.h"

namespace sdktest {
namespace {

namespace K = MetaDataKeys;

class MetaDataUtilsTest : public PrefsFixture {
protected:
    // Sets the device clock to this local wall time.
    static void SetLocal(int year, int month, int day, int hour, int minute) {
        engine::Clock::Set(
            engine::DateTime(year, month, day, hour, minute, 0, engine::DateTimeKind::Local));
    }
};

// Sessions count per local calendar day: the first one after local midnight
// starts the day at 1.
TEST_F(MetaDataUtilsTest, DailySessionCountRestartsAtLocalMidnight) {
    struct Step {
        int day, hour, minute;
        int daily;
        const char* date;
    };
    // The three sessions on the 14th count 1, 2, 3. One minute later it is the 15th and the count
    // is back at 1, and the skipped 16th does not keep the 17th from starting at 1 as well.
    const std::vector<Step> steps = {
        {14, 9, 0, 1, "20300314"}, {14, 18, 30, 2, "20300314"}, {14, 23, 59, 3, "20300314"},
        {15, 0, 0, 1, "20300315"}, {15, 0, 1, 2, "20300315"},   {17, 12, 0, 1, "20300317"},
    };
    int total = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.date);
        SetLocal(2030, 3, step.day, step.hour, step.minute);
        // Starting a run counts a session by itself. Preferences are not cleared between the
        // steps, so each run continues from the counts of the one before.
        MetaDataUtils& counters = MetaDataUtils::CreateForNewRun();
        EXPECT_EQ(counters.GetDailySessionCount(), step.daily);
        EXPECT_EQ(counters.GetLastRecordedDate(), step.date);
        // The total ignores the change of day and rises by one at each step, up to 6.
        EXPECT_EQ(counters.GetTotalSessionCount(), ++total);
    }
    // No new run here: the same instance must notice by itself that the date has changed since the
    // 17th.
    SetLocal(2030, 3, 18, 0, 0);
    MetaDataUtils::GetInstance().IncrementDailySessionCount();  // a new session after a pause
    EXPECT_EQ(MetaDataUtils::GetInstance().GetDailySessionCount(), 1);
}

TEST_F(MetaDataUtilsTest, LastLevelsRecordKeepsTheNewestTen) {
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    for (char letter : std::string("WWFWWWWWWW")) counters.UpdateLastXLevelsFailCount(letter);
    EXPECT_EQ(counters.GetLastXLevelsFailCount(), "WWFWWWWWWW");
    // An eleventh letter pushes out the oldest, the first W, and F joins at the end.
    counters.UpdateLastXLevelsFailCount('F');
    EXPECT_EQ(counters.GetLastXLevelsFailCount(), "WFWWWWWWWF");
}

// A new run clears the session counters and marks the session's starting
// revenue; lifetime counters stay.
TEST_F(MetaDataUtilsTest, NewRunFlushesTheSessionCounters) {
    MetaDataUtils& first = MetaDataUtils::GetInstance();
    first.IncrementByOne(K::SessionInterstitialCount);
    first.IncrementByOne(K::InterstitialCount);
    first.IncrementByOne(K::SessionLevelStartCount);
    // Written after the first run has begun, so the second run takes 1.5 as its starting mark. Its
    // session revenue is then 1.5 - 1.5 = 0, and 2.0 - 1.5 = 0.5 once the total grows.
    engine::Preferences::SetFloat(K::TotalAdLtv, 1.5f);
    engine::Preferences::Save();
    NewProcess();
    MetaDataUtils& second = MetaDataUtils::GetInstance();
    EXPECT_EQ(second.GetSessionInterstitialCount(), 0);
    EXPECT_EQ(second.GetSessionLevelStartCount(), 0);
    EXPECT_EQ(second.GetTotalInterstitialCount(), 1);
    EXPECT_EQ(second.GetTotalSessionCount(), 2);
    EXPECT_FLOAT_EQ(second.GetSessionAdLtv(), 0.0f);
    engine::Preferences::SetFloat(K::TotalAdLtv, 2.0f);
    EXPECT_FLOAT_EQ(second.GetSessionAdLtv(), 0.5f);
}

TEST_F(MetaDataUtilsTest, OfferBookkeepingPersistsAndCapsAtTen) {
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    // Even rounds add "starter" and odd ones "weekend", six each, with timestamps 1000 to 1011.
    // The capped list keeps 1002 to 1011.
    for (int i = 0; i < 12; ++i) {
        Offer offer;
        offer.offer_name = i % 2 == 0 ? "starter" : "weekend";
        offer.timestamp = 1000 + i;
        counters.AddOffer(offer);
        counters.AddFirstOffer(offer, "shop");
    }
    counters.AddPurchasedOffer("starter");
    counters.AddPurchasedOffer("starter");
    EXPECT_EQ(counters.GetOfferList().size(), 10u);
    EXPECT_EQ(counters.GetOfferList().front().timestamp, 1002) << "the oldest two dropped";

    NewProcess();
    MetaDataUtils& next = MetaDataUtils::GetInstance();
    EXPECT_EQ(next.GetOfferList().size(), 10u);
    EXPECT_TRUE(next.GetSessionOfferList().empty()) << "a new session";
    // Counts are not capped with the list: all six "starter" offers count, though only five are
    // still listed.
    EXPECT_EQ(next.GetOfferCounts().at("starter").count, 6);
    // The key joins offer name and place. The first "weekend" offer came in round 1, and later
    // ones do not replace its timestamp, even after it has left the list.
    EXPECT_EQ(next.GetFirstOfferTimestamps().at("weekend_shop").timestamp, 1001);
    // Buying the same offer twice is recorded twice.
    EXPECT_EQ(next.GetPurchasedOffers(), (std::vector<std::string>{"starter", "starter"}));
}

TEST_F(MetaDataUtilsTest, UnreadableOfferListKeepsWhatLoadedBeforeIt) {
    engine::Preferences::SetString(K::PurchasedOffers, R"({"items":["a"]})");
    // Purchases load before this record, so they survive its parse failure, and the offer list
    // reads empty.
    engine::Preferences::SetString(K::LastXOffers, "{broken");
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    EXPECT_EQ(counters.GetPurchasedOffers(), std::vector<std::string>{"a"});
    EXPECT_TRUE(counters.GetOfferList().empty());
}

TEST_F(MetaDataUtilsTest, LongValuesAreKeptAsDecimalText) {
    // 2^53 + 1 is the first whole number a double cannot hold; a detour through one would end in
    // 992.
    MetaDataUtils::SetToPrefs<std::int64_t>("big", 9'007'199'254'740'993);
    EXPECT_EQ(MetaDataUtils::GetFromPrefs<std::string>("big", ""), "9007199254740993");
}

}  // namespace
}  // namespace sdktest
