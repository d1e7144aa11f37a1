#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The SDK's store: the local save-copy version and the collectibles waiting
// to be claimed.
void AddSdkStoreSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
