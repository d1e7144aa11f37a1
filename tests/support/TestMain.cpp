#include <gtest/gtest.h>

#include "platform/Log.h"

// Tests print only warnings and errors; a test that wants every line captures them.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
