#pragma once

#include <memory>

#include "sdk/ITarvelonAdapter.h"
#include "sdk/adapters/vendors/VendorSdks.h"

// The analytics and crash-report adapter, and the logger's crash reporter.
// Unusable until its dependency check has succeeded (the ads wrapper starts
// it); until then every operation but the first two is skipped. Made with
// make_shared: asynchronous answers hold it weakly.
class TarvelonCrashAnalyticsManager
    : public ICrashAnalyticsTarvelonAdapter,
      public std::enable_shared_from_this<TarvelonCrashAnalyticsManager> {
public:
    static constexpr const char* kTag = "CRASH-ANALYTICS";

    explicit TarvelonCrashAnalyticsManager(
        std::shared_ptr<ICrashAnalyticsSdk> sdk = VendorSdks::CrashAnalytics());

    std::string AdapterName() const override { return "TarvelonCrashAnalyticsManager"; }

    void InitializeCrashAnalytics(std::function<void()> onInitialized) override;
    bool IsAvailable() const override { return isAvailable; }
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void GetAnalyticsInstanceId(
        std::function<void(const std::optional<std::string>&)> callback) override;
    // Nulls are left out; integers go as 64-bit integers, floats as doubles,
    // bools as 1 or 0.
    void LogEvent(const std::string& name,
                  const std::optional<AdapterParameters>& parameters) override;
    void SetAnalyticsConsent(bool granted) override;
    void SetConsentForCcpa(bool accepted) override { SetAnalyticsConsent(accepted); }
    void SetCrashReportUserId(const std::string& userId) override;
    void SetCrashReportCollectionEnabled(bool enabled) override;
    void SetCustomKey(const std::string& key, const std::string& value) override;
    void LogMessage(const std::string& message) override;
    void LogException(const std::exception& exception) override;

private:
    std::shared_ptr<ICrashAnalyticsSdk> sdk_;
    bool isAvailable = false;
};
