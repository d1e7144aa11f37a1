/*
 * Checks how a post-bid chain is resolved from remote JSON and how its manager then walks the ad
 * units. Apart from the chain test and the rounding test, each test describes a section with Slot
 * or DynamicSlot, lets Make turn it into a manager, drives that by hand and reads the results
 * back. Floors arrive through a callback into the fixture, while loads and readiness are lambdas
 * given by the test. Stored multipliers live in files outside the manager, so one manager can see
 * what another has written.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../core/CoreFixture.h"
#include "ads/postbid/PostBidAdUnitManager.h"
#include "ads/postbid/PostbidResolvedChain.h"
#include "ads/wrapper/Ilrd.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Utils.h"

namespace {

using nlohmann::json;

// The position gives the slot: index 0 belongs to adunit_a, 1 to adunit_b and 2 to adunit_c.
const std::array<std::string, 3> kIds{"aaaa", "bbbb", "cccc"};

json Slot(int order, double multiplier = 1.0) {
    return {{"enabled", true}, {"order", order}, {"multiplier", multiplier}};
}

// A dynamic slot: min 1, max 2, steps 0.25 up and 0.5 down.
json DynamicSlot(int order, double multiplier) {
    json slot = Slot(order, multiplier);
    slot.update(
        {{"min_multiplier", 1.0}, {"max_multiplier", 2.0}, {"step_up", 0.25}, {"step_down", 0.5}});
    return slot;
}

class PostBidAdUnitManagerTest : public core_test::CoreTest {
protected:
    // Takes the section by value, so switching it on here leaves the caller's JSON as it was.
    // Returns null when no chain can be resolved. The callback captures the fixture, so the
    // manager must not outlive the test.
    std::unique_ptr<PostBidAdUnitManager> Make(json section) {
        section["enabled"] = true;
        auto chain = PostbidResolvedChain::TryFromAdChain(section, "postbid_interstitial", kIds);
        if (!chain) return nullptr;
        return PostBidAdUnitManager::Create(
            *chain, [this](const std::string& id, const std::string& key, const std::string& v) {
                floors.push_back(id + " " + key + "=" + v);
            });
    }
    static std::vector<std::string> Ids(const PostBidAdUnitManager& m) {
        std::vector<std::string> ids;
        for (const auto& unit : m.Config.Units) ids.push_back(unit.Id);
        return ids;
    }

    std::vector<std::string> floors;
};

// Without a usable slot the result is no chain at all, not an empty one. A slot needs to be
// enabled and to have an id: with the ids "", "bbbb" and "", only adunit_b is left although
// adunit_a is enabled too. The text "yes" does not count as enabled.
TEST_F(PostBidAdUnitManagerTest, AChainIsResolvedOnlyFromAnEnabledSectionWithUsableSlots) {
    struct Case {
        const char* name;
        json section;
        std::array<std::string, 3> ids;
        std::optional<std::vector<std::string>> units;
    };
    const std::vector<Case> cases = {
        {"absent", nullptr, kIds, std::nullopt},
        {"switched off", {{"enabled", false}, {"adunit_a", Slot(0)}}, kIds, std::nullopt},
        {"no slot", {{"enabled", true}}, kIds, std::nullopt},
        {"slot off", {{"enabled", true}, {"adunit_a", {{"enabled", false}}}}, kIds, std::nullopt},
        {"no built-in id",
         {{"enabled", true}, {"adunit_a", Slot(0)}, {"adunit_b", Slot(1)}},
         {"", "bbbb", ""},
         std::vector<std::string>{"postbid_interstitial_adunit_b"}},
        {"wrong type", {{"enabled", true}, {"adunit_a", {{"enabled", "yes"}}}}, kIds, std::nullopt},
        {"all three",
         {{"enabled", true}, {"adunit_a", Slot(0)}, {"adunit_b", Slot(1)}, {"adunit_c", Slot(2)}},
         kIds,
         std::vector<std::string>{"postbid_interstitial_adunit_a", "postbid_interstitial_adunit_b",
                                  "postbid_interstitial_adunit_c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chain = PostbidResolvedChain::TryFromAdChain(c.section, "postbid_interstitial", c.ids);
        // This stops the test on a mismatch, because the names below are compared by dereferencing
        // c.units.
        ASSERT_EQ(chain.has_value(), c.units.has_value());
        if (!chain) continue;
        EXPECT_TRUE(chain->Enabled);
        std::vector<std::string> names;
        for (const auto& unit : chain->Units) names.push_back(unit.PostbidAdUnitName);
        EXPECT_EQ(names, *c.units);
    }
}

TEST_F(PostBidAdUnitManagerTest, UnitsAreOrderedWithTiesKeptInSlotOrder) {
    auto m = Make({{"adunit_a", Slot(2)}, {"adunit_b", Slot(1)}, {"adunit_c", Slot(1)}});
    ASSERT_TRUE(m);
    EXPECT_EQ(Ids(*m), (std::vector<std::string>{"bbbb", "cccc", "aaaa"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m->Config.Units[static_cast<std::size_t>(i)].Index, i);
    EXPECT_TRUE(m->Config.IsFlowActive());
    EXPECT_EQ(m->GetChainFirstUnit()->Id, "bbbb");
    EXPECT_TRUE(m->IsFirstUnit("bbbb"));
    // Neighbours follow the sorted chain, so the unit after c is a, although a is the first slot.
    // Both ends give null rather than wrapping round.
    EXPECT_EQ(m->GetNextUnit(*m->GetUnit("cccc"))->Id, "aaaa");
    EXPECT_EQ(m->GetNextUnit(*m->GetUnit("aaaa")), nullptr);
    EXPECT_EQ(m->GetPreviousUnit(*m->GetUnit("bbbb")), nullptr);
    EXPECT_EQ(m->GetUnit("dddd"), nullptr);
}

TEST_F(PostBidAdUnitManagerTest, RetryCountsAndFailCycleLimitsAreMapped) {
    struct Case {
        const char* name;
        json maxRetry;
        int count;
    };
    // An absent or zero max_retry still allows one retry, the negative values become -1 for
    // unlimited, and 3 is kept.
    for (const Case& c : std::vector<Case>{{"absent", nullptr, 1},
                                           {"0", 0, 1},
                                           {"-1 unlimited", -1, -1},
                                           {"-7 unlimited", -7, -1},
                                           {"3", 3, 3}}) {
        SCOPED_TRACE(c.name);
        json slot = Slot(0);
        // Leaving the key out tests a missing setting, which is not the same as a key holding
        // null.
        if (!c.maxRetry.is_null()) slot["max_retry"] = c.maxRetry;
        auto m = Make({{"adunit_a", slot}});
        EXPECT_EQ(m->Config.Units[0].MaxRetryCount, c.count);
    }

    json slot = Slot(0);
    // A limit of 0 has two readings. Without the chain's switch it stays 0 and disables no unit;
    // with the switch on it disables b and c before any failure. The first unit is exempt, its
    // limit being turned into -1, so the chain keeps a unit to start from.
    slot["max_consecutive_fail_cycles"] = 0;
    json off = {{"adunit_a", slot}, {"adunit_b", slot}, {"adunit_c", slot}};
    auto keep = Make(off);
    for (const auto& unit : keep->Config.Units) {
        EXPECT_EQ(unit.MaxConsecutiveFailCycles, 0);
        EXPECT_FALSE(keep->IsUnitDisabledDueToConsecutiveFails(unit));
    }
    json on = off;
    on["disable_unit_after_consecutive_fail_cycles"] = true;
    auto disable = Make(on);
    EXPECT_EQ(disable->Config.Units[0].MaxConsecutiveFailCycles, -1);
    EXPECT_FALSE(disable->IsUnitDisabledDueToConsecutiveFails(disable->Config.Units[0]));
    EXPECT_TRUE(disable->IsUnitDisabledDueToConsecutiveFails(disable->Config.Units[1]));
    EXPECT_TRUE(disable->IsUnitDisabledDueToConsecutiveFails(disable->Config.Units[2]));

    // With a limit of 2, the first failed cycle brings the count to 1 and b stays in use; the
    // second reaches the limit and disables it.
    on["adunit_b"]["max_consecutive_fail_cycles"] = 2;
    auto counted = Make(on);
    PostBidAdUnitState& b = counted->Config.Units[1];
    counted->AddConsecutiveFailCycle(b);
    EXPECT_FALSE(counted->IsUnitDisabledDueToConsecutiveFails(b));
    counted->AddConsecutiveFailCycle(b);
    EXPECT_TRUE(counted->IsUnitDisabledDueToConsecutiveFails(b));
    counted->AddConsecutiveFailCycle(counted->Config.Units[0]);
    EXPECT_EQ(counted->Config.Units[0].ConsecutiveFailCycles, 0) << "the first unit never counts";
    counted->UpdateLastEcpm(b, 3.0);
    EXPECT_EQ(b.ConsecutiveFailCycles, 0) << "a load starts the count again";
}

// Each case after the first spoils one setting of unit b; a minimum of 2.0, for example, is no
// longer below the maximum of 2.0. Unit a has sound settings throughout, so it is its place in the
// chain that rules it out.
TEST_F(PostBidAdUnitManagerTest, OnlyLaterUnitsWithSoundSettingsHaveADynamicMultiplier) {
    struct Case {
        const char* name;
        json change;
        bool dynamic;
    };
    const std::vector<Case> cases = {
        {"sound", json::object(), true},
        {"min not below max", {{"min_multiplier", 2.0}}, false},
        {"no step up", {{"step_up", 0.0}}, false},
        {"negative step down", {{"step_down", -0.5}}, false},
        {"min 0", {{"min_multiplier", 0.0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json b = DynamicSlot(1, 1.5);
        b.update(c.change);
        auto m = Make({{"adunit_a", DynamicSlot(0, 1.5)}, {"adunit_b", b}});
        EXPECT_FALSE(m->Config.Units[0].DynamicMultiplierEnabled) << "never the first unit";
        EXPECT_EQ(m->Config.Units[1].DynamicMultiplierEnabled, c.dynamic);
        EXPECT_EQ(PostBidAdUnitManager::IsDynamicMultiplierEnabled(m->Config.Units[1]), c.dynamic);
    }
    // The starting multiplier is clamped into [min, max].
    auto m = Make({{"adunit_a", Slot(0)}, {"adunit_b", DynamicSlot(1, 3.0)}});
    EXPECT_EQ(m->Config.Units[1].BaseMultiplier, 3.0);
    EXPECT_EQ(m->Config.Units[1].FloorMultiplier, 2.0);
}

// With persistence on, stored text is used only if it is a number within 1.0 to 2.0. Otherwise the
// unit starts from the configured 3.0, clamped to 2.0, and the file is emptied so that the bad
// value is not met again.
TEST_F(PostBidAdUnitManagerTest, APersistedMultiplierInRangeReplacesTheStartAndOthersAreCleared) {
    const std::string file = "postbid_dynamic_multiplier_interstitial_b";
    EXPECT_EQ(PostBidAdUnitManager::MultiplierFileName("postbid_interstitial_adunit_b"), file);
    EXPECT_EQ(PostBidAdUnitManager::MultiplierFileName("postbid_rewarded_adunit_c"),
              "postbid_dynamic_multiplier_rewarded_c");
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        double start;
        // No value means that the file does not exist, empty text that it was cleared. Accepted
        // text stays exactly as stored: 1.23456 starts the unit at 1.2346 but is not rewritten.
        std::optional<std::string> after;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt, 2.0, std::nullopt},
        {"in range", " 1.25\n", 1.25, " 1.25\n"},
        {"above max", "2.5", 2.0, ""},
        {"below min", "0.5", 2.0, ""},
        {"not a number", "fast", 2.0, ""},
        {"blank", "  ", 2.0, ""},
        {"five decimals", "1.23456", 1.2346, "1.23456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utils::DeleteFile(file);
        if (c.stored) Utils::SaveToFile(file, *c.stored);
        json section = {{"persist_dynamic_multiplier", true},
                        {"adunit_a", Slot(0)},
                        {"adunit_b", DynamicSlot(1, 3.0)}};
        auto m = Make(section);
        EXPECT_DOUBLE_EQ(m->Config.Units[1].FloorMultiplier, c.start);
        EXPECT_EQ(Utils::ReadFromFile(file), c.after);
    }
    // Without the switch the file is neither read nor written.
    Utils::SaveToFile(file, "1.25");
    auto m = Make({{"adunit_a", Slot(0)}, {"adunit_b", DynamicSlot(1, 1.5)}});
    EXPECT_EQ(m->Config.Units[1].FloorMultiplier, 1.5);
    // This eCPM steps the multiplier up, which is when a persisting chain writes its file. The
    // unchanged 1.25 therefore shows that the switch covers writing as well as reading.
    m->UpdateLastEcpm(m->Config.Units[1], 4.0);
    EXPECT_EQ(Utils::ReadFromFile(file), "1.25");
}

TEST_F(PostBidAdUnitManagerTest, MultipliersRoundToFourDecimalsAndFloorsToCentsHalfAwayFromZero) {
    // 0.00025 is two and a half units of the fourth decimal and goes up to 0.0003. The negative
    // value comes back unrounded.
    const std::vector<std::pair<double, double>> multipliers = {
        {1.23456, 1.2346}, {1.23454, 1.2345}, {0.00025, 0.0003},
        {1.5, 1.5},        {0.0, 0.0},        {-1.23456, -1.23456}};
    for (const auto& [v, normalised] : multipliers)
        EXPECT_DOUBLE_EQ(PostBidAdUnitManager::NormalizeFloorMultiplier(v), normalised) << v;
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::Clamp(0.99999, 1.0, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(PostBidAdUnitManager::Clamp(2.00004, 1.0, 2.0), 2.0);

    // Rounding follows the decimal value as written, not the binary one stored. 2.675 is held as
    // slightly less, so plain two-digit formatting would give 2.67, yet 2.68 is required; 9.995 is
    // a similar case. Rounding happens once: 12.3449 gives 12.34 and must not pass through 12.345
    // to 12.35.
    const std::vector<std::pair<double, std::string>> floors = {
        {0.125, "0.13"}, {2.675, "2.68"},     {0.004, "0.00"},   {0.005, "0.01"},
        {1.0, "1.00"},   {12.3449, "12.34"},  {9.995, "10.00"},  {1234.5, "1234.50"},
        {1e-20, "0.00"}, {0.1 + 0.2, "0.30"}, {99.999, "100.00"}};
    for (const auto& [value, text] : floors)
        EXPECT_EQ(PostBidAdUnitManager::FormatFloor(value), text) << value;
}

TEST_F(PostBidAdUnitManagerTest, TheFloorStepSetsTheRemoteKeyFromThePreviousEcpm) {
    auto m =
        Make({{"adunit_a", Slot(0)}, {"adunit_b", Slot(1, 1.23456)}, {"adunit_c", Slot(2, 0)}});
    std::vector<std::string> loads;
    auto load = [&](const std::string& id) { loads.push_back(id); };
    PostBidAdUnitState& a = m->Config.Units[0];
    PostBidAdUnitState& b = m->Config.Units[1];

    m->LoadWithEcpmFloor("bbbb", load);
    EXPECT_TRUE(floors.empty()) << "no eCPM before b yet";
    m->UpdateLastEcpm(a, 2.0);
    m->LoadWithEcpmFloor("aaaa", load);
    m->LoadWithEcpmFloor("bbbb", load);
    EXPECT_EQ(floors, (std::vector<std::string>{"bbbb jC7Fp=2.47"}));
    EXPECT_DOUBLE_EQ(b.LastLoadFloorMultiplier, 1.2346);

    // Set after the manager was made, so the new name in the next floor shows that the key is read
    // at load time and not kept from creation.
    RemoteConfig::GetInstance().SetValue("max_price_floor_extra_param_key", "floor");
    m->UpdateLastEcpm(b, 3.0);
    m->LoadWithEcpmFloor("cccc", load);
    EXPECT_EQ(floors.size(), 1u) << "a multiplier of 0 gives no floor";
    // The floor for b is now 0.004 times 1.2346, about 0.0049. Whether it is sent depends on this
    // unrounded value being above zero, not on the printed 0.00.
    m->UpdateLastEcpm(a, 0.004);
    m->LoadWithEcpmFloor("bbbb", load);
    EXPECT_EQ(floors.back(), "bbbb floor=0.00") << "a positive floor below a cent is still sent";
    EXPECT_EQ(loads, (std::vector<std::string>{"bbbb", "aaaa", "bbbb", "cccc", "bbbb"}));

    EXPECT_TRUE(m->IsEcpmValid(a, 0.1));
    EXPECT_TRUE(m->IsEcpmValid(b, 0.5));
    EXPECT_FALSE(m->IsEcpmValid(b, 0.004));
    m->UpdateLastEcpm(a, -1.0);
    EXPECT_EQ(a.LastECPM, 0.004) << "an invalid eCPM is ignored";
}

// Later units rank higher, so the search runs from the end of the chain back to the cycle's start.
// Once the start is b, a ready unit a lies outside that stretch and only GetAnyReadyUnit, which
// ignores the start, finds it.
TEST_F(PostBidAdUnitManagerTest, ReadyQueriesLookFromTheTopDownToTheCycleStart) {
    auto m = Make({{"adunit_a", Slot(0)}, {"adunit_b", Slot(1)}, {"adunit_c", Slot(2)}});
    std::map<std::string, bool> ready{{"aaaa", true}};
    auto isReady = [&](const std::string& id) { return ready[id]; };
    EXPECT_EQ(m->GetHighestPriorityReadyUnit(isReady)->Id, "aaaa");
    m->SetCycleStartUnit("bbbb");
    EXPECT_EQ(m->cycleStartIndex, 1);
    EXPECT_EQ(m->GetFirstUnit()->Id, "bbbb");
    EXPECT_EQ(m->GetHighestPriorityReadyUnit(isReady), nullptr);
    EXPECT_EQ(m->GetAnyReadyUnit(isReady)->Id, "aaaa");
    ready["cccc"] = true;
    EXPECT_EQ(m->GetHighestPriorityReadyUnit(isReady)->Id, "cccc");
    m->SetCycleStartUnit("zzzz");
    EXPECT_EQ(m->cycleStartIndex, 1) << "an unknown unit changes nothing";
    m->Config.Units[2].RetryAttempts = 4;
    m->ResetCycle();
    EXPECT_EQ(m->Config.Units[2].RetryAttempts, 0);
}

// The retry decision after each failed load of unit b, as (retry, multiplier after).
TEST_F(PostBidAdUnitManagerTest, TheRetryDecisionFollowsTheChainsMode) {
    using Steps = std::vector<std::tuple<bool, double>>;
    struct Case {
        const char* name;
        json section;
        Steps steps;
    };
    json fixed = Slot(1, 1.5);
    fixed["max_retry"] = 1;
    json unlimited = Slot(1, 1.5);
    unlimited["max_retry"] = -1;
    json dynamic = DynamicSlot(1, 2.0);
    dynamic["max_retry"] = 1;
    // The dynamic cases start at 2.0 and go down by 0.5 to the minimum of 1.0. Without mid retries
    // a failure steps down at once and max_retry counts only at the minimum. With them the one
    // retry is spent at each level first: 2.0, then 1.5 twice, then 1.0 twice, and the sixth
    // failure is refused. In next-cycle mode every step down also ends the cycle with false. After
    // a refusal the count begins again, as the third step of the fixed case shows.
    const std::vector<Case> cases = {
        {"fixed: one retry, then give up",
         {{"adunit_b", fixed}},
         Steps{{true, 1.5}, {false, 1.5}, {true, 1.5}}},
        {"unlimited", {{"adunit_b", unlimited}}, Steps{{true, 1.5}, {true, 1.5}, {true, 1.5}}},
        {"same cycle: step down and retry, then the max-retry rule at the minimum",
         {{"adunit_b", dynamic}},
         Steps{{true, 1.5}, {true, 1.0}, {true, 1.0}, {false, 1.0}}},
        {"same cycle with mid retries",
         {{"mid_mult_retries", true}, {"adunit_b", dynamic}},
         Steps{{true, 2.0}, {true, 1.5}, {true, 1.5}, {true, 1.0}, {true, 1.0}, {false, 1.0}}},
        {"next cycle: step down and give up",
         {{"fail_apply_next_cycle", true}, {"adunit_b", dynamic}},
         Steps{{false, 1.5}, {false, 1.0}, {true, 1.0}, {false, 1.0}}},
        {"next cycle with mid retries",
         {{"fail_apply_next_cycle", true}, {"mid_mult_retries", true}, {"adunit_b", dynamic}},
         Steps{{true, 2.0}, {false, 1.5}, {true, 1.5}, {false, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json section = c.section;
        // Puts a unit in front of b, because the first unit of a chain is never refused a retry.
        section["adunit_a"] = Slot(0);
        auto m = Make(section);
        PostBidAdUnitState& a = m->Config.Units[0];
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(m->HasRetryAttemptsLeft(a)) << "never gives up";
        EXPECT_EQ(a.RetryAttempts, 5);
        PostBidAdUnitState& b = m->Config.Units[1];
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m->HasRetryAttemptsLeft(b), std::get<0>(c.steps[i]));
            EXPECT_DOUBLE_EQ(b.FloorMultiplier, std::get<1>(c.steps[i]));
        }
    }
}

TEST_F(PostBidAdUnitManagerTest, ADynamicMultiplierStepsWithResultsAndIsKept) {
    auto m = Make({{"persist_dynamic_multiplier", true},
                   {"adunit_a", Slot(0)},
                   {"adunit_b", DynamicSlot(1, 1.5)}});
    PostBidAdUnitState& b = m->Config.Units[1];
    m->UpdateLastEcpm(b, 3.0);
    EXPECT_DOUBLE_EQ(b.FloorMultiplier, 1.75);
    EXPECT_EQ(Utils::ReadFromFile("postbid_dynamic_multiplier_interstitial_b"), "1.75");
    for (int i = 0; i < 4; ++i) m->UpdateLastEcpm(b, 3.0);
    EXPECT_DOUBLE_EQ(b.FloorMultiplier, 2.0) << "held at the maximum";

    // The next run starts where this one stopped.
    auto next = Make({{"persist_dynamic_multiplier", true},
                      {"adunit_a", Slot(0)},
                      {"adunit_b", DynamicSlot(1, 1.5)}});
    // The first manager is still alive here, so the 2.0 was stored when the multiplier changed,
    // not on destruction. The configured 1.5 remains the base.
    EXPECT_DOUBLE_EQ(next->Config.Units[1].FloorMultiplier, 2.0);
    EXPECT_DOUBLE_EQ(next->Config.Units[1].BaseMultiplier, 1.5);
}

TEST_F(PostBidAdUnitManagerTest, RecordsGetTheSlotNameAndForDynamicUnitsTheFloor) {
    auto m = Make({{"adunit_a", Slot(0)}, {"adunit_b", DynamicSlot(1, 1.5)}});
    m->UpdateLastEcpm(m->Config.Units[0], 2.0);

    Ilrd first;
    m->ApplyPostbidIlrd(first, "aaaa", std::nullopt, true);
    EXPECT_EQ(first.adUnitName, "postbid_interstitial_adunit_a");
    EXPECT_FALSE(first.floorMultiplier) << "not dynamic";

    // With no multiplier passed in, the record takes the unit's current 1.5. The previous eCPM is
    // the 2.0 of unit a, and the floor is their product, 3.0.
    Ilrd request;
    m->ApplyPostbidIlrd(request, "bbbb", std::nullopt, true);
    EXPECT_EQ(request.adUnitName, "postbid_interstitial_adunit_b");
    EXPECT_EQ(request.floorMultiplier, 1.5);
    EXPECT_EQ(request.previousECPM, 2.0);
    EXPECT_EQ(request.floorECPM, 3.0);

    // A multiplier passed in replaces the unit's current one and is rounded to four decimals. With
    // false as the last argument the previous eCPM stays unset.
    Ilrd shown;
    m->ApplyPostbidIlrd(shown, "bbbb", 1.23456, false);
    EXPECT_EQ(shown.floorMultiplier, 1.2346);
    EXPECT_FALSE(shown.previousECPM);

    Ilrd other;
    m->ApplyPostbidIlrd(other, "zzzz", std::nullopt, true);
    EXPECT_FALSE(other.adUnitName);
}

}  // namespace
