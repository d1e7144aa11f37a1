#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/ITarvelonAdapter.h"

namespace sdktest {

// Adapters that do nothing; tests override what they watch.
class NullAttribution : public IAttributionTarvelonAdapter {
public:
    std::string AdapterName() const override { return "NullAttribution"; }
    // The callback is not called, so attribution started through this double reports no result.
    void InitAttribution(const std::string&, bool, std::function<void(const std::string&)>,
                         bool) override {}
    void TrackAttributionEvent(const std::string&) override {}
    void TrackPurchaseRevenue(const std::string&, double, const std::string&) override {}
    void SetTrackThirdPartySharing(bool, bool, bool) override {}
    void SetTrackThirdPartySharing(bool) override {}
    void SetTrackThirdPartySharingForCcpa(bool) override {}
    std::string OtherMediationRevenueSource() const override { return ""; }
    std::string MediationRevenueSource() const override { return ""; }
    void TrackAdRevenue(const std::string&, double, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string&,
                        const std::string&,
                        const std::optional<std::map<std::string, std::string>>&) override {}
    // Drops the callback as well; a caller does not even get an empty id.
    void GetAdid(std::function<void(const std::string&)>) override {}
    void AddSessionCallbackParameter(const std::string&, const std::string&) override {}
};

class NullConsentPlatform : public IConsentPlatformTarvelonAdapter {
public:
    std::string AdapterName() const override { return "NullConsentPlatform"; }
    // None of the three callbacks runs, and GetIsCmpInitialized goes on answering false after this
    // call.
    void InitializeCmp(bool, bool, bool, bool, bool, std::function<void(bool, bool)>,
                       std::function<void()>, std::function<void()>) override {}
    void ShowSecondLayer() override {}
    // The queries from here on are constants: the double keeps no state, so nothing passed to
    // InitializeCmp changes them.
    bool DidCrashReportConsentSet() const override { return false; }
    bool DidAnalyticsConsentSet() const override { return false; }
    bool DidAttributionConsentSet() const override { return false; }
    bool GetCrashReportConsentStatus() const override { return false; }
    bool GetAnalyticsConsentStatus() const override { return false; }
    bool GetAttributionConsentStatus() const override { return false; }
    bool GetIsCmpInitialized() const override { return false; }
};

}  // namespace sdktest
