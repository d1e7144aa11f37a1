// The facade's storage and collectible operations.
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"
#include "sdk/store/TarvelonStorageManager.h"

// Only writes a log line; no storage is read or requested here.
void Tarvelon::LogLoadingStorage() {
    TarvelonLog::Log("STORAGE", "Loading storage data");
}

void Tarvelon::SaveStorage() {
    TarvelonStorageManager::GetInstance().SaveStorage();
}

int Tarvelon::GetPendingCollectiblesCount() {
    return TarvelonStorageManager::GetInstance().GetPendingCollectiblesCount();
}

bool Tarvelon::HasPendingCollectibles() {
    return TarvelonStorageManager::GetInstance().HasPendingCollectibles();
}

// Returned by value, so a later claim does not change a list already handed out.
std::vector<CollectibleInfo> Tarvelon::GetPendingCollectibles() {
    return TarvelonStorageManager::GetInstance().GetPendingCollectibles();
}

// An empty queue is only logged, so no check is needed first.
void Tarvelon::ClaimNextCollectible() {
    TarvelonStorageManager::GetInstance().ClaimNextCollectible();
}
