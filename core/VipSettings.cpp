#include "core/VipSettings.h"

#include "core/RemoteConfigUtils.h"

int VipSettings::GetVipCustomerThreshold() const {
    return RemoteConfigUtils::GetRemoteIntValue(ALL_PLATFORMS_VIP_CUSTOMER_THRESHOLD,
                                                vipCustomerThreshold);
}

void to_json(nlohmann::json& json, const VipSettings& asset) {
    json = nlohmann::json{{"canVipEnter", asset.canVipEnter},
                          {"vipCustomerThreshold", asset.vipCustomerThreshold}};
}

void from_json(const nlohmann::json& json, VipSettings& asset) {
    const VipSettings defaults;
    asset.canVipEnter = json.value("canVipEnter", defaults.canVipEnter);
    asset.vipCustomerThreshold = json.value("vipCustomerThreshold", defaults.vipCustomerThreshold);
}
