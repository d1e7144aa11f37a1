/*
 * Completes the simulated initialisation through the main-thread queue. The completion callback
 * runs even for an empty app id, so callers must check IsInitialized; nothing happens if the SDK
 * object is gone by then.
 */
#include "sdk/adapters/vendors/AppEventsSdk.h"

#include <memory>

#include "platform/MainThread.h"

void RecordingAppEventsSdk::Init(const std::string& appId, const std::string& /*clientToken*/,
                                 const std::string& initLocale,
                                 std::function<void()> onInitComplete) {
    locale = initLocale;
    const bool valid = !appId.empty();
    engine::MainThread::Post([self = weak_from_this(), valid, done = std::move(onInitComplete)] {
        auto sdk = self.lock();
        if (!sdk) return;
        sdk->initialized = valid;
        if (done) done();
    });
}
