#include "platform/async/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Time.h"
#include "platform/async/TaskCompletionSource.h"
#include "platform/async/TaskScheduler.h"
#include "platform/async/WhenAll.h"

namespace engine {
namespace {

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::MarkCurrent();
        MainThread::Drain();
        Time::Reset();
    }
    void TearDown() override {
        TaskScheduler::Reset();
        TaskScheduler::SetUnobservedExceptionHandler(nullptr);
        MainThread::Drain();
    }
};

// Sets a flag when the coroutine frame that holds it is freed.
struct FrameProbe {
    bool* freed;
    ~FrameProbe() { *freed = true; }
};

Task<int> AddOne(Task<int> input, std::vector<std::string>* steps) {
    steps->push_back("started");
    int value = co_await input;
    steps->push_back("resumed");
    co_return value + 1;
}

Task<void> Throws(Task<void> input) {
    co_await input;
    throw std::runtime_error("boom");
}

Task<std::string> Describe(Task<int> input) {
    try {
        co_return std::to_string(co_await input);
    } catch (const OperationCanceledException&) {
        co_return "canceled";
    } catch (const std::exception& e) {
        co_return std::string("failed: ") + e.what();
    }
}

TEST_F(TaskTest, StartsEagerlyAndResumesInlineWhenCompletedOnTheMainThread) {
    TaskCompletionSource<int> source;
    std::vector<std::string> steps;
    Task<int> task = AddOne(source.GetTask(), &steps);
    EXPECT_EQ(steps, std::vector<std::string>{"started"});
    EXPECT_EQ(task.Status(), TaskStatus::Pending);

    source.SetResult(41);
    EXPECT_EQ(steps, (std::vector<std::string>{"started", "resumed"}));
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 42);
}

TEST_F(TaskTest, CompletionFromAnotherThreadResumesOnTheMainThreadAtTheDrain) {
    TaskCompletionSource<int> source;
    std::thread::id resumedOn;
    auto task = [](Task<int> input, std::thread::id* where) -> Task<int> {
        int v = co_await input;
        *where = std::this_thread::get_id();
        co_return v;
    }(source.GetTask(), &resumedOn);

    std::thread worker([source] { source.SetResult(7); });
    worker.join();
    EXPECT_FALSE(task.IsCompleted()) << "resumed off the main thread";

    MainThread::Drain();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 7);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, AwaitingACompletedTaskDoesNotSuspend) {
    std::vector<std::string> steps;
    auto task = AddOne(Task<int>::FromResult(1), &steps);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 2);
}

