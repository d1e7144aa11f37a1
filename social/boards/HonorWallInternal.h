#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "social/boards/HonorWallOps.h"

// Lists and grants honours. `onFailed` hears an HTTP error status as the
// error body's message, `onError` any other failure. Nothing is logged.
class HonorWallInternal {
public:
    using ErrorCallback = std::function<void(const std::string&)>;
    // None when the backend answered 201.
    using ListCallback =
        std::function<void(const std::optional<TarvelonSocial::Model::HonorWallResponse>&)>;

    static HonorWallInternal& GetInstance();

    void GetHonors(ListCallback onSuccess, ErrorCallback onFailed, ErrorCallback onError) const;
    void GrantHonor(std::int32_t honorId, std::function<void()> onSuccess, ErrorCallback onFailed,
                    ErrorCallback onError) const;

private:
    HonorWallOps ops_;
};
