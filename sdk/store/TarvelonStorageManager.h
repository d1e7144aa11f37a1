#pragma once

#include <string>

// The SDK's remote storage and collectibles (a singleton created on first
// use). So far only the collectible notice is here; the storage requests and
// the collectible queue join it in place.
class TarvelonStorageManager {
public:
    static TarvelonStorageManager& GetInstance();

    // The collectible notice: the SDK popup when its switch is on (falling
    // back to the native dialog when it cannot be shown), else the native dialog.
    void ShowCollectiblePopUpView(const std::string& message, const std::string& buttonText);

private:
    TarvelonStorageManager() = default;
};
