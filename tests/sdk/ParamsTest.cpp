/*
 * Checks an event parameter bag that keeps string, int and double values in separate ordered
 * lists, each with its own limit. The first test drives the three kinds through a table of small
 * adapters, so one body covers the three forms of Set. The second shows that a full list does not
 * block the others and fixes the order in which the bag is written as text.
 */
#include "sdk/Params.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

// Each kind keeps at most eight keys in insertion order; a ninth new key is
// dropped with one error line; an existing key is replaced in its slot.
TEST(ParamsTest, EachKindKeepsEightKeysInOrderAndDropsTheNinth) {
    // The adapters hide the value type: set takes an int and converts it, and valueAt turns the
    // slot's value back into text for comparison.
    struct Kind {
        const char* name;
        std::function<void(Params&, const std::string&, int)> set;
        std::function<std::vector<std::string>(const Params&)> keys;
        std::function<std::string(const Params&, std::size_t)> valueAt;
    };
    auto keysOf = [](const auto& values) {
        std::vector<std::string> keys;
        for (const auto& entry : values) keys.push_back(entry.first);
        return keys;
    };
    // The keys adapters hold keysOf by reference, so it has to outlive this table.
    const std::vector<Kind> kinds = {
        {"string", [](Params& p, const std::string& k, int v) { p.Set(k, std::to_string(v)); },
         [&](const Params& p) { return keysOf(p.stringVals); },
         [](const Params& p, std::size_t i) { return p.stringVals[i].second; }},
        {"int", [](Params& p, const std::string& k, int v) { p.Set(k, v); },
         [&](const Params& p) { return keysOf(p.intVals); },
         [](const Params& p, std::size_t i) { return std::to_string(p.intVals[i].second); }},
        {"double", [](Params& p, const std::string& k, int v) { p.Set(k, static_cast<double>(v)); },
         [&](const Params& p) { return keysOf(p.doubleVals); },
         [](const Params& p, std::size_t i) {
             // The cast drops the fraction digits, since std::to_string(33.0) gives "33.000000"
             // and would not match "33".
             return std::to_string(static_cast<int>(p.doubleVals[i].second));
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        engine::LogCapture log;
        Params params = Params::New();
        for (int i = 1; i <= 9; ++i) kind.set(params, "k" + std::to_string(i), i);
        const std::vector<std::string> expected = {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"};
        EXPECT_EQ(kind.keys(params), expected);
        EXPECT_EQ(log.Count(std::string("You cannot set more than 8 ") + kind.name +
                            " values for event parameters."),
                  1);

        kind.set(params, "k3", 33);  // replaced in place, even when full
        EXPECT_EQ(kind.keys(params), expected);
        // k3 was the third key set, so its slot is index 2.
        EXPECT_EQ(kind.valueAt(params, 2), "33");
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST(ParamsTest, KindsAreCountedApartAndTextListsStringsIntsThenDoubles) {
    Params params = Params::New();
    for (int i = 0; i < 8; ++i) params.Set("s" + std::to_string(i), "v");
    params.Set("n", 3).Set("x", 0.25).CustomString("{\"a\":1}");
    EXPECT_EQ(params.intVals.size(), 1u) << "a full string set leaves room for ints";
    EXPECT_EQ(params.customData, "{\"a\":1}");
    Params small = Params::New();
    small.Set("b", 2).Set("a", "x").Set("c", 1.5);
    EXPECT_EQ(small.ToString(), "a: x, b: 2, c: 1.5");
}

}  // namespace
