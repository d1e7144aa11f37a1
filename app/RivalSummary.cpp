/*
 * Walks the scene's RivalPlatform objects once and writes their totals into the caller's JSON
 * summary, or leaves it untouched when no engine is running.
 */
#include "app/RivalSummary.h"

#include <algorithm>

#include "growth/RivalPlatform.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace app {

void AddRivalSummaryFields(nlohmann::ordered_json& summary) {
    if (!engine::Engine::TryCurrent()) return;
    int active = 0;
    int earnedMax = 0;
    int parts = 0;
    for (const RivalPlatform* rival : engine::FindObjectsOfType<RivalPlatform>()) {
        ++active;
        // Starting from 0, the maximum stays 0 with no rivals.
        earnedMax = std::max(earnedMax, rival->GetEarnedLifeTimeScore());
        parts += rival->ActivePartCount();
    }
    summary["rivalsActive"] = active;
    summary["rivalEarnedMax"] = earnedMax;
    summary["rivalParts"] = parts;
}

}  // namespace app
