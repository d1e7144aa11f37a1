#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The ad layer's figures: readiness announced, loads asked of the ad network, the
// banner on screen, load callbacks the wrapper handled (loaded and failed),
// interstitials displayed, rewarded ads watched to the end (an interstitial
// shown for a rewarded request counts once it closes), interstitials shown
// for a rewarded request, paid-impression reports handled and their revenue
// (US dollars), and rewards granted by button class.
void AddAdSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
