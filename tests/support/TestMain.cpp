#include <gtest/gtest.h>

#include <cstdlib>

#include "ChildProcess.h"

#include "platform/Log.h"

// Tests print only warnings and errors; a test that wants every line captures them.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    if (const char* role = std::getenv("RESTAURANT_TEST_CHILD")) {
        auto found = test::ChildRoles().find(role);
        return found == test::ChildRoles().end() ? 2 : found->second();
    }
    return RUN_ALL_TESTS();
}
