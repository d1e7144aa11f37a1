#pragma once

#include <nlohmann/json.hpp>

// The remote document "ExtendAdConfig": whether pay tiles that offer an ad
// show a popup with a money button instead of draining money.
struct ExtendAdRemoteConfig {
    bool moneyAndRewardedUIEnabled = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ExtendAdRemoteConfig, moneyAndRewardedUIEnabled)
