#pragma once

#include <memory>

#include "sdk/adapters/vendors/AppEventsSdk.h"
#include "sdk/adapters/vendors/AttributionSdk.h"
#include "sdk/adapters/vendors/ConsentSdk.h"
#include "sdk/adapters/vendors/CrashAnalyticsSdk.h"
#include "sdk/adapters/vendors/StoreReviewPlatform.h"
#include "sdk/adapters/vendors/SupportDeskSdk.h"

// The outside SDKs the adapters reach, one per kind. Each is created on first
// use as this machine's stand-in (see each interface) unless a test or tool
// set another. Main thread.
class VendorSdks {
public:
    static std::shared_ptr<ICrashAnalyticsSdk> CrashAnalytics();
    static std::shared_ptr<IAttributionSdk> Attribution();
    static std::shared_ptr<IAppEventsSdk> AppEvents();
    static std::shared_ptr<ISupportDeskSdk> SupportDesk();
    static std::shared_ptr<IConsentSdk> Consent();
    static std::shared_ptr<IStoreReviewPlatform> StoreReview();

    static void SetCrashAnalytics(std::shared_ptr<ICrashAnalyticsSdk> sdk);
    static void SetAttribution(std::shared_ptr<IAttributionSdk> sdk);
    static void SetAppEvents(std::shared_ptr<IAppEventsSdk> sdk);
    static void SetSupportDesk(std::shared_ptr<ISupportDeskSdk> sdk);
    static void SetConsent(std::shared_ptr<IConsentSdk> sdk);
    static void SetStoreReview(std::shared_ptr<IStoreReviewPlatform> platform);

    // Forgets every SDK; the next use makes fresh stand-ins.
    static void Reset();
};
