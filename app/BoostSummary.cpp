/*
 * Times each unbroken run of the speed boost by sampling its static flag, keeps the longest, and
 * writes that and the flag's current state to the summary.
 */
#include "app/BoostSummary.h"

#include <algorithm>

#include "platform/Time.h"
#include "rewards/SpeedBoostManager.h"

namespace app {

void SpeedBoostWatch::Observe() {
    const double now = engine::Time::time;
    if (SpeedBoostManager::isSpeedBoostActive) {
        if (!startedAt_) startedAt_ = now;
        longestSeconds_ = std::max(longestSeconds_, now - *startedAt_);
    } else {
        // Without this the next boost would be timed from the first one's start.
        startedAt_.reset();
    }
}

void SpeedBoostWatch::AddTo(nlohmann::ordered_json& summary) const {
    summary["speedBoostActive"] = SpeedBoostManager::isSpeedBoostActive;
    summary["speedBoostLongestSeconds"] = longestSeconds_;
}

}  // namespace app
