/*
 * Checks a cache that shares one data request among its callers and serves the stored result until
 * an interval has passed. The request is answered by hand, so a test decides when it succeeds or
 * fails, while stepping the engine moves the time that ages the data. Results and errors land in
 * two lists tagged with the caller's name, and the count of started requests shows whether a call
 * was served from the cache.
 */
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "sdk/TarvelonLog.h"
#include "social/core/GenericCachingSystem.h"

namespace {

using Cache = GenericCachingSystem<std::vector<int>>;

// A data request that the test answers by hand.
struct ManualRequest {
    int started = 0;
    Cache::SuccessCallback succeed;
    Cache::ErrorCallback fail;

    // The returned function holds `this`, so the object must outlive its use by a cache. A second
    // start overwrites both stored callbacks, so `succeed` and `fail` belong to the latest
    // request.
    Cache::DataRequest Function() {
        return [this](Cache::SuccessCallback onSuccess, Cache::ErrorCallback onError) {
            ++started;
            succeed = std::move(onSuccess);
            fail = std::move(onError);
        };
    }
};

class SocialResponseCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TarvelonLog::ResetForTests();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        engine_.emplace();
    }
    // Going back to the system clock keeps a shift made by one test from reaching the next one.
    void TearDown() override {
        engine_.reset();
        engine::Clock::UseSystem();
        TarvelonLog::ResetForTests();
    }

    void StepSeconds(float seconds) { engine_->Step(seconds); }

    // A GetData whose outcome lands in `got` / `errors`, tagged `who`.
    void Get(Cache& cache, const std::string& who) {
        // The name is copied into both callbacks because the cache may keep them queued long after
        // Get has returned.
        cache.GetData([this, who](const std::vector<int>& d) { got.push_back({who, d}); },
                      [this, who](const std::string& e) { errors.push_back(who + ":" + e); });
    }

    ManualRequest request;
    std::vector<std::pair<std::string, std::vector<int>>> got;
    std::vector<std::string> errors;

private:
    std::optional<engine::Engine> engine_;
};

TEST_F(SocialResponseCacheTest, CallersDuringARequestShareItsResultInOrder) {
    Cache cache(request.Function(), 30);
    Get(cache, "a");
    Get(cache, "b");
    EXPECT_EQ(request.started, 1);
    EXPECT_TRUE(cache.IsRequestInProgress());
    request.succeed({1, 2});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, "a");
    EXPECT_EQ(got[1].first, "b");
    EXPECT_EQ(got[1].second, (std::vector<int>{1, 2}));
    EXPECT_FALSE(cache.IsRequestInProgress());
}

// The age limit is inclusive. Two steps of 1.0 give an age of exactly 2, which is still served,
// while 2.01 starts a second request. That one is not answered, so `got` stays at 2 entries.
TEST_F(SocialResponseCacheTest, DataAtExactlyTheIntervalIsFreshAMomentLaterStale) {
    Cache cache(request.Function(), 2);
    Get(cache, "a");
    request.succeed({1});
    StepSeconds(1.0f);
    StepSeconds(1.0f);
    Get(cache, "at_interval");
    EXPECT_EQ(request.started, 1);
    ASSERT_EQ(got.size(), 2u) << "served before GetData returned";
    StepSeconds(0.01f);
    Get(cache, "later");
    EXPECT_EQ(request.started, 2);
    EXPECT_EQ(got.size(), 2u);
}

// With an inclusive limit of 0, data of age 0 is still served, but one frame of 0.016 seconds
// makes it stale.
TEST_F(SocialResponseCacheTest, IntervalZeroServesOnlyTheSameInstant) {
    Cache cache(request.Function(), 0);
    Get(cache, "a");
    request.succeed({1});
    Get(cache, "same_instant");
    EXPECT_EQ(request.started, 1);
    StepSeconds(0.016f);
    Get(cache, "next_frame");
    EXPECT_EQ(request.started, 2);
}

