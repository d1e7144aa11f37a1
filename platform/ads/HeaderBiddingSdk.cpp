#include "platform/ads/HeaderBiddingSdk.h"

#include <mutex>

#include "platform/MainThread.h"

namespace engine {
namespace {

class OfflineHeaderBiddingSdk : public IHeaderBiddingSdk {
public:
    void Init(const std::string&) override {}
    void SetAdNetwork(const std::string&) override {}
    void SetCustomRichMediaPolicy(const std::vector<std::string>&) override {}
    void RequestVideo(const std::string&, int, int, OnSuccess, OnFailure onFailure) override {
        Fail(std::move(onFailure));
    }
    void RequestBanner(const std::string&, int, int, OnSuccess, OnFailure onFailure) override {
        Fail(std::move(onFailure));
    }

private:
    static void Fail(OnFailure onFailure) {
        // Without the test an empty callback would throw std::bad_function_call when the posted
        // work calls it.
        if (onFailure) MainThread::Post([onFailure] { onFailure("no network"); });
    }
};

std::mutex slotMutex;
std::shared_ptr<IHeaderBiddingSdk>& Slot() {
    static std::shared_ptr<IHeaderBiddingSdk> slot;
    return slot;
}

}  // namespace

IHeaderBiddingSdk& HeaderBiddingSdk::Current() {
    std::lock_guard lock(slotMutex);
    if (!Slot()) Slot() = std::make_shared<OfflineHeaderBiddingSdk>();
    return *Slot();
}

void HeaderBiddingSdk::Set(std::shared_ptr<IHeaderBiddingSdk> sdk) {
    std::lock_guard lock(slotMutex);
    Slot() = std::move(sdk);
}

}  // namespace engine
