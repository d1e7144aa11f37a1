#include "platform/SnapshotWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "StorageFixtures.h"
#include "platform/Files.h"

namespace engine {
namespace {

class SnapshotWriterTest : public testing::DataFolderTest {
protected:
    void TearDown() override {
        Files::SetBeforeRenameHook(nullptr);
        DataFolderTest::TearDown();
    }
};

// Texts handed over while a write is on the disk are coalesced: the next
// write is the newest of them, and everything handed over is settled.
TEST_F(SnapshotWriterTest, WritesTheNewestTextAndSkipsTheOnesInBetween) {
    std::mutex mutex;
    std::condition_variable changed;
    bool firstWriteStarted = false;
    bool release = false;
    std::vector<std::string> written;
    Files::SetBeforeRenameHook([&](const std::string& temporary, const std::string&) {
        std::unique_lock lock(mutex);
        written.push_back(*Files::ReadPath(temporary));
        firstWriteStarted = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });

    SnapshotWriter writer(Files::PathFor("queue"));
    EXPECT_EQ(writer.Submit("one"), 1u);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return firstWriteStarted; });
    }
    EXPECT_EQ(writer.Settled(), 0u) << "the first write is still on its way";
    for (const char* text : {"two", "three", "four"}) writer.Submit(text);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    writer.WaitSettled();
    EXPECT_EQ(writer.Settled(), 4u);
    EXPECT_EQ(ReadRaw("queue"), "four");
    std::lock_guard lock(mutex);
    EXPECT_EQ(written, (std::vector<std::string>{"one", "four"}));
}

// A writer that goes away writes what it was last given first.
TEST_F(SnapshotWriterTest, PendingTextIsWrittenBeforeTheWriterStops) {
    {
        SnapshotWriter writer(Files::PathFor("queue"));
        writer.Submit("kept");
    }
    EXPECT_EQ(ReadRaw("queue"), "kept");
}

}  // namespace
}  // namespace engine
