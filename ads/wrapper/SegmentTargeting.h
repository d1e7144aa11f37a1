#pragma once

#include <nlohmann/json.hpp>

#include "sdk/ExpressionParser.h"

class LtvManager;

namespace engine {
class IMediationSdk;
}

// Tells the mediation SDK, before it starts, which audience segments the
// player belongs to. The open response's "segment_config" lists segment
// groups of categories, each with a condition over the player's metrics.
namespace SegmentTargeting {

// "isBuyer", "level", "totalInterstitialCount", "totalRewardedCount",
// "timespend" (whole minutes) and "ltv".
ExpressionParser::Context PlayerMetrics(const LtvManager& ltv);

// Gives the mediation SDK the segments whose categories match, when any do.
// A missing or empty configuration, and any failure, is logged; nothing is
// thrown, so the mediation start goes on. Without a lifetime-value manager
// nothing happens.
void Apply(const nlohmann::json& segmentConfig, const LtvManager* ltv, engine::IMediationSdk& sdk);

}  // namespace SegmentTargeting
