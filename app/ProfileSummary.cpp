/*
 * Copies two static ProfileManager values into the caller's JSON summary, overwriting keys already
 * there.
 */
#include "app/ProfileSummary.h"

#include "presentation/profile/ProfileManager.h"

namespace app {

void AddProfileSummaryFields(nlohmann::ordered_json& summary) {
    summary["playerFlag"] = ProfileManager::flag;
    summary["leaderboardRow"] = ProfileManager::leaderboardRow;
}

}  // namespace app
