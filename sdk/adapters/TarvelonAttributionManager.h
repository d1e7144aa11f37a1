#pragma once

#include <memory>

#include "sdk/ITarvelonAdapter.h"
#include "sdk/adapters/vendors/VendorSdks.h"

// The attribution adapter: starts the attribution SDK, forwards milestones,
// revenue and data-sharing choices, and copies the install's attribution into
// the core's request envelope fields. Every operation logs its own name first.
class TarvelonAttributionManager : public IAttributionTarvelonAdapter {
public:
    static constexpr const char* kTag = "ATTRIBUTION";

    explicit TarvelonAttributionManager(
        std::shared_ptr<IAttributionSdk> sdk = VendorSdks::Attribution());

    std::string AdapterName() const override { return "TarvelonAttributionManager"; }

    // `isCvUpdateServiceEnabled` is the remote "conversion_value_service_enabled".
    void InitAttribution(const std::string& appToken, bool isCvUpdateServiceEnabled,
                         std::function<void(const std::string&)> deepLinkCallback,
                         bool isLowerThanIos145) override;
    void TrackAttributionEvent(const std::string& token) override;
    void TrackPurchaseRevenue(const std::string& token, double revenue,
                              const std::string& currency) override;
    void SetTrackThirdPartySharing(bool isEea, bool adPersonalizationStatus,
                                   bool adUserDataStatus) override;
    void SetTrackThirdPartySharing(bool isEea) override;
    void SetTrackThirdPartySharingForCcpa(bool enabled) override;
    std::string OtherMediationRevenueSource() const override;
    std::string MediationRevenueSource() const override;
    void TrackAdRevenue(
        const std::string& source, double revenue, const std::string& currency,
        const std::string& network, const std::string& unit, const std::string& placement,
        const std::string& format, const std::string& adUnitId,
        const std::optional<std::map<std::string, std::string>>& extraParams) override;
    void GetAdid(std::function<void(const std::string&)> callback) override;
    void AddSessionCallbackParameter(const std::string& key, const std::string& value) override;

private:
    // Static: the SDK may outlive the adapter.
    static void OnAttributionChanged(IAttributionSdk& sdk, const AttributionInfo& attribution);
    static void RequestAdid(IAttributionSdk& sdk, std::function<void(const std::string&)> callback);

    std::shared_ptr<IAttributionSdk> sdk_;
};
