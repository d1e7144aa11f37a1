#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StorageFixtures.h"
#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::DataFolderTest {};

// Whatever the caller passes, nothing is read or written outside the folder.
TEST_F(FilesTest, NamesThatLeaveTheFolderAreRefused) {
    const std::string outside = (fs::path(dir).parent_path() / "escape.txt").string();
    const std::string cases[] = {
        "",  "..",   "../escape.txt", "a/../../escape.txt",   outside, "/etc/hostname",
        ".", "a/..", "sub/",          std::string("a\0b", 3),
    };
    for (const auto& name : cases) {
        SCOPED_TRACE("'" + name + "'");
        LogCapture log;
        EXPECT_EQ(Files::PathFor(name), "");
        EXPECT_FALSE(Files::WriteAllText(name, "x"));
        EXPECT_FALSE(Files::ReadAllText(name).has_value());
        EXPECT_FALSE(Files::Exists(name));
        EXPECT_FALSE(Files::Delete(name));
        EXPECT_TRUE(log.Contains("refused"));
        EXPECT_FALSE(fs::exists(outside));
    }
}

TEST_F(FilesTest, NamesInsideTheFolderRoundTrip) {
    struct Case {
        std::string name;
        std::string stored;  // where it must land, relative to the folder
        std::string text;
    };
    const Case cases[] = {
        {"plain", "plain", "hello"},
        {"USER_DB_ID", "USER_DB_ID", ""},
        {"sub/dir/file.bin", "sub/dir/file.bin", std::string("a\0b\r\nc\xff", 7)},
        {"./dot.txt", "dot.txt", "dot"},
        {"x/../inside.txt", "inside.txt", "normalised"},
        {dir + "/absolute.txt", "absolute.txt", "a full path inside the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Files::PathFor(c.name), (fs::path(dir) / c.stored).string());
        EXPECT_FALSE(Files::Exists(c.name));
        EXPECT_FALSE(Files::ReadAllText(c.name).has_value());
        ASSERT_TRUE(Files::WriteAllText(c.name, c.text));
        EXPECT_TRUE(Files::Exists(c.name));
        EXPECT_EQ(ReadRaw(c.stored), c.text);
        EXPECT_EQ(Files::ReadAllText(Files::PathFor(c.name)), c.text);
        ASSERT_TRUE(Files::WriteAllText(c.name, c.text + " again"));
        EXPECT_EQ(Files::ReadAllText(c.name), c.text + " again");
        EXPECT_TRUE(Files::Delete(c.name));
        EXPECT_FALSE(Files::Exists(c.name));
        EXPECT_FALSE(Files::Delete(c.name));
        // A missing file is an ordinary answer, not an error.
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());
}

// Until the rename, readers see the old file whole; the new text is complete
// in the temporary beside it.
TEST_F(FilesTest, TheOldFileStandsUntilTheRename) {
    ASSERT_TRUE(Files::WriteAllText("queue", "old"));
    std::string seenTarget, seenTemporary, temporaryPath;
    Files::SetBeforeRenameHook([&](const std::string& temporary, const std::string& target) {
        temporaryPath = temporary;
        seenTarget = *Files::ReadPath(target);
        seenTemporary = *Files::ReadPath(temporary);
    });
    ASSERT_TRUE(Files::WriteAllText("queue", "new"));
    EXPECT_EQ(seenTarget, "old");
    EXPECT_EQ(seenTemporary, "new");
    EXPECT_EQ(fs::path(temporaryPath).parent_path(), fs::path(dir));
    EXPECT_EQ(Files::ReadAllText("queue"), "new");
    EXPECT_FALSE(fs::exists(temporaryPath));
}

TEST_F(FilesTest, AFailedReplaceLeavesNoTraceAndIsReported) {
    // A folder where the file should be makes the rename fail.
    fs::create_directories(PathOf("blocked/child"));
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllText("blocked", "text"));
    EXPECT_TRUE(log.Contains("cannot write"));
    EXPECT_TRUE(fs::is_directory(PathOf("blocked/child")));
    EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());

    // Reading a folder is an error too, not an empty text.
    log.Clear();
    EXPECT_FALSE(Files::ReadAllText("blocked").has_value());
    EXPECT_TRUE(log.Contains("not a regular file"));
}

TEST_F(FilesTest, WritingRecreatesAMissingDataFolder) {
    fs::remove_all(dir);
    ASSERT_TRUE(Files::WriteAllText("CACHED_OPEN_RESPONSE", "{}"));
    EXPECT_EQ(ReadRaw("CACHED_OPEN_RESPONSE"), "{}");
}

}  // namespace
}  // namespace engine
