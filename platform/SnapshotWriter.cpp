/*
 * Submit stores the newest text under the mutex and wakes the thread; Run takes it, writes it,
 * then publishes its number for Settled and WaitSettled.
 */
#include "platform/SnapshotWriter.h"

#include <utility>

#include "platform/Files.h"

namespace engine {

SnapshotWriter::SnapshotWriter(std::string fullPath)
    : path_(std::move(fullPath)), thread_([this] { Run(); }) {}

SnapshotWriter::~SnapshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_one();
    thread_.join();
}

std::uint64_t SnapshotWriter::Submit(std::string text) {
    std::uint64_t number;
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(text);
        number = ++submitted_;
    }
    work_.notify_one();
    return number;
}

void SnapshotWriter::WaitSettled() {
    std::unique_lock lock(mutex_);
    settledChanged_.wait(lock, [this] { return Settled() >= submitted_; });
}

void SnapshotWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return pending_.has_value() || stop_; });
        // Pending text is written before a stop is obeyed.
        if (!pending_) return;
        std::string text = std::move(*pending_);
        pending_.reset();
        // Still the number of the text just taken, as both change under the lock. If 2, 3 and 4
        // arrive during one write, the next settles 4 and so all three.
        const std::uint64_t number = submitted_;
        // Released so that Submit need not wait for the disk.
        lock.unlock();
        Files::ReplacePath(path_, text);
        lock.lock();
        settled_.store(number, std::memory_order_release);
        settledChanged_.notify_all();
    }
}

}  // namespace engine
