/*
 * Tests the store review request: the thread its answer arrives on, the refusal of a second
 * request while one runs, and the log line left by a failure. A request first asks the manager for
 * review info, then launches the flow with it, and finally hands a bool to the caller on the main
 * thread. Scripted tasks decide success and error text, and the scripted manager completes them on
 * worker threads. The bool is delivered during an engine step, so a test makes its request, steps
 * one frame and then reads `results`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/adapters/TarvelonStoreReview.h"
#include "sdk/adapters/vendors/VendorSdks.h"

namespace sdktest {
namespace {

struct ScriptedTask : IReviewTask {
    bool successful = true;
    std::optional<std::string> error;
    // Makes reading the error throw, a different case from having no message; the failure table
    // expects "unknown" for both.
    bool errorUnreadable = false;
    bool IsSuccessful() const override { return successful; }
    // Hands out an info even when `successful` is false, so a failure shows in IsSuccessful and
    // not in a missing result.
    std::shared_ptr<ReviewInfo> GetResult() const override {
        return std::make_shared<ReviewInfo>(ReviewInfo{"info"});
    }
    std::optional<std::string> GetExceptionMessage() const override {
        if (errorUnreadable) throw std::runtime_error("unreadable");
        return error;
    }
};

// Completes each task on a thread of its own, at once or when the test says.
class ScriptedReviewManager : public IReviewManager {
public:
    ScriptedTask infoTask, launchTask;
    // Leaves the info request open until ReleaseInfo, so a test can act while a request is
    // running.
    bool holdInfo = false;
    ReviewTaskListener heldInfo;
    int launches = 0;

    void RequestReviewFlow(ReviewTaskListener onComplete) override {
        if (holdInfo) {
            heldInfo = std::move(onComplete);
            return;
        }
        CompleteOnWorker(onComplete, infoTask);
    }
    void LaunchReviewFlow(const ReviewInfo&, ReviewTaskListener onComplete) override {
        ++launches;
        CompleteOnWorker(onComplete, launchTask);
    }
    void ReleaseInfo() {
        // Moved to a local first, so a request made from inside the listener could fill heldInfo
        // again without touching the one being run. Call this only after a request was held, as an
        // empty listener is not checked for.
        ReviewTaskListener listener = std::move(heldInfo);
        CompleteOnWorker(listener, infoTask);
    }
    static void CompleteOnWorker(const ReviewTaskListener& listener, const IReviewTask& task) {
        // The join lets the listener finish before this returns. That makes capturing by reference
        // valid and leaves no race between the worker and the test's next step.
        std::thread worker([&] { listener(task); });
        worker.join();
    }
};

class ScriptedStorePlatform : public IStoreReviewPlatform {
public:
    std::shared_ptr<ScriptedReviewManager> manager = std::make_shared<ScriptedReviewManager>();
    // Hands out the same manager on each call, so a test can script it before the request and read
    // `launches` afterwards.
    std::shared_ptr<IReviewManager> CreateReviewManager() override { return manager; }
};

class TarvelonStoreReviewTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        VendorSdks::SetStoreReview(store);
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    }

    // Runs a request; its results as they reach the main thread.
    void Request() {
        // The two vectors grow together, so equal indexes describe the same answer. The callback
        // writes to the fixture, so a test has to step the engine before it ends.
        TarvelonStoreReview::RequestReview([this](bool shown) {
            onMainThread.push_back(engine::MainThread::IsCurrent());
            results.push_back(shown);
        });
    }

    std::shared_ptr<ScriptedStorePlatform> store = std::make_shared<ScriptedStorePlatform>();
    std::vector<bool> results;
    std::vector<bool> onMainThread;
    // Built with the fixture, so it is already capturing when SetUp runs.
    engine::LogCapture log;
};

TEST_F(TarvelonStoreReviewTest, CompletionOnAWorkerThreadReachesTheMainThread) {
    Request();
    // The info worker has been joined by now, so an empty list means the answer is queued for the
    // main thread and not merely late.
    EXPECT_TRUE(results.empty()) << "handed over, never called from the worker";
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(onMainThread, std::vector<bool>{true});
    EXPECT_EQ(store->manager->launches, 1);
    EXPECT_FALSE(TarvelonStoreReview::IsRequestRunning());
    EXPECT_TRUE(log.Contains("<RATE-US> Google Play review flow completed"));
}

TEST_F(TarvelonStoreReviewTest, SecondRequestInTheSameFrameIsRefused) {
    // Without the hold the first request could complete at once, and there would be nothing for
    // the second to collide with.
    store->manager->holdInfo = true;
    Request();
    Request();
    EXPECT_TRUE(log.Contains("Review request ignored, another request is already running"));
    Engine().Step(1.0f / 60.0f);
    // The single false belongs to the second request, which is answered while the first is still
    // open. Answers therefore come in order of completion, not of asking.
    EXPECT_EQ(results, std::vector<bool>{false});
    store->manager->ReleaseInfo();
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(results, (std::vector<bool>{false, true})) << "the first ends normally";
}

TEST_F(TarvelonStoreReviewTest, FailuresEndInFalseWithOneLine) {
    struct Case {
        const char* name;
        bool infoOk;
        std::optional<std::string> infoError;
        bool launchOk;
        bool launchErrorUnreadable;
        const char* line;
    };
    // "unknown" stands in for the error text both when there is none and when reading it throws;
    // "quota" shows that a readable text is passed through.
    const std::vector<Case> cases = {
        {"info fails without exception", false, std::nullopt, true, false,
         "Google Play review info request failed: unknown"},
        {"info fails", false, "quota", true, false,
         "Google Play review info request failed: quota"},
        {"launch fails, error unreadable", true, std::nullopt, false, true,
         "Google Play review flow launch failed: unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        log.Clear();
        // These four fields are written for each case, since the tasks live on between cases and
        // "quota" would otherwise leak into the last one.
        store->manager->infoTask.successful = c.infoOk;
        store->manager->infoTask.error = c.infoError;
        store->manager->launchTask.successful = c.launchOk;
        store->manager->launchTask.errorUnreadable = c.launchErrorUnreadable;
        Request();
        Engine().Step(1.0f / 60.0f);
        EXPECT_EQ(results, std::vector<bool>{false});
        // Exactly one tagged line per failed request; the log is cleared at the top of the loop so
        // that earlier cases do not count.
        EXPECT_EQ(log.Count("<RATE-US>"), 1);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(TarvelonStoreReviewTest, WithoutAStoreOrACallback) {
    // A null callback does not cut the request short: the flow is still launched once.
    TarvelonStoreReview::RequestReview(nullptr);
    Engine().Step(1.0f / 60.0f);
    EXPECT_FALSE(TarvelonStoreReview::IsRequestRunning()) << "null onResult: the flag still clears";
    EXPECT_EQ(store->manager->launches, 1);

    // With no store behind it the request still answers false after a step, so a caller waiting
    // for the result is not left hanging.
    VendorSdks::SetStoreReview(std::make_shared<NoStoreReviewPlatform>());
    Request();
    Engine().Step(1.0f / 60.0f);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains("Google Play review request failed: no current activity"));
}

// The facade's rating events follow the store's answer.
TEST_F(TarvelonStoreReviewTest, RateUsEventsComeFromTheResult) {
    LoadFirstScene();
    Tarvelon::RequestRateUs(4, "level_completed");
    // The call itself is reported at once, while the outcome event has to wait for the frame that
    // delivers the store's answer.
    EXPECT_EQ(ReportsOf("RateUs_ShowCalled").size(), 1u);
    EXPECT_TRUE(ReportsOf("RateUs_Shown").empty());
    Engine().Step(1.0f / 60.0f);
    ASSERT_EQ(ReportsOf("RateUs_Shown").size(), 1u);
    EXPECT_EQ(ReportsOf("RateUs_Shown")[0].level, 4);
    // Swapping the platform turns the next answer into false, which yields RateUs_NotShown. Its
    // first string parameter is "on_demand" for a popup opened through ShowRateUsPopup.
    VendorSdks::SetStoreReview(std::make_shared<NoStoreReviewPlatform>());
    Tarvelon::ShowRateUsPopup();
    Engine().Step(1.0f / 60.0f);
    ASSERT_EQ(ReportsOf("RateUs_NotShown").size(), 1u);
    EXPECT_EQ(ReportsOf("RateUs_NotShown")[0].parameters->stringVals[0].second, "on_demand");
}

}  // namespace
}  // namespace sdktest
