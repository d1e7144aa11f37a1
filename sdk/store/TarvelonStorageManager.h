#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Routine.h"
#include "sdk/TarvelonCoreSlots.h"
#include "sdk/store/StorageRecords.h"

// A save model the SDK keeps on the backend. Its JSON form is what is stored
// and uploaded, and what collectible claims change, member by member.
class ITarvelonStorage {
public:
    virtual ~ITarvelonStorage() = default;
    virtual nlohmann::json ToJson() const = 0;
    // Members present in `json` replace the model's; others stay.
    virtual void FromJson(const nlohmann::json& json) = 0;
};

// The storage requests of the backend and the live-ops service. Each returns
// a routine to start on the core.
class StorageOps {
public:
    static engine::Routine StorageDownload(
        std::int32_t version, std::function<void(const StorageDownloadResponse&)> onComplete,
        std::function<void(const std::string&)> onError);
    static engine::Routine StorageUpload(Storage storage);
};

class CollectibleOps {
public:
    static engine::Routine GetCollectibles(
        std::function<void(const std::vector<Collectible>&)> onComplete,
        std::function<void(const std::string&)> onError);
    static engine::Routine NotifyClaimed(std::string id);
};

// The SDK's remote storage and collectibles (a singleton created on first
// use; the core reaches it through its storage slot). Main thread.
class TarvelonStorageManager {
public:
    static constexpr const char* STORAGE_VERSION = "STORAGE_VERSION";
    static constexpr const char* STORAGE_LOCAL = "TARVELON_STORAGE_LOCAL";

    static TarvelonStorageManager& GetInstance();
    // The core's storage slot, forwarding to this manager.
    static std::unique_ptr<ITarvelonRemoteStorage> CreateSlot();
    // Back to a fresh manager. For tests.
    static void ResetForTests();

    // At start: the local copy, then the download and the collectibles.
    void RequestStorage();
    // Binds the game's save model (once per run) and starts the periodic save.
    template <class T>
    void LoadStorage(std::shared_ptr<T> model, bool autoClaim) {
        static_assert(std::is_base_of_v<ITarvelonStorage, T>);
        LoadModel(std::move(model), autoClaim);
    }
    // Stores the model when it changed and schedules its upload.
    void SaveStorage();
    // The player confirmed the collectible on screen.
    void ReceiveCollectibleResponse();
    void ClaimNextCollectible();
    void ShowNextCollectiblePopUp();
    // The collectible notice: the SDK popup when its switch is on (falling
    // back to the native dialog when it cannot be shown), else the native dialog.
    void ShowCollectiblePopUpView(const std::string& message, const std::string& buttonText);

    int GetPendingCollectiblesCount() const { return static_cast<int>(collectiblesQueue.size()); }
    bool HasPendingCollectibles() const { return !collectiblesQueue.empty(); }
    std::vector<CollectibleInfo> GetPendingCollectibles() const;
    const Storage& LoadedStorage() const { return _loadedStorage; }
    bool IsUploadInFlight() const { return _isStorageUploadInFlight; }
    const std::optional<Storage>& PendingUpload() const { return _pendingUploadSnapshot; }

private:
    TarvelonStorageManager() = default;
    void LoadModel(std::shared_ptr<ITarvelonStorage> model, bool autoClaim);
    void OnDownloaded(const StorageDownloadResponse& response);
    void WriteLocalCopy() const;
    void ScheduleUpload(Storage snapshot);
    engine::Routine UploadRoutine(Storage snapshot);
    engine::Routine PeriodicSaveRoutine(float interval);
    void Claim(const Collectible& collectible);
    void ApplyEntry(nlohmann::json& model, const KV& entry) const;

    std::shared_ptr<ITarvelonStorage> _modelReference;
    Storage _loadedStorage;
    std::deque<Collectible> collectiblesQueue;
    bool _autoClaimEnabled = false;
    bool _isStorageUploadInFlight = false;
    std::optional<Storage> _pendingUploadSnapshot;
};
