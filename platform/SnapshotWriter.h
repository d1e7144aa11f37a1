#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

// Keeps one file equal to the newest text handed to it, writing on a thread
// of its own so that a flush to the disk never holds up a frame. Each text
// replaces the file atomically (Files::ReplacePath); texts handed over while
// a write runs are coalesced, only the newest of them is written next. The
// destructor writes what is still pending, then stops the thread.
class SnapshotWriter {
public:
    // `fullPath` as Files::PathFor returns it.
    explicit SnapshotWriter(std::string fullPath);
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Hands over the file's next content; returns its number, counting from 1.
    std::uint64_t Submit(std::string text);
    // The newest number whose write has ended: on the disk, or failed and
    // logged (a broken disk must not hold back those who wait on it).
    std::uint64_t Settled() const { return settled_.load(std::memory_order_acquire); }
    // Blocks until everything handed over has settled.
    void WaitSettled();
    const std::string& Path() const { return path_; }

private:
    void Run();

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable work_;     // the thread waits for a text or the stop
    std::condition_variable settledChanged_;
    std::optional<std::string> pending_;
    std::uint64_t submitted_ = 0;
    std::atomic<std::uint64_t> settled_{0};
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is built
};

}  // namespace engine
