/*
 * Builds the bodies of the honour list and grant requests and posts each to its own configured
 * endpoint, with the response type chosen by the template argument.
 */
#include "social/boards/HonorWallOps.h"

#include <utility>

namespace M = TarvelonSocial::Model;

void HonorWallOps::GetHonors(ListCallback onAnswer, ErrorCallback onFailed,
                             ErrorCallback onError) const {
    // Post takes `onError` before the failure handler, the reverse of this method's own parameter
    // order; swapping them would still look plausible.
    Post<M::HonorWallResponse>(Endpoints().HonorWallEp, PrepareBodyJson(SocialBaseData()), 0,
                               std::move(onAnswer), std::move(onError),
                               FailedMessage(std::move(onFailed)));
}

void HonorWallOps::GrantHonor(std::int32_t honorId, GrantCallback onAnswer, ErrorCallback onFailed,
                              ErrorCallback onError) const {
    M::HonorWallGrantRequest request;
    request.id = honorId;
    Post<M::HonorWallGrantResponse>(Endpoints().HonorWallGrantEp, PrepareBodyJson(request), 0,
                                    std::move(onAnswer), std::move(onError),
                                    FailedMessage(std::move(onFailed)));
}
