/*
 * Fixes the rules that callers of the event and exception types may rely on: what a raise does
 * when handlers change the list, subscribing from another thread meanwhile, and how a cause is
 * carried along.
 */
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "social/core/SocialEvent.h"
#include "social/core/SocialExceptions.h"

namespace {

TEST(SocialCoreEventTest, ARaiseRunsTheHandlersSubscribedWhenItBegan) {
    SocialEvent<int> event;
    std::vector<std::string> calls;
    engine::EventHandle second;
    // The first handler changes the list during the raise. "second" still runs although it was
    // just removed, and "late" has to wait for the next raise.
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);
        event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    // Unsubscribe also empties the caller's handle, so the second raise passes an empty one.
    EXPECT_FALSE(second);
    calls.clear();
    event.Invoke(2);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "first 2");
    EXPECT_EQ(calls[1], "late");
}

TEST(SocialCoreEventTest, SubscribingFromAnotherThreadWhileRaising) {
    SocialEvent<> event;
    std::atomic<int> calls{0};
    std::thread subscriber([&] {
        for (int i = 0; i < 200; ++i) event.Subscribe([&] { ++calls; });
    });
    for (int i = 0; i < 200; ++i) event.Invoke();
    subscriber.join();
    EXPECT_EQ(event.ListenerCount(), 200u);
    // How many calls happened during the race depends on timing, so the counter restarts before
    // the exact check.
    calls = 0;
    event.Invoke();
    EXPECT_EQ(calls.load(), 200);
}

TEST(SocialCoreEventTest, ExceptionsKeepTheirCause) {
    const auto cause = std::make_exception_ptr(std::runtime_error("socket closed"));
    const ConnectionException error("Could not connect", cause);
    EXPECT_STREQ(error.what(), "Could not connect");
    try {
        std::rethrow_exception(error.InnerException());
    } catch (const std::runtime_error& inner) {
        EXPECT_STREQ(inner.what(), "socket closed");
    }
    const TeamOperationException team("Team is full", 4002, 400, R"({"error_code":4002})");
    EXPECT_EQ(team.ErrorCode, 4002);
    EXPECT_EQ(team.HttpStatus, 400);
    const TarvelonSocialException& base = team;
    // Without a cause the exception pointer is null.
    EXPECT_FALSE(base.InnerException());
}

}  // namespace
