#include <gtest/gtest.h>

#include <string>

#include "rewards/BoostLabel.h"

namespace {

// The label keeps its text between frames: whatever way the time moves (down
// within a second, across a second or minute, up by a combo, below zero),
// it must read as the text built afresh.
TEST(BoostTimeLabelTest, ReadsAsTheTextBuiltAfreshWhereverTheTimeMoves) {
    BoostTimeLabel label;
    const float times[] = {75.9f, 75.5f, 75.0f, 74.99f, 60.0f, 59.99f, 59.0f, 74.0f,
                           1.0f,  0.99f, 0.0f,  -0.5f,  0.0f,  15.0f,  3600.0f};
    for (float seconds : times) {
        const std::string fresh = BoostTimeText(seconds);
        EXPECT_EQ(label.Text(seconds), fresh) << seconds << " s";
    }
}

}  // namespace
