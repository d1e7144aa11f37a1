#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The player's compliance answers of this run: "sdkTermsAccepted" (terms or
// video-privacy notice), "sdkCcpaAnswer" and "sdkGdprAnswer"; each is left
// out until answered.
void AddComplianceSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
