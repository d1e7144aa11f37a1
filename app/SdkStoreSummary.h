#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The SDK's store: the local save-copy version, the collectibles waiting to
// be claimed and whether the live-ops offer images are cached.
void AddSdkStoreSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
