#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// The real calls, each noted as it is made; the folder's sync can be made to fail.
class RecordedCalls {
public:
    Files::SystemCalls Calls() {
        const Files::SystemCalls real = Files::RealSystemCalls();
        Files::SystemCalls calls = real;
        calls.createTemporary = [this, real](char* pattern) {
            const int fd = real.createTemporary(pattern);
            temporaryFd = fd;
            Note("create temporary");
            return fd;
        };
        calls.write = [this, real](int fd, const char* data, std::size_t size) {
            Note(fd == temporaryFd ? "write temporary" : "write ?");
            return real.write(fd, data, size);
        };
        calls.sync = [this, real](int fd) {
            if (fd == folderFd) {
                Note("sync folder");
                if (folderSyncFails) {
                    errno = EIO;
                    return -1;
                }
            } else {
                Note(fd == syncedFd      ? "sync file"
                     : fd == temporaryFd ? "sync temporary"
                                         : "sync ?");
            }
            return real.sync(fd);
        };
        calls.close = [this, real](int fd) {
            // Descriptor numbers come back: forget each one as it closes.
            if (fd == folderFd) {
                Note("close folder");
                folderFd = -1;
            } else {
                Note(fd == syncedFd      ? "close file"
                     : fd == temporaryFd ? "close temporary"
                                         : "close ?");
                if (fd == syncedFd) syncedFd = -1;
                if (fd == temporaryFd) temporaryFd = -1;
            }
            return real.close(fd);
        };
        calls.rename = [this, real](const char* from, const char* to) {
            Note("rename");
            return real.rename(from, to);
        };
        calls.openFolder = [this, real](const char* folder) {
            const int fd = real.openFolder(folder);
            folderFd = fd;
            openedFolder = folder;
            Note("open folder");
            return fd;
        };
        calls.openFile = [this, real](const char* path) {
            const int fd = real.openFile(path);
            syncedFd = fd;
            Note("open file");
            return fd;
        };
        return calls;
    }

    // Calls on the test's thread and on the background writer's, apart.
    void Note(const std::string& call) {
        std::lock_guard lock(mutex);
        (std::this_thread::get_id() == caller ? callerCalls : writerCalls).push_back(call);
    }
    std::vector<std::string> CallerCalls() const {
        std::lock_guard lock(mutex);
        return callerCalls;
    }
    std::vector<std::string> WriterCalls() const {
        std::lock_guard lock(mutex);
        return writerCalls;
    }

    mutable std::mutex mutex;
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> callerCalls;
    std::vector<std::string> writerCalls;
    std::string openedFolder;
    bool folderSyncFails = false;

private:
    int temporaryFd = -1;
    int folderFd = -1;
    int syncedFd = -1;
};

class FilesSystemCallsTest : public FilesTest {
protected:
    void TearDown() override {
        Files::SetSystemCalls(std::nullopt);
        FilesTest::TearDown();
    }
};

// A replace writes the temporary and renames it over the file on the
// caller's thread, with no sync; the background writer later syncs the
// file, then the folder that holds the new name, once for all the replaces
// of that moment. A folder that cannot be synced is reported once per file
// and the file still counts as written.
TEST_F(FilesSystemCallsTest, ReplaceRenamesAtOnceAndSyncsFileAndFolderLaterInOneBatch) {
    for (const bool folderSyncFails : {false, true}) {
        SCOPED_TRACE(folderSyncFails ? "the folder sync fails" : "all goes well");
        Files::FlushToDisk();  // nothing of earlier writes in this record
        RecordedCalls recorded;
        recorded.folderSyncFails = folderSyncFails;
        Files::SetSystemCalls(recorded.Calls());
        const std::string name = folderSyncFails ? "sub/save.json" : "save.json";
        LogCapture log;
        EXPECT_TRUE(Files::WriteAllText(name, "first"));
        EXPECT_TRUE(Files::WriteAllText(name, "second"));
        EXPECT_EQ(ReadRaw(name), "second");
        const std::vector<std::string> oneReplace = {"create temporary", "write temporary",
                                                     "close temporary", "rename"};
        std::vector<std::string> expected = oneReplace;
        expected.insert(expected.end(), oneReplace.begin(), oneReplace.end());
        // The folder is made when the first temporary cannot be created in it.
        if (name.find('/') != std::string::npos)
            expected.insert(expected.begin(), "create temporary");
        EXPECT_EQ(recorded.CallerCalls(), expected) << "nothing synced on the caller's thread";

        Files::FlushToDisk();
        const std::vector<std::string> oneSync = {"open file",   "sync file",   "close file",
                                                  "open folder", "sync folder", "close folder"};
        // One batch, or two when the writer's second ran out between the writes.
        std::vector<std::string> twoSyncs = oneSync;
        twoSyncs.insert(twoSyncs.end(), oneSync.begin(), oneSync.end());
        const auto synced = recorded.WriterCalls();
        EXPECT_TRUE(synced == oneSync || synced == twoSyncs) << ::testing::PrintToString(synced);
        Files::FlushToDisk();
        EXPECT_EQ(recorded.WriterCalls(), synced) << "nothing left to sync";
        EXPECT_EQ(recorded.CallerCalls(), expected);
        EXPECT_EQ(fs::path(recorded.openedFolder), fs::path(Files::PathFor(name)).parent_path());
        EXPECT_EQ(log.Count("cannot sync its folder"), folderSyncFails ? 1 : 0)
            << "once per file, however often it fails";
        if (folderSyncFails) {
            EXPECT_TRUE(log.Contains("sub/save.json"));
        }
        EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());
    }
}

TEST_F(FilesTest, WritingRecreatesAMissingDataFolder) {
    fs::remove_all(dir);
    ASSERT_TRUE(Files::WriteAllText("CACHED_OPEN_RESPONSE", "{}"));
    EXPECT_EQ(ReadRaw("CACHED_OPEN_RESPONSE"), "{}");
}

// A folder that was there at one write and went before the next is made
// again; one that cannot be made (a file holds its name) fails the write,
// reported, with no temporary left behind.
TEST_F(FilesTest, AFolderGoneBetweenWritesIsMadeAgainOrTheWriteFails) {
    ASSERT_TRUE(Files::WriteAllText("sub/inner/file.json", "first"));
    fs::remove_all(fs::path(dir) / "sub");
    ASSERT_TRUE(Files::WriteAllText("sub/inner/file.json", "second"));
    EXPECT_EQ(ReadRaw("sub/inner/file.json"), "second");

    fs::remove_all(fs::path(dir) / "sub");
    ASSERT_TRUE(Files::WriteAllText("sub", "a file where the folder was"));
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllText("sub/inner/file.json", "third"));
    EXPECT_TRUE(log.Contains("cannot create the folder of"));
    EXPECT_EQ(ReadRaw("sub"), "a file where the folder was");
    EXPECT_TRUE(EntriesContaining(std::string(Files::TemporaryMarker)).empty());
}

}  // namespace
}  // namespace engine
