/*
 * Passes honour listing and granting on to the internal layer through one process-wide instance,
 * merging its two failure callbacks into a single one.
 */
#include "social/boards/HonorWall.h"

HonorWall& HonorWall::Instance() {
    static HonorWall instance;
    return instance;
}

void HonorWall::GetHonors(HonorWallInternal::ListCallback onSuccess,
                          HonorWallInternal::ErrorCallback onError) const {
    // Copied into both failure slots, hence not moved.
    internal_.GetHonors(std::move(onSuccess), onError, onError);
}

void HonorWall::GrantHonor(std::int32_t honorId, std::function<void()> onSuccess,
                           HonorWallInternal::ErrorCallback onError) const {
    internal_.GrantHonor(honorId, std::move(onSuccess), onError, onError);
}
