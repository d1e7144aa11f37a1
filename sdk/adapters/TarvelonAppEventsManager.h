#pragma once

#include <memory>

#include "sdk/ITarvelonAdapter.h"
#include "sdk/adapters/vendors/VendorSdks.h"

// The app-events adapter. Advertiser-id collection and tracking stay off from
// activation until AllowDataTracking, the end of the consent step. Every
// operation logs its own name first.
class TarvelonAppEventsManager : public IAppEventsTarvelonAdapter {
public:
    static constexpr const char* kTag = "APP-EVENTS";

    explicit TarvelonAppEventsManager(std::shared_ptr<IAppEventsSdk> sdk = VendorSdks::AppEvents());

    std::string AdapterName() const override { return "TarvelonAppEventsManager"; }

    void ActivateAppEvents(const std::string& appId, const std::string& clientToken) override;
    void AllowDataTracking() override;
    void LogAdImpression(float revenue, const std::string& currency) override;
    void LogPurchase(float amount, const std::string& currency) override;

private:
    std::shared_ptr<IAppEventsSdk> sdk_;
};
