/*
 * Checks the application's facts and the choice of its data folder. A folder set in code comes
 * first, then the environment variables in a fixed order, and reading the path also creates the
 * folder. Both the settings and the environment belong to the whole process, so the fixture resets
 * the former after each test and scoped guards restore the latter.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "StorageFixtures.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string because setenv may invalidate the pointer getenv
        // returned. If the variable was not set, previous_ stays empty and the destructor unsets
        // it again.
        if (const char* old = getenv(name)) previous_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(previous_); }
    // A copy would restore the old value a second time, at the end of its own lifetime.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        // An empty string is set as such, while no value removes the variable. The folder test
        // needs both, since it expects the two to be treated alike.
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the guard. String literals do.
    const char* name_;
    std::optional<std::string> previous_;
};

class ApplicationTest : public testing::DataFolderTest {
protected:
    void TearDown() override {
        Application::ResetToDefaults();
        DataFolderTest::TearDown();
    }
};

TEST_F(ApplicationTest, FactsHaveDefaultsAndSettings) {
    Application::ResetToDefaults();
    EXPECT_EQ(Application::Version(), "1.0.0");
    EXPECT_EQ(Application::PlatformName(), "Android");
    EXPECT_FALSE(Application::ProductName().empty());
    EXPECT_FALSE(Application::Identifier().empty());

    Application::SetVersion("2.3.1");
    Application::SetPlatformName("Linux");
    Application::SetProductName("Test Kitchen");
    Application::SetIdentifier("org.test.kitchen");
    EXPECT_EQ(Application::Version(), "2.3.1");
    EXPECT_EQ(Application::PlatformName(), "Linux");
    EXPECT_EQ(Application::ProductName(), "Test Kitchen");
    EXPECT_EQ(Application::Identifier(), "org.test.kitchen");
}

// Where the data lives when nothing was set in code; never the working folder.
TEST_F(ApplicationTest, DataFolderComesFromTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string> dataDir, xdgDataHome, home;
        std::string expected;
    };
    const std::string home = dir + "/home";
    // Without the explicit variable, the XDG folder is used with "restaurant" appended. If that is
    // empty, relative or unset, the path is built under the home folder.
    const Case cases[] = {
        {"explicit variable wins", dir + "/explicit", dir + "/xdg", home, dir + "/explicit"},
        {"xdg data home", std::nullopt, dir + "/xdg", home, dir + "/xdg/restaurant"},
        {"empty variables are unset", "", "", home, home + "/.local/share/restaurant"},
        {"relative xdg is ignored", std::nullopt, "relative/xdg", home,
         home + "/.local/share/restaurant"},
        {"home", std::nullopt, std::nullopt, home, home + "/.local/share/restaurant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv dataDir("RESTAURANT_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv homeVar("HOME", c.home);
        // An empty path drops any folder set in code, so the next read looks at the environment
        // again.
        Application::SetPersistentDataPath({});
        // The folder must be absent first, or the later check could not show that reading the path
        // created it. Three rows expect the same folder, which is why it is removed at the end of
        // each pass.
        EXPECT_FALSE(fs::exists(c.expected));
        EXPECT_EQ(Application::PersistentDataPath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        fs::remove_all(c.expected);
    }
}

TEST_F(ApplicationTest, ASetFolderWinsAndRelativeOnesAreMadeAbsolute) {
    ScopedEnv dataDir("RESTAURANT_DATA_DIR", dir + "/from-env");
    const std::string chosen = dir + "/chosen/deeper";
    Application::SetPersistentDataPath(chosen);
    EXPECT_EQ(Application::PersistentDataPath(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));

    const auto previous = fs::current_path();
    fs::current_path(dir);
    // A relative path is resolved against the working folder at the time of this call, so the test
    // enters its own folder just for that.
    Application::SetPersistentDataPath("relative/data");
    fs::current_path(previous);
    // Moving away from the working folder afterwards changes nothing.
    EXPECT_EQ(Application::PersistentDataPath(), dir + "/relative/data");

    Application::SetPersistentDataPath({});
    EXPECT_EQ(Application::PersistentDataPath(), dir + "/from-env");
}

}  // namespace
}  // namespace engine
