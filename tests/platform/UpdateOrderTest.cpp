/*
 * Checks that components update and are found in creation order while objects are destroyed,
 * disabled, enabled and added between frames. Each case is a list of frame changes. The test
 * applies one change, steps the engine once and compares what the recorders logged, and what the
 * find functions return, with its own model of who is gone and who is off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;

// Writes its number into the frame's log on every Update and LateUpdate.
class Recorder : public Component {
public:
    // The logs belong to the test and must outlive the recorder, which keeps bare pointers to
    // them.
    Recorder(int id, std::vector<int>* updates, std::vector<int>* lates)
        : id(id), updates_(updates), lates_(lates) {}
    void Update() override { updates_->push_back(id); }
    void LateUpdate() override { lates_->push_back(id); }
    int id;

private:
    std::vector<int>* updates_;
    std::vector<int>* lates_;
};

// One frame's changes: numbers to destroy, to disable, to enable again, and
// how many new recorders to add, before the frame runs.
struct FrameChange {
    std::vector<int> destroy, disable, enable;
    int add = 0;
};

struct OrderCase {
    std::string name;
    int initial;
    std::vector<FrameChange> frames;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the case's
// name.
std::ostream& operator<<(std::ostream& os, const OrderCase& c) {
    return os << c.name;
}

class UpdateOrderTest : public ::testing::TestWithParam<OrderCase> {
protected:
    Engine engine;
};

// However many components go in one frame, whether the engine compacts its
// lists then or later, the survivors run and are found in creation order.
TEST_P(UpdateOrderTest, SurvivorsRunAndAreFoundInCreationOrder) {
    std::vector<int> updates, lates;
    std::vector<Recorder*> all;
    auto add = [&] {
        // The id equals the index in `all`. Entries are not erased after a destroy, or later ids
        // would no longer match. A pointer to a destroyed recorder stays behind, so a case must
        // not name that id again in a later frame.
        const int id = static_cast<int>(all.size());
        all.push_back(GameObject::Create("r" + std::to_string(id))
                          ->AddComponent<Recorder>(id, &updates, &lates));
    };
    for (int i = 0; i < GetParam().initial; ++i) add();
    std::vector<bool> gone(all.size(), false), off(all.size(), false);
    // This frame runs the initial recorders before the first change. What it logs is cleared
    // before the first comparison.
    engine.Step(1.0f / 60.0f);
    int frame = 0;
    for (const FrameChange& change : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        // Copied before this frame's destroys are marked, since those recorders still run once
        // more. It stays shorter than `all` when recorders are added, hence the size check before
        // it is indexed below.
        const std::vector<bool> goneBefore = gone;
        for (int id : change.destroy) {
            engine::Destroy(all[static_cast<std::size_t>(id)]->gameObject);
            gone[static_cast<std::size_t>(id)] = true;
        }
        for (int id : change.disable) {
            all[static_cast<std::size_t>(id)]->SetEnabled(false);
            off[static_cast<std::size_t>(id)] = true;
        }
        for (int id : change.enable) {
            all[static_cast<std::size_t>(id)]->SetEnabled(true);
            off[static_cast<std::size_t>(id)] = false;
        }
        for (int k = 0; k < change.add; ++k) {
            add();
            gone.push_back(false);
            off.push_back(false);
        }
        // The destroys of this frame land at its end, so those still run
        // once; ones added between frames start with this one.
        std::vector<int> running;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!off[i] && (i >= goneBefore.size() || !goneBefore[i]))
                running.push_back(static_cast<int>(i));
        updates.clear();
        lates.clear();
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(updates, running);
        EXPECT_EQ(lates, running);

        // Disabled recorders count as alive here: the find functions must return them although
        // they do not update.
        std::vector<int> alive;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!gone[i]) alive.push_back(static_cast<int>(i));
        std::vector<int> found;
        for (Recorder* r : engine::FindObjectsOfType<Recorder>()) found.push_back(r->id);
        EXPECT_EQ(found, alive);
        Recorder* first = engine::FindObjectOfType<Recorder>();
        // With no survivors the search must give null, as in the frame of EveryOneThenNewOnes that
        // destroys ids 0 to 5.
        ASSERT_EQ(first != nullptr, !alive.empty());
        if (first) {
            EXPECT_EQ(first->id, alive.front());
        }
    }
}

// The end is excluded: Range(8, 12) gives 8, 9, 10, 11.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

FrameChange Kill(std::vector<int> ids, int add = 0) {
    return {std::move(ids), {}, {}, add};
}

// In the last case the third frame destroys 0, enables 5 and adds 12, while 2 and 7 are still off
// and 8 to 11 are gone. It runs 0, 1, 3, 4, 5, 6, 12, and then finds 1 to 7 and 12.
INSTANTIATE_TEST_SUITE_P(
    Destroys, UpdateOrderTest,
    ::testing::Values(
        OrderCase{"OneAtATimeFromTheFront",
                  8,
                  {Kill({0}), Kill({1}), Kill({2}), Kill({3}), Kill({4}), Kill({5})}},
        OrderCase{"AFewAmongManyThenNewOnes",
                  40,
                  {Kill({3, 17}), Kill({21}, 2), Kill({0, 39}), Kill({}, 3)}},
        OrderCase{"MostInOneFrame", 20, {Kill(Range(0, 15)), Kill({}, 2), Kill({15})}},
        OrderCase{"EveryOneThenNewOnes", 6, {Kill(Range(0, 6)), Kill({}, 3), Kill({6})}},
        OrderCase{"DisabledOnesKeepTheirPlaceThroughDestroys",
                  12,
                  {{{}, {2, 5, 7}, {}, 0},
                   Kill(Range(8, 12)),
                   {{0}, {}, {5}, 1},
                   {{1, 3}, {}, {2, 7}, 0}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

}  // namespace
