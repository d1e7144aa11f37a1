#include "platform/StorageFrame.h"

#include <atomic>

#include "platform/Files.h"

namespace engine::storage {
namespace {

// Atomic: the preferences may be saved from other threads.
std::atomic<int>& FrameDepth() {
    static std::atomic<int> depth{0};
    return depth;
}

void WritePending() {
    WritePendingSaveFiles();
    WritePendingPreferences();
}

}  // namespace

void BeginFrame() {
    ++FrameDepth();
}

void EndFrame() {
    if (FrameDepth() > 0 && --FrameDepth() == 0) WritePending();
}

bool InFrame() {
    return FrameDepth() > 0;
}

void WriteAndFlush() {
    WritePending();
    Files::FlushToDisk();
}

}  // namespace engine::storage
