/*
 * Checks which tokens the event utilities pass on to attribution, with the SDK running against a
 * scripted backend. Start brings the SDK up, waits for the expected number of dynamic events and
 * then puts a recording adapter in place of the attribution service, so Sent lists what was passed
 * on after that moment. The tests then trigger ads, revenue, play time or dynamic-event checks and
 * compare the token list, order included. Some of this state lives in preferences and outlasts a
 * restart, which the tests also check.
 */
#include "sdk/events/QuilloEventUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/TarvelonEventsFixture.h"

namespace sdktest {
namespace {

class QuilloEventUtilsTest : public TarvelonEventsFixture {
protected:
    void SetUp() override {
        TarvelonEventsFixture::SetUp();
        // An empty list is the standing answer, so a test that does not care about dynamic events
        // can call Start with its default of zero. A test that wants events must call AnswerEvents
        // before Start, since the fetch belongs to startup.
        AnswerEvents(json::array());
    }

    void AnswerEvents(const json& events) {
        backend.Route(C::EVENT_RETRIEVE,
                      test::ScriptedResponse::Ok(json{{"events", events}}.dump()));
    }

    // Starts (or restarts) the SDK, waits for the dynamic events and listens
    // to what reaches attribution.
    void Start(std::size_t dynamicEvents = 0) {
        StartUntilReady();
        // With zero events expected this can hold before the backend has answered, so the
        // failed-fetch test also waits for its log line.
        ASSERT_TRUE(StepUntil([&] { return Quillo().DynamicEvents().size() == dynamicEvents; }));
        // A new recorder on each Start makes Sent begin empty, so after a restart it shows the
        // second run alone. It goes in after the SDK is ready and does not see tokens sent
        // earlier.
        attribution = std::make_shared<RecordingAttribution>();
        Core().attributionAdapter = attribution;
    }

    static QuilloEventUtils& Quillo() { return QuilloEventUtils::GetInstance(); }

    // What reached the attribution service.
    std::vector<std::string>& Sent() { return attribution->tokens; }

    std::shared_ptr<RecordingAttribution> attribution;
};

// The ad-count milestones read the count before this ad is added: the
// milestone for 10 comes with the 11th ad.
TEST_F(QuilloEventUtilsTest, AdMilestonesComeWithTheAdAfterTheCount) {
    AttributionTokens::FullScreenWatched_10 = "fs10";
    AttributionTokens::FullScreenWatched_25 = "fs25";
    AttributionTokens::RewardedWatched_10 = "rw10";
    Start();
    struct Kind {
        const char* name;
        void (QuilloEventUtils::*watch)();
        std::vector<std::string> expected;
    };
    const std::vector<Kind> kinds = {
        {"interstitial", &QuilloEventUtils::SendInterstitialEvents, {"fs10", "fs25"}},
        {"rewarded", &QuilloEventUtils::SendRewardedEvents, {"rw10"}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Sent().clear();
        // The 10th call still reads a count of 9, so no milestone matches yet; the 11th reads 10
        // and sends the first token.
        for (int ad = 1; ad <= 10; ++ad) (Quillo().*kind.watch)();
        EXPECT_TRUE(Sent().empty()) << "nothing with the 10th";
        (Quillo().*kind.watch)();
        ASSERT_EQ(Sent().size(), 1u);
        // The 26th interstitial reads 25 and adds fs25. The rewarded kind has a token only for 10,
        // so its list stays at one.
        for (int ad = 12; ad <= 30; ++ad) (Quillo().*kind.watch)();
        EXPECT_EQ(Sent(), kind.expected);
    }
    EXPECT_EQ(MetaDataUtils::GetInstance().GetTotalInterstitialCount(), 30);
    EXPECT_EQ(MetaDataUtils::GetInstance().GetSessionRewardedCount(), 30);
}

// A unique dynamic event is Sent() once per install, across runs; a non-unique
// one on every check while its condition holds; "newSession" only on the
// first check of a run.
TEST_F(QuilloEventUtilsTest, UniqueDynamicEventIsSentOnceAcrossRuns) {
    // The last condition is cut off after its operator. The event still counts among the four that
    // Start waits for, but its token must not be sent.
    AnswerEvents(
        {{{"token", "reached_two"}, {"condition", "level >= 2 && ltv < 1"}, {"unique", true}},
         {{"token", "every_check"}, {"condition", "totalRewardedCount >= 0"}, {"unique", false}},
         {{"token", "welcome_back"}, {"condition", "newSession"}, {"unique", false}},
         {{"token", "never"}, {"condition", "level >= 2 &&"}, {"unique", false}}});
    Start(4);
    MetaDataUtils::SetToPrefs<std::int32_t>(MetaDataKeys::CurrentLevel, 2);
    Quillo().CheckDynamicEvents();
    Quillo().CheckDynamicEvents();
    // The first check sends three tokens in list order. The second repeats every_check alone,
    // because reached_two has been used up and newSession no longer holds.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"reached_two", "every_check", "welcome_back",
                                                "every_check"}));
    // This stored token is what stops reached_two from being sent again after the restart below.
    EXPECT_EQ(engine::Preferences::GetString(QuilloEventUtils::SentTokensKey), "reached_two");

