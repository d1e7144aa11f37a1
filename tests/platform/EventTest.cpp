#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Event.h"

namespace {

TEST(EventTest, UnsubscribingDuringDispatchIsSafe) {
    engine::Event<int> event;
    std::vector<int> calls;
    engine::EventHandle a, b, c;
    a = event.Subscribe([&](int v) {
        calls.push_back(v * 10 + 1);
        event.Unsubscribe(b);  // b must not run in this dispatch
        event.Unsubscribe(a);  // nor a again
    });
    b = event.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    c = event.Subscribe([&](int v) {
        calls.push_back(v * 10 + 3);
        event.Subscribe([&](int w) { calls.push_back(w * 10 + 4); });  // from the next raise
    });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{11, 13}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{23, 24}));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST(EventTest, ListenersOfDestroyedOwnersAreDropped) {
    engine::Engine engine;
    engine::Event<> event;
    int calls = 0;
    auto* owner = engine::GameObject::Create("owner");
    event.Subscribe(owner, [&] { ++calls; });
    event.Invoke();
    engine::Destroy(owner);
    engine.Step(0.01f);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.ListenerCount(), 0u);
}

}  // namespace
