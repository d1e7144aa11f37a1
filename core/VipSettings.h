#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ScriptableBase.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// The VIP-customer settings of a platform.
class VipSettings : public ScriptableBase {
public:
    static constexpr const char* ALL_PLATFORMS_VIP_CUSTOMER_THRESHOLD =
        "AllPlatformsVipCustomerThreshold";

    // Templates of the VIP customers; scene wiring, not part of the asset file.
    std::vector<engine::Ref<engine::GameObject>> vipCustomerPrefabs;
    bool canVipEnter = false;
    int vipCustomerThreshold = 0;

    std::string_view AssetTypeName() const override { return "VipSettings"; }

    // Remote "AllPlatformsVipCustomerThreshold", default vipCustomerThreshold.
    int GetVipCustomerThreshold() const;
};

void to_json(nlohmann::json& json, const VipSettings& asset);
void from_json(const nlohmann::json& json, VipSettings& asset);
