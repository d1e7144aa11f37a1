/*
 * Exercises a key-value store of ints, floats and strings that keeps changes in memory and writes
 * them as one JSON object on Save. The tests set values through the static Preferences calls, then
 * look at the file behind them, raw or parsed, so that memory and disk are compared separately.
 * Reload throws away what is in memory and is how a restart is imitated. The later tests disturb
 * the file, fix the clock or switch the data folder to see how the store reacts, so the order of
 * calls inside each test matters.
 */
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "StorageFixtures.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace engine {
namespace {

class PreferencesTest : public testing::DataFolderTest {
protected:
    // A missing file gives a null value, which differs from an empty object, so comparing with
    // object() also proves that the file exists. Text that does not parse throws and fails the
    // test.
    nlohmann::json OnDisk() const {
        const auto text = ReadRaw(Preferences::FileName);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
};

TEST_F(PreferencesTest, MissingKeysGiveTheDefaults) {
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("STORAGE_VERSION"), 0);
    EXPECT_EQ(Preferences::GetInt("STORAGE_VERSION", 3), 3);
    EXPECT_EQ(Preferences::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("TARVELON_STORAGE_LOCAL", "{}"), "{}");
    // Passing a default to a getter must not store it: the key stays absent after the reads above,
    // and no file appears.
    EXPECT_FALSE(Preferences::HasKey("STORAGE_VERSION"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(ReadRaw(Preferences::FileName).has_value());
}

// Each type reads back, survives Save and a restart, and refuses to be read
// as another type.
TEST_F(PreferencesTest, ValuesSurviveSaveAndReload) {
    struct Case {
        const char* key;
        std::function<void()> set;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"int", [] { Preferences::SetInt("int", -42); },
         [] {
             EXPECT_EQ(Preferences::GetInt("int", 1), -42);
             // Reading an int as a float is the one conversion allowed, giving -42.0f here. The
             // other way falls back: the stored 0.1f read as an int gives the default 1.
             EXPECT_EQ(Preferences::GetFloat("int", 1), -42.0f);
             EXPECT_EQ(Preferences::GetString("int", "d"), "d");
         }},
        {"float", [] { Preferences::SetFloat("float", 0.1f); },
         [] {
             EXPECT_EQ(Preferences::GetFloat("float", 1), 0.1f);
             EXPECT_EQ(Preferences::GetInt("float", 1), 1);
         }},
        {"text", [] { Preferences::SetString("text", "user \"7\"\n"); },
         [] {
             EXPECT_EQ(Preferences::GetString("text"), "user \"7\"\n");
             EXPECT_EQ(Preferences::GetInt("text", 1), 1);
             EXPECT_EQ(Preferences::GetFloat("text", 2), 2.0f);
         }},
        {"retyped",
         [] {
             Preferences::SetInt("retyped", 5);
             // The second call replaces both value and type, so the later GetInt finds text and
             // returns its default, -1.
             Preferences::SetString("retyped", "five");
         },
         [] {
             EXPECT_EQ(Preferences::GetString("retyped"), "five");
             EXPECT_EQ(Preferences::GetInt("retyped", -1), -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        c.check();
        ASSERT_TRUE(Preferences::Save());
        // Dropping the values in memory makes the second check read what Save wrote.
        Preferences::Reload();
        EXPECT_TRUE(Preferences::HasKey(c.key));
        c.check();
    }
    EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());
}

TEST_F(PreferencesTest, ChangesReachTheFileOnlyOnSave) {
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    EXPECT_FALSE(ReadRaw(Preferences::FileName).has_value());
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"a": 1, "b": 2})"));

    Preferences::DeleteKey("a");
    EXPECT_FALSE(Preferences::HasKey("a"));
    // The deletion was never saved, so reloading brings "a" back from the file.
    Preferences::Reload();
    EXPECT_TRUE(Preferences::HasKey("a"));

    Preferences::DeleteKey("a");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(OnDisk(), nlohmann::json::parse(R"({"b": 2})"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("b"));
    ASSERT_TRUE(Preferences::Save());
    // Saving an emptied store writes an empty object and does not remove the file.
    EXPECT_EQ(OnDisk(), nlohmann::json::object());
}

// A save that changes nothing leaves the file alone, unless the file is no
// longer the one the last save left.
TEST_F(PreferencesTest, ASaveWithoutChangesWritesOnlyAFileThatWentAway) {
    const std::string path = Files::PathFor(Preferences::FileName);
    int writes = 0;
    // Save replaces the file by renaming another one onto it, so counting renames whose target is
    // this path counts real writes.
    Files::SetBeforeRenameHook([&](const std::string&, const std::string& target) {
        if (target == path) ++writes;
    });
    Preferences::SetInt("volume", 3);
    ASSERT_TRUE(Preferences::Save());
    struct Case {
        const char* name;
        std::function<void()> before;
        int writes;
        int volumeOnDisk;
    };
    // The cases run in order and build on each other. The int 3 becomes the float 3.0, which
    // counts as a change of type and is written, then 4. That 4 is still in memory when the file
    // is removed or edited, so Save puts 4 back, even over the 9 written from outside.
    const std::vector<Case> cases = {
        {"nothing set", [] {}, 0, 3},
        {"the same value set again", [] { Preferences::SetInt("volume", 3); }, 0, 3},
        {"the same number as a float", [] { Preferences::SetFloat("volume", 3.0f); }, 1, 3},
        {"a new value", [] { Preferences::SetInt("volume", 4); }, 1, 4},
        {"removed from outside", [&] { std::filesystem::remove(path); }, 1, 4},
        {"edited from outside", [&] { WriteRaw(Preferences::FileName, R"({"volume": 9})"); }, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Reset after the preparation step so that only the Save below is counted.
        writes = 0;
        ASSERT_TRUE(Preferences::Save());
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(OnDisk().value("volume", 0), c.volumeOnDisk);
    }
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndTreatedAsEmpty) {
    // The name of the set-aside copy contains the current time, so the clock is fixed to make that
    // name predictable.
    Clock::Set(DateTime(2024, 3, 5, 14, 7, 9, DateTimeKind::Utc));
    // The closing brace is missing, so the text does not parse and the 3 in it must not be read.
    WriteRaw(Preferences::FileName, "{\"STORAGE_VERSION\": 3");
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("STORAGE_VERSION", -1), -1);
    Preferences::SetInt("STORAGE_VERSION", 4);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("STORAGE_VERSION", -1), 4);
    // One message covers the first load, the save and the reload, because by the time of the
    // reload a valid file has taken the damaged one's place.
    EXPECT_EQ(log.Count("damaged"), 1);
    EXPECT_EQ(ReadRaw(std::string(Preferences::FileName) + ".corrupt-20240305T140709Z"),
              "{\"STORAGE_VERSION\": 3");
}

// Tests and tools switch folders; each folder has its own preferences.
TEST_F(PreferencesTest, FollowsTheDataFolder) {
    Preferences::SetString("USER_ID", "first");
    ASSERT_TRUE(Preferences::Save());

    const std::string second = dir + "/second";
    std::filesystem::create_directories(second);
    Application::SetPersistentDataPath(second);
    EXPECT_FALSE(Preferences::HasKey("USER_ID"));
    Preferences::SetString("USER_ID", "unsaved");

    LogCapture log;
    // Switching away drops the pending value with a log message. It is neither written to the
    // second folder nor carried over into the first.
    Application::SetPersistentDataPath(dir);
    EXPECT_EQ(Preferences::GetString("USER_ID"), "first");
    EXPECT_TRUE(log.Contains("unsaved"));
    EXPECT_FALSE(std::filesystem::exists(second + "/" + Preferences::FileName));
}

}  // namespace
}  // namespace engine
