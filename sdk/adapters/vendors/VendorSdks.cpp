/*
 * Keeps one shared pointer per SDK kind in a single static Slots object. A getter fills its slot
 * if it is empty and returns a shared copy; a setter replaces the slot, and Reset empties them
 * all. Nothing here takes a lock.
 */
#include "sdk/adapters/vendors/VendorSdks.h"

#include "sdk/adapters/vendors/ConsentPlatformSimulator.h"

namespace {

struct Slots {
    std::shared_ptr<ICrashAnalyticsSdk> crashAnalytics;
    std::shared_ptr<IAttributionSdk> attribution;
    std::shared_ptr<IAppEventsSdk> appEvents;
    std::shared_ptr<ISupportDeskSdk> supportDesk;
    std::shared_ptr<IConsentSdk> consent;
    std::shared_ptr<IStoreReviewPlatform> storeReview;
};

// A function-local static, built on the first call, so use during another file's static
// initialisation still finds it constructed.
Slots& Get() {
    static Slots slots;
    return slots;
}

// Callers name only Stand; T is deduced from the slot. A slot set to null counts as empty, so the
// next getter builds a Stand again. make_shared also gives ConsentPlatformSimulator the shared
// ownership its enable_shared_from_this base needs.
template <class Stand, class T>
std::shared_ptr<T> Ensure(std::shared_ptr<T>& slot) {
    if (!slot) slot = std::make_shared<Stand>();
    return slot;
}

}  // namespace

std::shared_ptr<ICrashAnalyticsSdk> VendorSdks::CrashAnalytics() {
    return Ensure<RecordingCrashAnalyticsSdk>(Get().crashAnalytics);
}
std::shared_ptr<IAttributionSdk> VendorSdks::Attribution() {
    return Ensure<RecordingAttributionSdk>(Get().attribution);
}
std::shared_ptr<IAppEventsSdk> VendorSdks::AppEvents() {
    return Ensure<RecordingAppEventsSdk>(Get().appEvents);
}
std::shared_ptr<ISupportDeskSdk> VendorSdks::SupportDesk() {
    return Ensure<RecordingSupportDeskSdk>(Get().supportDesk);
}
std::shared_ptr<IConsentSdk> VendorSdks::Consent() {
    return Ensure<ConsentPlatformSimulator>(Get().consent);
}
std::shared_ptr<IStoreReviewPlatform> VendorSdks::StoreReview() {
    return Ensure<NoStoreReviewPlatform>(Get().storeReview);
}

void VendorSdks::SetCrashAnalytics(std::shared_ptr<ICrashAnalyticsSdk> sdk) {
    Get().crashAnalytics = std::move(sdk);
}
void VendorSdks::SetAttribution(std::shared_ptr<IAttributionSdk> sdk) {
    Get().attribution = std::move(sdk);
}
void VendorSdks::SetAppEvents(std::shared_ptr<IAppEventsSdk> sdk) {
    Get().appEvents = std::move(sdk);
}
void VendorSdks::SetSupportDesk(std::shared_ptr<ISupportDeskSdk> sdk) {
    Get().supportDesk = std::move(sdk);
}
void VendorSdks::SetConsent(std::shared_ptr<IConsentSdk> sdk) {
    Get().consent = std::move(sdk);
}
void VendorSdks::SetStoreReview(std::shared_ptr<IStoreReviewPlatform> platform) {
    Get().storeReview = std::move(platform);
}

// Drops only the references held here. Code that kept a pointer from a getter goes on using the
// old object, while later getters return a new one.
void VendorSdks::Reset() {
    Get() = Slots{};
}
