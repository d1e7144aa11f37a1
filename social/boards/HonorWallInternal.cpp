/*
 * Sends honour requests through the ops object and unwraps each answer before the caller sees it.
 * A list or grant answer goes through HandleResponse, which either runs the success step or
 * reports to `onError`. Failures of the request itself go to `onFailed` or `onError` directly.
 */
#include "social/boards/HonorWallInternal.h"

#include <utility>

namespace M = TarvelonSocial::Model;

HonorWallInternal& HonorWallInternal::GetInstance() {
    static HonorWallInternal instance;
    return instance;
}

void HonorWallInternal::GetHonors(ListCallback onSuccess, ErrorCallback onFailed,
                                  ErrorCallback onError) const {
    // `onError` is needed twice, by the answer handler and by the request, so it is copied;
    // `onFailed` has one use and is moved.
    ops_.GetHonors(
        [onSuccess, onError](const GenericResponse<M::HonorWallResponse>& answer) {
            GenericResponseOps::HandleResponse<M::HonorWallResponse>(
                &answer,
                [&onSuccess](const std::optional<M::HonorWallResponse>& list) {
                    if (onSuccess) onSuccess(list);
                },
                onError);
        },
        std::move(onFailed), onError);
}

void HonorWallInternal::GrantHonor(std::int32_t honorId, std::function<void()> onSuccess,
                                   ErrorCallback onFailed, ErrorCallback onError) const {
    ops_.GrantHonor(
        honorId,
        [onSuccess, onError](const GenericResponse<M::HonorWallGrantResponse>& answer) {
            GenericResponseOps::HandleResponse<M::HonorWallGrantResponse>(
                &answer,
                [&onSuccess](const std::optional<M::HonorWallGrantResponse>&) {
                    // The grant's body is dropped; success carries no data.
                    if (onSuccess) onSuccess();
                },
                onError);
        },
        std::move(onFailed), onError);
}
