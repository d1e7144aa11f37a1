#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Preferences.h"

namespace engine::testing {

// Sets TZ for its lifetime; the conversions call tzset themselves.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// A fresh persistent data folder per test, removed afterwards, and the
// process-wide storage state (clock, preferences, hooks) put back.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "restaurant-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Application::SetPersistentDataPath(dir);
        Preferences::Reload();
        Clock::UseSystem();
    }

    void TearDown() override {
        Files::SetBeforeRenameHook({});
        Clock::UseSystem();
        Preferences::Reload();
        Application::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    // Reads and writes behind the storage classes' backs.
    std::optional<std::string> ReadRaw(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteRaw(const std::string& name, const std::string& text) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Names of the entries in the data folder whose name contains `fragment`.
    std::vector<std::string> EntriesContaining(const std::string& fragment) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.find(fragment) != std::string::npos) names.push_back(name);
        }
        return names;
    }

    std::string dir;
};

}  // namespace engine::testing
