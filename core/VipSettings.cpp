/*
 * Converts the VIP settings to and from JSON and lets a remote value take the place of the stored
 * threshold.
 */
#include "core/VipSettings.h"

#include "core/RemoteConfigUtils.h"
#include "platform/JsonRead.h"

int VipSettings::GetVipCustomerThreshold() const {
    return RemoteConfigUtils::GetRemoteIntValue(ALL_PLATFORMS_VIP_CUSTOMER_THRESHOLD,
                                                vipCustomerThreshold);
}

void to_json(nlohmann::json& json, const VipSettings& asset) {
    json = nlohmann::json{{"canVipEnter", asset.canVipEnter},
                          {"vipCustomerThreshold", asset.vipCustomerThreshold}};
}

void from_json(const nlohmann::json& json, VipSettings& asset) {
    // Fallbacks come from a fresh object, not from `asset`, so values it held before the load
    // cannot stay behind.
    const VipSettings defaults;
    asset.canVipEnter = engine::json::Value(json, "canVipEnter", defaults.canVipEnter);
    asset.vipCustomerThreshold =
        engine::json::Value(json, "vipCustomerThreshold", defaults.vipCustomerThreshold);
}
