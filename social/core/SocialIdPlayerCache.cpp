/*
 * Answers lookups of other players' records from an in-memory map and goes to the backend when the
 * map has no entry or a refresh is forced. A fetched record enters the map before the caller sees
 * it, so later lookups for that id need no request.
 */
#include "social/core/SocialIdPlayerCache.h"

#include "sdk/TarvelonLog.h"
#include "social/core/SocialUtils.h"
#include "social/core/TeamRequests.h"

using TarvelonSocial::Model::Player;

void SocialIdPlayerCache::GetPlayer(const std::string& socialId, PlayerCallback onResponse,
                                    ErrorCallback onFailed, ErrorCallback onError,
                                    bool forceRefresh) {
    if (!forceRefresh) {
        if (const Player* cached = Find(socialId)) {
            // A copy: the callback may reach the cache again.
            const Player record = *cached;
            if (onResponse) onResponse(record);
            return;
        }
    }
    const std::string url =
        SocialUtils::FillPathPlaceholder(Endpoints().GetPlayerWithSocialIDEp, "{socialId}", socialId);
    // The handler captures `this`, so the cache has to outlive the request. Two calls for one id
    // made before an answer arrives each send a request, and the later answer's record stays.
    Post<Player>(
        url, PrepareBodyJson(TarvelonSocial::Model::PlayerRequest()), 0,
        [this, socialId, onResponse, onError](const GenericResponse<Player>& answer) {
            HandleResponse<Player>(
                &answer,
                [this, socialId, onResponse, onError](std::optional<Player> player) {
                    if (!player) {
                        if (onError) onError("Player data is missing");
                        return;
                    }
                    players_[socialId] = *player;
                    if (onResponse) onResponse(*player);
                },
                onError);
        },
        [onError](const std::string& error) {
            TarvelonLog::LogError("Social", error);
            if (onError) onError(error);
        },
        FailedMessage(std::move(onFailed)));
}

// The pointer refers to the map's own entry: adding other ids leaves it valid, but a refresh of
// the same id overwrites the record behind it.
const Player* SocialIdPlayerCache::Find(const std::string& socialId) const {
    const auto found = players_.find(socialId);
    return found == players_.end() ? nullptr : &found->second;
}
