/*
 * Drives StateMachine with test states that write their calls to a journal, then compares the
 * journal with an expected order. Scripted states take their answers from a queue and cover
 * staying, restarting and moving on. Hook states run a function owned by the test, which can swap
 * the machine's state in the middle of an Update; weak pointers then show when the old state is
 * freed. The journal belongs to the test and is held by reference, so it must outlive the machine
 * and its states.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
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
        // A used-up script means staying, so a case may ask for more updates than it has entries:
        // three empty entries and four updates end here on the fourth.
        if (script.empty()) return nullptr;
        std::string next = script.front();
        // The entry is removed before it is acted on, so a state that restarts itself goes on with
        // the next one. With {"self", ""} the first Update restarts and the second stays.
        script.pop_front();
        if (next.empty()) return nullptr;
        // This needs the state to be owned by a shared_ptr already, which is why the states are
        // built with make_shared.
        if (next == "self") return shared_from_this();
        // The follower gets an empty script and so stays current for the remaining updates, while
        // the shared journal keeps the calls of both states in one sequence.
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
    // Sets the first state directly and starts it by hand, which puts "first.Start" at the head of
    // the journal. The state gets a copy of the script, so the machine's own copy is not used up.
    void Start() override {
        state = std::make_shared<ScriptedState>("first", journal, script);
        state->Start();
    }
    std::vector<std::string>& journal;
    std::deque<std::string> script;
};

struct MachineCase {
    const char* name;
    // When false, the machine is updated with no state set, and the journal must stay empty.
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

// In the last case the first Update gives first.Update, first.Exit and second.Start. The new
// state's own Update comes with the second call, not within the same one.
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
    // Leaves "first.Start" as the one journal entry, so an Exit of the old state or a Start of the
    // new one during SetState would show as an extra entry.
    machine.Start();
    auto replacement = std::make_shared<ScriptedState>("other", journal, std::deque<std::string>{});
    machine.SetState(replacement);
    EXPECT_EQ(machine.state, replacement);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Start"}));
}

// A state whose Update runs a hook the test owns, so the hook may replace the
// state while it runs and still be callable.
class HookState : public IState {
public:
    HookState(std::string name, std::vector<std::string>& journal,
              std::function<std::shared_ptr<IState>()>& hook)
        : name(std::move(name)), journal(journal), hook(hook) {}
    void Start() override { journal.push_back(name + ".Start"); }
    void Exit() override { journal.push_back(name + ".Exit"); }
    // Nothing is journalled here, so the expected lists of the hook cases hold Start and Exit
    // calls alone.
    std::shared_ptr<IState> Update() override { return hook(); }

    std::string name;
    std::vector<std::string>& journal;
    // Held by reference because the first state is built before the hook is assigned; a copy taken
    // then would be empty.
    std::function<std::shared_ptr<IState>()>& hook;
};

class HookMachine : public StateMachine {
public:
    // Does nothing, as the test puts its state in with SetState.
    void Start() override {}
};

struct ReplacedCase {
    const char* name;
    bool answerSuccessor;  // else the state stays (answers null)
    const char* current;   // the state current after the Update
    std::vector<std::string> expected;
};

void PrintTo(const ReplacedCase& c, std::ostream* os) {
    *os << c.name;
}

class StateMachineReplacedTest : public ::testing::TestWithParam<ReplacedCase> {};

// Something the state's own Update sets off may replace it: it stays alive
// until that Update returns, and goes once nothing holds it any more.
TEST_P(StateMachineReplacedTest, AStateReplacedDuringItsUpdateLivesUntilItReturns) {
    const ReplacedCase& c = GetParam();
    std::vector<std::string> journal;
    std::function<std::shared_ptr<IState>()> hook;
    HookMachine machine;
    auto first = std::make_shared<HookState>("first", journal, hook);
    std::weak_ptr<IState> firstWatch = first;
    // Moved in so that the test keeps no owner of its own; otherwise the state could not expire
    // after the Update.
    machine.SetState(std::move(first));
    std::weak_ptr<IState> replacementWatch;
    bool aliveAfterReplacement = false;
    hook = [&]() -> std::shared_ptr<IState> {
        auto replacement = std::make_shared<HookState>("replacement", journal, hook);
        replacementWatch = replacement;
        machine.SetState(replacement);
        machine.SetState(replacement);  // a second replacement changes nothing more
        // Sampled while the first state's Update is still running, when the machine's current
        // state is already the replacement. It is checked after the Update has returned.
        aliveAfterReplacement = !firstWatch.expired();
        if (!c.answerSuccessor) return nullptr;
        // With a successor, Exit goes to "first", whose Update gave the answer, and Start to
        // "successor". The replacement is dropped without either call.
        return std::make_shared<HookState>("successor", journal, hook);
    };
    machine.Update();
    EXPECT_TRUE(aliveAfterReplacement);
    // The machine may keep the replaced state alive during the Update, but must let go of it by
    // the time Update returns.
    EXPECT_TRUE(firstWatch.expired());
    ASSERT_NE(machine.state, nullptr);
    EXPECT_EQ(static_cast<HookState*>(machine.state.get())->name, c.current);
    // The hook's own pointer is gone by now, so the replacement lives on just where the machine
    // still holds it, which is the case that answers null.
    EXPECT_EQ(replacementWatch.expired(), std::string(c.current) != "replacement");
    EXPECT_EQ(journal, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StateMachineReplacedTest,
    ::testing::Values(ReplacedCase{"StayingKeepsTheReplacement", false, "replacement", {}},
                      ReplacedCase{"ASuccessorFollowsTheReplacedState",
                                   true,
                                   "successor",
                                   {"first.Exit", "successor.Start"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing replaced, a later replacement frees the old state at once.
TEST(StateMachineSetStateTest, AReplacementOutsideAnUpdateReleasesTheOldState) {
    std::vector<std::string> journal;
    ScriptedMachine machine(journal, {""});
    machine.Start();
    // One completed Update that stays comes first, so this also checks that an Update leaves no
    // extra owner of the state behind.
    machine.Update();
    std::weak_ptr<IState> old = machine.state;
    machine.SetState(std::make_shared<ScriptedState>("other", journal, std::deque<std::string>{}));
    EXPECT_TRUE(old.expired());
}

}  // namespace
