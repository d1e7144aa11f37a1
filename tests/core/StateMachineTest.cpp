#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/IState.h"
#include "core/StateMachine.h"

namespace {

// Answers from a script, one entry per Update: "" stays, "self" answers
// itself, any other text names the state to go to.
class ScriptedState : public IState {
public:
    ScriptedState(std::string name, std::vector<std::string>& journal,
                  std::deque<std::string> script)
        : name(std::move(name)), journal(journal), script(std::move(script)) {}

    void Start() override { journal.push_back(name + ".Start"); }
    void Exit() override { journal.push_back(name + ".Exit"); }
    std::shared_ptr<IState> Update() override {
        journal.push_back(name + ".Update");
        if (script.empty()) return nullptr;
        std::string next = script.front();
        script.pop_front();
        if (next.empty()) return nullptr;
        if (next == "self") return shared_from_this();
        return std::make_shared<ScriptedState>(next, journal, std::deque<std::string>{});
    }

    std::string name;
    std::vector<std::string>& journal;
    std::deque<std::string> script;
};

class ScriptedMachine : public StateMachine {
public:
    ScriptedMachine(std::vector<std::string>& journal, std::deque<std::string> script)
        : journal(journal), script(std::move(script)) {}
    void Start() override {
        state = std::make_shared<ScriptedState>("first", journal, script);
        state->Start();
    }
    std::vector<std::string>& journal;
    std::deque<std::string> script;
};

struct MachineCase {
    const char* name;
    bool start;
    std::deque<std::string> script;
    int updates;
    std::vector<std::string> expected;
};

void PrintTo(const MachineCase& c, std::ostream* os) {
    *os << c.name;
}

class StateMachineTest : public ::testing::TestWithParam<MachineCase> {};

TEST_P(StateMachineTest, TransitionsComeOnlyFromTheCurrentStatesAnswer) {
    const MachineCase& c = GetParam();
    std::vector<std::string> journal;
    ScriptedMachine machine(journal, c.script);
    if (c.start) machine.Start();
    for (int i = 0; i < c.updates; ++i) machine.Update();
    EXPECT_EQ(journal, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StateMachineTest,
    ::testing::Values(MachineCase{"UpdateBeforeStartDoesNothing", false, {"next"}, 3, {}},
                      MachineCase{"StayingCallsNeitherExitNorStart",
                                  true,
                                  {"", "", ""},
                                  4,
                                  {"first.Start", "first.Update", "first.Update", "first.Update",
                                   "first.Update"}},
                      MachineCase{"AnsweringItselfRestartsTheState",
                                  true,
                                  {"self", ""},
                                  2,
                                  {"first.Start", "first.Update", "first.Exit", "first.Start",
                                   "first.Update"}},
                      MachineCase{"ANewStateIsStartedAfterTheOldExits",
                                  true,
                                  {"second"},
                                  2,
                                  {"first.Start", "first.Update", "first.Exit", "second.Start",
                                   "second.Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StateMachineSetStateTest, StoresWithoutCallingStartOrExit) {
    std::vector<std::string> journal;
    ScriptedMachine machine(journal, {});
    machine.Start();
    auto replacement = std::make_shared<ScriptedState>("other", journal, std::deque<std::string>{});
    machine.SetState(replacement);
    EXPECT_EQ(machine.state, replacement);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Start"}));
}

}  // namespace