    RestartProcess();
    Start(4);
    Quillo().CheckDynamicEvents();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"every_check", "welcome_back"}));
}

TEST_F(QuilloEventUtilsTest, RevenueMilestoneIsTheHighestReachedAndSmallAmountsSkipTheCheck) {
    AttributionTokens::Revenue_1 = "r1";
    AttributionTokens::Revenue_5 = "r5";
    AttributionTokens::Revenue_10 = "r10";
    AnswerEvents({{{"token", "always"}, {"condition", "true"}, {"unique", false}}});
    Start(1);
    Quillo().SendRevenueEvents(0.5f);
    EXPECT_TRUE(Sent().empty()) << "no milestone and no dynamic-event check";
    Quillo().SendRevenueEvents(12.0f);
    // An amount of 12 passes the marks of 1, 5 and 10, yet r10 alone is sent, followed by the
    // dynamic event.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"r10", "always"}));
    Sent().clear();
    LtvManager::GetInstance().UpdateRevenue(6.0f);
    // After r10, an amount of 6 still sends r5: the choice follows the amount at hand, not the
    // highest milestone sent before.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"r5", "always", "always"}))
        << "a milestone checks the dynamic events, and the manager checks again";
}

TEST_F(QuilloEventUtilsTest, PlayTimeMilestonesPassOneAtATime) {
    AttributionTokens::Timespend_30 = "t30";
    AttributionTokens::Timespend_60 = "t60";
    AttributionTokens::Timespend_120 = "t120";
    AttributionTokens::Timespend_210 = "t210";
    Start();
    struct Step {
        std::int64_t minutes;
        std::vector<std::string> sentSoFar;
    };
    // One call moves the stored counter by at most one milestone. The jump to 500 minutes passes
    // 60, 120 and 210 at once, so three calls are needed to send them, and 900 finds none left.
    const std::vector<Step> steps = {{29, {}},
                                     {30, {"t30"}},
                                     {500, {"t30", "t60"}},
                                     {500, {"t30", "t60", "t120"}},
                                     {500, {"t30", "t60", "t120", "t210"}},
                                     {900, {"t30", "t60", "t120", "t210"}}};
    for (const Step& step : steps) {
        Quillo().SendTimeSpendEvents(step.minutes);
        EXPECT_EQ(Sent(), step.sentSoFar) << step.minutes;
    }
    EXPECT_EQ(engine::Preferences::GetInt(QuilloEventUtils::PlayTimeCounterKey), 4);
}

TEST_F(QuilloEventUtilsTest, EmptyAndPlaceholderTokensAreLoggedNotSent) {
    Start();
    engine::LogCapture log;
    Quillo().SendToAttribution("");
    Quillo().SendToAttribution("TEMP_MENDORA_LEVEL_20");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(log.Contains("Token is not filled, no condition is matched"));
    EXPECT_TRUE(
        log.Contains("Token is not injected. Make sure you imported the mendora correctly."));
}

TEST_F(QuilloEventUtilsTest, FailedFetchLeavesNoDynamicEvents) {
    backend.Route(C::EVENT_RETRIEVE, test::ScriptedResponse::Status(500, "nope"));
    // The capture must be open before Start, because the failure is logged while the SDK comes up.
    engine::LogCapture log;
    Start();
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Error parsing JSON: "); }));
    EXPECT_TRUE(Quillo().DynamicEvents().empty());
}

TEST_F(QuilloEventUtilsTest, DisabledDynamicEventsAreReportedOncePerRun) {
    AnswerOpen({{"dynamic_events_enabled", false}});
    Start();
    engine::LogCapture log;
    // An event whose condition is plainly true is put in by hand, so an empty Sent comes from the
    // switch and not from an empty list.
    Quillo().SetDynamicEvents({{"tok", "true", false}});
    Quillo().CheckDynamicEvents();
    Quillo().CheckDynamicEvents();
    EXPECT_EQ(log.Count("Dynamic Events Disabled"), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(backend.RequestsTo(C::EVENT_RETRIEVE).empty()) << "not even fetched";
}

}  // namespace
}  // namespace sdktest
