#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Math.h"

namespace test {

// The whole game in this process: a data folder of its own that outlives a
// run, the source assets, the registered scenes, and every static the game
// keeps set back to what a new process starts from, around each test.
class GameRunFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What a new process starts from.
    static void ResetStatics();

    // A new engine with the first scene loading; step it to play.
    engine::Engine& Launch();

    // Leaving as the runner does: focus lost, paused, quit.
    void Quit();

    // Steers the player with the on-screen stick toward `target` on the
    // ground until within `radius`, or gives up after `maxSeconds`.
    bool WalkTo(engine::Vector3 target, float radius, float maxSeconds);

    std::string dir;
    std::optional<engine::Engine> engine;

private:
    engine::LogLevel logLevel{};
};

}  // namespace test
