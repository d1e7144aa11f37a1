#pragma once

#include <nlohmann/json.hpp>
#include "platform/JsonRead.h"

// The remote document "ExtendAdConfig": whether pay tiles that offer an ad
// show a popup with a money button instead of draining money.
struct ExtendAdRemoteConfig {
    bool moneyAndRewardedUIEnabled = false;
};
ENGINE_JSON_RECORD(ExtendAdRemoteConfig, moneyAndRewardedUIEnabled)