TEST_F(TaskTest, OutcomesReachTheAwaitingCode) {
    struct Case {
        const char* name;
        std::function<void(TaskCompletionSource<int>&)> complete;
        TaskStatus status;
        std::string described;
    };
    const Case cases[] = {
        {"value", [](auto& s) { s.SetResult(3); }, TaskStatus::Succeeded, "3"},
        {"error",
         [](auto& s) { s.SetException(std::make_exception_ptr(std::runtime_error("bad"))); },
         TaskStatus::Faulted, "failed: bad"},
        {"canceled", [](auto& s) { s.SetCanceled(); }, TaskStatus::Canceled, "canceled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<int> source;
        auto described = Describe(source.GetTask());
        c.complete(source);
        EXPECT_EQ(source.GetTask().Status(), c.status);
        ASSERT_TRUE(described.IsCompleted());
        EXPECT_EQ(described.Result(), c.described);
    }
}

TEST_F(TaskTest, AnEscapingExceptionFaultsTheTaskAndResultRethrowsIt) {
    TaskCompletionSource<void> source;
    auto task = Throws(source.GetTask());
    source.SetResult();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(TaskTest, AnEscapingCancellationCancelsTheTaskWithItsToken) {
    CancellationTokenSource cts;
    auto task = [](CancellationToken token) -> Task<void> {
        token.ThrowIfCancellationRequested();
        co_return;
    }(cts.Token());
    EXPECT_TRUE(task.IsCompletedSuccessfully());

    cts.Cancel();
    auto canceled = [](CancellationToken token) -> Task<void> {
        token.ThrowIfCancellationRequested();
        co_return;
    }(cts.Token());
    ASSERT_TRUE(canceled.IsCanceled());
    try {
        canceled.Result();
        FAIL() << "no exception";
    } catch (const OperationCanceledException& e) {
        EXPECT_TRUE(e.Token() == cts.Token());
    }
}

TEST_F(TaskTest, FirstCompletionWinsAndSetOnACompletedSourceThrows) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(3), std::logic_error);
    EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST_F(TaskTest, ResultOfAPendingOrEmptyTaskIsALogicError) {
    TaskCompletionSource<int> source;
    EXPECT_THROW(source.GetTask().Result(), std::logic_error);
    auto awaitEmpty = []() -> Task<void> { co_await Task<void>(); }();
    EXPECT_TRUE(awaitEmpty.IsFaulted());
    EXPECT_THROW(awaitEmpty.Result(), std::logic_error);
}

TEST_F(TaskTest, SeveralAwaitersOfOneTaskAllResumeInOrder) {
    TaskCompletionSource<int> source;
    std::vector<int> order;
    auto waiter = [](Task<int> t, std::vector<int>* order, int id) -> Task<void> {
        co_await t;
        order->push_back(id);
    };
    auto a = waiter(source.GetTask(), &order, 1);
    auto b = waiter(source.GetTask(), &order, 2);
    source.SetResult(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, OnCompletedRunsOnceAndAtOnceWhenAlreadyDone) {
    TaskCompletionSource<void> source;
    int calls = 0;
    source.GetTask().OnCompleted([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    source.SetResult();
    EXPECT_EQ(calls, 1);
    source.GetTask().OnCompleted([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(TaskTest, DroppingTheLastSourceFreesTheWaitingCoroutineWithoutResumingIt) {
    bool freed = false;
    bool resumed = false;
    Task<void> task;
    {
        TaskCompletionSource<int> source;
        task = [](Task<int> input, bool* freed, bool* resumed) -> Task<void> {
            FrameProbe probe{freed};
            co_await input;
            *resumed = true;
        }(source.GetTask(), &freed, &resumed);
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
}

TEST_F(TaskTest, AbandonmentCascadesThroughAChainOfAwaits) {
    bool innerFreed = false;
    bool outerFreed = false;
    {
        TaskCompletionSource<void> source;
        auto inner = [](Task<void> t, bool* freed) -> Task<void> {
            FrameProbe probe{freed};
            co_await t;
        };
        auto outer = [](Task<void> t, bool* freed) -> Task<void> {
            FrameProbe probe{freed};
            co_await t;
        };
        outer(inner(source.GetTask(), &innerFreed), &outerFreed);
    }
    EXPECT_TRUE(innerFreed);
    EXPECT_TRUE(outerFreed);
}

TEST_F(TaskTest, AnUnobservedFailureIsReportedWhenTheTaskIsFreed) {
    std::vector<std::string> reported;
    TaskScheduler::SetUnobservedExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported.push_back(ex.what());
        }
    });
    {
        TaskCompletionSource<void> source;
        Throws(source.GetTask());  // fire and forget
        source.SetResult();
    }
    EXPECT_EQ(reported, std::vector<std::string>{"boom"});

    {
        TaskCompletionSource<void> source;
        auto observed = Throws(source.GetTask());
        source.SetResult();
        EXPECT_NE(observed.Exception(), nullptr);
    }
    {
        TaskCompletionSource<void> source;
        source.SetCanceled();
    }
    EXPECT_EQ(reported.size(), 1u) << "observed failures and cancellations are not reported";
}

TEST_F(TaskTest, WithCancellationCancelsTheWaitButNotTheTask) {
    TaskCompletionSource<int> source;
    CancellationTokenSource cts;
    auto wrapped = source.GetTask().WithCancellation(cts.Token());
    auto described = Describe(wrapped);
    cts.Cancel();
    EXPECT_TRUE(wrapped.IsCanceled());
    EXPECT_EQ(described.Result(), "canceled");
    EXPECT_TRUE(source.TrySetResult(5)) << "the inner task is still open";

    TaskCompletionSource<int> second;
    CancellationTokenSource unused;
    auto passes = second.GetTask().WithCancellation(unused.Token());
    second.SetResult(9);
    EXPECT_EQ(passes.Result(), 9);
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndKeepsListOrder) {
    TaskCompletionSource<int> a, b;
    auto all = WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
    b.SetResult(2);
    EXPECT_FALSE(all.IsCompleted());
    a.SetResult(1);
    ASSERT_TRUE(all.IsCompleted());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));

    TaskCompletionSource<void> c, d;
    auto failing = WhenAll(std::vector<Task<void>>{c.GetTask(), d.GetTask()});
    c.SetException(std::make_exception_ptr(std::runtime_error("first")));
    EXPECT_FALSE(failing.IsCompleted()) << "waits for the rest after a failure";
    d.SetResult();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST_F(TaskTest, WhenAnyGivesTheIndexOfTheFirstToComplete) {
    TaskCompletionSource<int> a, b;
    auto any = WhenAny(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
    EXPECT_FALSE(any.IsCompleted());
    b.SetResult(0);
    a.SetResult(0);
    EXPECT_EQ(any.Result(), 1u);
    EXPECT_THROW(WhenAny(std::vector<Task<int>>{}).Result(), std::invalid_argument);
}

}  // namespace
}  // namespace engine
