/*
 * Offers games one shared entry point to the honour wall, with a single error callback per
 * request.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "social/boards/HonorWallInternal.h"

// The honour wall a game calls: every failure reaches `onError`.
class HonorWall {
public:
    static HonorWall& Instance();

    void GetHonors(HonorWallInternal::ListCallback onSuccess,
                   HonorWallInternal::ErrorCallback onError) const;
    void GrantHonor(std::int32_t honorId, std::function<void()> onSuccess,
                    HonorWallInternal::ErrorCallback onError) const;

private:
    // Bound once to the shared internal instance, so this class owns no request state itself.
    HonorWallInternal& internal_ = HonorWallInternal::GetInstance();
};
