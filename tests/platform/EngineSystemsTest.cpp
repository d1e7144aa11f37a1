#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace {

using engine::Engine;

std::vector<std::string> stepped;

template <char Name>
struct Recording : engine::System {
    int made = 0;
    void Update() override { stepped.push_back(std::string(1, Name)); }
};
using A = Recording<'a'>;
using B = Recording<'b'>;
using C = Recording<'c'>;

// Systems are found by class many times a frame; each class must name its
// own system, made once per engine, and be stepped in the order made.
TEST(EngineSystemsTest, EachClassHasOneSystemPerEngineSteppedInCreationOrder) {
    std::optional<Engine> engine(std::in_place);
    EXPECT_EQ(engine->FindSystem<A>(), nullptr);
    C& c = engine->GetSystem<C>();
    A& a = engine->GetSystem<A>();
    EXPECT_EQ(&engine->GetSystem<C>(), &c);
    EXPECT_EQ(engine->FindSystem<A>(), &a);
    EXPECT_EQ(engine->FindSystem<B>(), nullptr);
    a.made = 7;
    stepped.clear();
    engine->Step(0.01f);
    EXPECT_EQ(stepped, (std::vector<std::string>{"c", "a"}));

    // The next engine starts with none of the last one's systems.
    engine.reset();
    engine.emplace();
    EXPECT_EQ(engine->FindSystem<A>(), nullptr);
    EXPECT_EQ(engine->FindSystem<C>(), nullptr);
    engine->GetSystem<B>();
    EXPECT_EQ(engine->GetSystem<A>().made, 0);
    stepped.clear();
    engine->Step(0.01f);
    EXPECT_EQ(stepped, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
