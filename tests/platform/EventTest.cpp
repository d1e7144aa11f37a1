#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Event.h"
#include "platform/ui/Button.h"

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

// A handler that frees the event it is called from: the raise stops there and
// touches nothing of the freed event (the sanitized build catches a stray read).
TEST(EventTest, AHandlerMayDestroyTheEventItIsCalledFrom) {
    auto event = std::make_unique<engine::Event<int>>();
    std::vector<int> calls;
    event->Subscribe([&](int v) { calls.push_back(v); });
    event->Subscribe([&](int v) {
        calls.push_back(v * 10);
        event.reset();
    });
    event->Subscribe([&](int v) { calls.push_back(v * 100); });
    event->Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 10}));
    EXPECT_EQ(event, nullptr);
}

// The usual shape of that fault: a button whose click tears down the object
// holding it, while further listeners of the same click are still due.
TEST(EventTest, AButtonMayBeDestroyedByItsOwnClick) {
    engine::Engine engine;
    auto* go = engine::GameObject::Create("button");
    auto* button = go->AddComponent<engine::Button>();
    engine::Ref<engine::GameObject> alive(go);
    int later = 0;
    button->onClick.AddListener([go] { engine::DestroyImmediate(go); });
    button->onClick.AddListener([&] { ++later; });
    EXPECT_TRUE(button->Click());
    EXPECT_FALSE(alive);
    EXPECT_EQ(later, 0) << "listeners of a freed button are not called";
}

TEST(EventTest, ACopyTakesOnlyTheLiveListeners) {
    engine::Event<> original;
    int a = 0, b = 0;
    auto ha = original.Subscribe([&] { ++a; });
    original.Subscribe([&] { ++b; });
    original.Unsubscribe(ha);
    engine::Event<> copy(original);
    engine::Event<> assigned;
    assigned = original;
    copy.Invoke();
    assigned.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(copy.ListenerCount(), 1u);
}

}  // namespace
