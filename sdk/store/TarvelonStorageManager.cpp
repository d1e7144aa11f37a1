#include "sdk/store/TarvelonStorageManager.h"

#include "sdk/TarvelonLog.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/popups/CollectiblesPopup.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/TarvelonPopupManager.h"

TarvelonStorageManager& TarvelonStorageManager::GetInstance() {
    static TarvelonStorageManager instance;
    return instance;
}

void TarvelonStorageManager::ShowCollectiblePopUpView(const std::string& message,
                                                      const std::string& buttonText) {
    if (PopupUIConfig::UseNewPopupSystem(PopupType::Collectibles)) {
        if (auto* popup = TarvelonPopupManager::Instance().ShowPopup<CollectiblesPopup>(
                PopupPaths::Collectibles)) {
            popup->Initialize(message, buttonText);
            return;
        }
        TarvelonLog::Log("TARVELON-StorageManager",
                         "Failed to show CollectiblesPopup; falling back to native.");
    }
    TarvelonAndroid::ShowCollectibleDialog(message, buttonText);
}