// A failure is reported only to the caller that started the request, and it does not empty the
// queue. So "a" hears twice: first "offline", then the 7 of the request that "c" started.
TEST_F(SocialResponseCacheTest, AnErrorReachesItsStarterAndTheQueueWaitsForTheNextSuccess) {
    Cache cache(request.Function(), 30);
    Get(cache, "a");
    Get(cache, "b");
    request.fail("offline");
    EXPECT_EQ(errors, std::vector<std::string>{"a:offline"});
    EXPECT_TRUE(got.empty());
    Get(cache, "c");
    EXPECT_EQ(request.started, 2);
    request.succeed({7});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, "a");
    EXPECT_EQ(got[1].first, "b");
    EXPECT_EQ(got[2].first, "c");
}

TEST_F(SocialResponseCacheTest, InitialValuesAreFreshForOneInterval) {
    Cache cache(request.Function(), 5, std::vector<int>{9});
    Get(cache, "a");
    EXPECT_EQ(request.started, 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, std::vector<int>{9});
    // The initial values age from construction, so 5.5 seconds is past the interval of 5.
    StepSeconds(5.5f);
    Get(cache, "b");
    EXPECT_EQ(request.started, 1);
}

TEST_F(SocialResponseCacheTest, DeviceClockSetBackDoesNotKeepDataFresh) {
    Cache cache(request.Function(), 2);
    Get(cache, "a");
    request.succeed({1});
    // If age came from the device clock, it would be about -3597 seconds after the next step and
    // the data would look fresh. The 3 seconds stepped on the engine must count instead.
    engine::Clock::Advance(-3600.0);
    StepSeconds(3.0f);
    Get(cache, "b");
    EXPECT_EQ(request.started, 2);
}

// Clearing drops the waiting callers and the progress flag but does not disown the running
// request. Its late answer is still stored, so "b" is served without a second start.
TEST_F(SocialResponseCacheTest, ClearedCacheIsRefilledByTheRunningRequest) {
    Cache cache(request.Function(), 30);
    Get(cache, "a");
    cache.ClearCache();
    EXPECT_FALSE(cache.IsRequestInProgress());
    request.succeed({4});
    EXPECT_TRUE(got.empty()) << "the cleared queue hears nothing";
    Get(cache, "b");
    EXPECT_EQ(request.started, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, std::vector<int>{4});
}

TEST_F(SocialResponseCacheTest, AThrowingCallbackIsLoggedAndTheRestStillRun) {
    engine::LogCapture log;
    Cache cache(request.Function(), 30);
    cache.GetData([](const std::vector<int>&) { throw std::runtime_error("boom"); }, {});
    Get(cache, "b");
    request.succeed({1});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "b");
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_FALSE(cache.IsRequestInProgress());
    // Serving "c" without a new request shows that the data was stored although a callback threw.
    Get(cache, "c");
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(request.started, 1);
}

TEST_F(SocialResponseCacheTest, ACallbackMayAskAgain) {
    Cache cache(request.Function(), 0);
    cache.GetData(
        [&](const std::vector<int>&) {
            // With interval 0, this step makes the data just delivered stale, so the nested Get
            // needs a second request.
            StepSeconds(0.5f);
            Get(cache, "again");
        },
        {});
    request.succeed({1});
    EXPECT_EQ(request.started, 2) << "the flag was clear when the callback ran";
    request.succeed({2});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, std::vector<int>{2});
}

// Each caller gets its error at once; "b" must not be queued behind a request that can never run.
TEST_F(SocialResponseCacheTest, NoRequestFunctionAnswersEveryCallerAndStaysIdle) {
    Cache cache(nullptr, 30);
    Get(cache, "a");
    Get(cache, "b");
    EXPECT_EQ(errors, (std::vector<std::string>{"a:No data request set", "b:No data request set"}));
    EXPECT_FALSE(cache.IsRequestInProgress());
}

TEST_F(SocialResponseCacheTest, AnAnswerAfterTheCacheIsGoneIsIgnored) {
    auto cache = std::make_unique<Cache>(request.Function(), 30);
    Get(*cache, "a");
    cache.reset();
    // The test still holds both callbacks after the cache is destroyed, so they must cope with its
    // absence.
    request.succeed({1});
    request.fail("late");
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
