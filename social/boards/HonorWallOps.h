#pragma once

#include <cstdint>
#include <functional>

#include "social/boards/HonorWallRecords.h"
#include "social/core/GenericResponseOps.h"

// The honour wall's requests, signed POSTs on the SDK core without a
// time-out of their own. `onFailed` hears an HTTP error status as the error
// body's message.
class HonorWallOps : public GenericResponseOps {
public:
    using ListCallback =
        std::function<void(const GenericResponse<TarvelonSocial::Model::HonorWallResponse>&)>;
    using GrantCallback =
        std::function<void(const GenericResponse<TarvelonSocial::Model::HonorWallGrantResponse>&)>;

    void GetHonors(ListCallback onAnswer, ErrorCallback onFailed, ErrorCallback onError) const;
    void GrantHonor(std::int32_t honorId, GrantCallback onAnswer, ErrorCallback onFailed,
                    ErrorCallback onError) const;
};
