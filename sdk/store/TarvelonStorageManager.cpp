/*
 * Keeps the game's model document on the device, in step with the backend, and applies
 * collectibles to it. RequestStorage reads the local copy and starts both downloads; LoadModel
 * then fills the model from _loadedStorage, which is also what later saves are compared with. A
 * changed save raises the version, writes the preferences and hands a snapshot to an upload chain
 * that runs one request at a time. A claim takes the front of collectiblesQueue, edits the model
 * through its JSON form, notifies the backend and moves on to the next popup.
 */
#include "sdk/store/TarvelonStorageManager.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "platform/Preferences.h"
#include "platform/Time.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonData.h"
#include "sdk/TarvelonLog.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/popups/CollectiblesPopup.h"
#include "sdk/popups/PopupUIConfig.h"
#include "sdk/popups/TarvelonPopupManager.h"

namespace {

constexpr const char* kManagerTag = "TARVELON-StorageManager";
constexpr const char* kStorageOpsTag = "TARVELON-StorageOps";
constexpr const char* kCollectibleOpsTag = "TARVELON-CollectibleOps";

std::int64_t CurrentSessionId() {
    TarvelonCore* core = TarvelonCore::Instance();
    return core ? core->GetCurrentSession().start_time : 0;
}

// Every request body below goes through this, so all four carry the session id current when the
// request was created.
std::string Wrapped(const BaseData& record) {
    return TarvelonData::Wrap(record.ToJsonString(), CurrentSessionId()).ToJsonString();
}

double StorageTimeout() {
    return static_cast<double>(ReadRemote(SdkRemoteKeys::StorageTimeout));
}

// Without a core the routine is dropped unstarted and the caller is not told.
void StartOnCore(engine::Routine routine) {
    if (TarvelonCore* core = TarvelonCore::Instance()) core->StartCoroutine(std::move(routine));
}

std::unique_ptr<TarvelonStorageManager>& InstanceSlot();

// Holds no state and looks the manager up on each call, so it keeps working after ResetForTests
// has dropped the instance.
class StorageSlot : public ITarvelonRemoteStorage {
public:
    void RequestRemoteStorage() override { TarvelonStorageManager::GetInstance().RequestStorage(); }
    void SaveRemoteStorage() override { TarvelonStorageManager::GetInstance().SaveStorage(); }
    void ReceiveCollectibleResponse() override {
        TarvelonStorageManager::GetInstance().ReceiveCollectibleResponse();
    }
    int PendingCollectibleCount() const override {
        return TarvelonStorageManager::GetInstance().GetPendingCollectiblesCount();
    }
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// `value` in the JSON kind of `current`; none when it does not convert.
std::optional<nlohmann::json> ConvertTo(const nlohmann::json& current, const nlohmann::json& value) {
    using engine::json::TryGet;
    if (current.is_number_integer()) {
        if (value.is_string()) {
            try {
                std::size_t used = 0;
                const long long parsed = std::stoll(value.get<std::string>(), &used);
                // The whole text has to be a number: "12" is taken, while "12a" stops after two
                // characters and is refused. Empty or out-of-range text makes std::stoll throw and
                // ends in nullopt as well.
                if (used == value.get<std::string>().size()) return nlohmann::json(parsed);
            } catch (const std::exception&) {
            }
            return std::nullopt;
        }
        if (auto number = TryGet<std::int64_t>(value)) return nlohmann::json(*number);
        return std::nullopt;
    }
    if (current.is_number_float()) {
        if (value.is_string()) {
            try {
                std::size_t used = 0;
                const double parsed = std::stod(value.get<std::string>(), &used);
                if (used == value.get<std::string>().size()) return nlohmann::json(parsed);
            } catch (const std::exception&) {
            }
            return std::nullopt;
        }
        if (auto number = TryGet<double>(value)) return nlohmann::json(*number);
        return std::nullopt;
    }
    if (current.is_string()) {
        if (value.is_string()) return value;
        // dump gives the JSON spelling, so 5 becomes "5" and true becomes "true".
        if (value.is_number() || value.is_boolean()) return nlohmann::json(value.dump());
        return std::nullopt;
    }
    if (current.is_boolean()) {
        if (value.is_boolean()) return value;
        return std::nullopt;
    }
    // A null member has no kind to keep and takes anything; arrays and objects are replaced only
    // by their own kind.
    if (current.is_null() || current.type() == value.type()) return value;
    return std::nullopt;
}

// current + addend in current's kind; none when the sum does not fit.
std::optional<nlohmann::json> Sum(const nlohmann::json& current, const nlohmann::json& addend) {
    if (current.is_number_integer()) {
        const auto a = engine::json::TryGet<std::int64_t>(current);
        const auto b = engine::json::TryGet<std::int64_t>(addend);
        std::int64_t sum = 0;
        // The builtin reports overflow instead of wrapping: 9223372036854775807 plus 1 gives
        // nullopt, 100 plus -30 gives 70.
        if (!a || !b || __builtin_add_overflow(*a, *b, &sum)) return std::nullopt;
        return nlohmann::json(sum);
    }
    const double sum = current.get<double>() + addend.get<double>();
    if (!std::isfinite(sum)) return std::nullopt;
    return nlohmann::json(sum);
}

}  // namespace

// ---- Requests ----

StorageDownloadRequest StorageDownloadRequest::Create(std::int32_t version) {
    StorageDownloadRequest record;
    record.FillBaseData(CurrentSessionId());
    if (TarvelonCore* core = TarvelonCore::Instance()) record.client_id = core->userId;
    record.version = version;
    return record;
}

void StorageDownloadRequest::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["client_id"] = client_id;
    json["version"] = version;
}

StorageUploadRequest StorageUploadRequest::FromStorage(const Storage& storage) {
    StorageUploadRequest record;
    record.FillBaseData(CurrentSessionId());
    record.version = storage.version;
    record.storage_data = storage.storageData;
    return record;
}

void StorageUploadRequest::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["version"] = version;
    json["storage_data"] = storage_data;
}

// Not a coroutine itself: body, session id and timeout are settled at this call, and the manager's
// routine is returned.
engine::Routine StorageOps::StorageDownload(
    std::int32_t version, std::function<void(const StorageDownloadResponse&)> onComplete,
    std::function<void(const std::string&)> onError) {
    GenericNetworkManager<StorageDownloadResponse> manager;
    return manager.PostWithResponse(
        TarvelonConstants::ApiUrl("/v3/storage/download"),
        Wrapped(StorageDownloadRequest::Create(version)),
        [onComplete](const GenericResponse<StorageDownloadResponse>& answer) {
            TarvelonLog::Log(kStorageOpsTag, "Storage download answered " +
                                                 std::to_string(answer.responseCode));
            if (!answer.data) TarvelonLog::LogError(kStorageOpsTag, "Response data is null");
            // An answer without data still completes, with a default-constructed response, so
            // OnDownloaded runs and raises the done flag.
            onComplete(answer.data.value_or(StorageDownloadResponse{}));
        },
        [onError](const std::string& error) {
            TarvelonLog::LogError(kStorageOpsTag, error);
            onError(error);
        },
        StorageTimeout());
}

// Both outcomes are only logged. A failed upload is not repeated from here; since each one carries
// the whole document, the next changed save sends everything again.
engine::Routine StorageOps::StorageUpload(Storage storage) {
    GenericNetworkManager<StorageSyncResponse> manager;
    // A hung upload would hold every later one back: it gets the download's bound.
    return manager.PostWithResponse(
        TarvelonConstants::ApiUrl("/v3/storage/sync"),
        Wrapped(StorageUploadRequest::FromStorage(storage)),
        [](const GenericResponse<StorageSyncResponse>& answer) {
            TarvelonLog::Log(kStorageOpsTag,
                             "Storage synced, version " +
                                 (answer.data ? answer.data->version : std::string("none")));
        },
        [](const std::string& error) {
            TarvelonLog::LogError(kStorageOpsTag, "Storage upload failed: " + error);
        },
        StorageTimeout(), /*isPut=*/true);
}

engine::Routine CollectibleOps::GetCollectibles(
    std::function<void(const std::vector<Collectible>&)> onComplete,
    std::function<void(const std::string&)> onError) {
    BaseData envelope;
    envelope.FillBaseData(CurrentSessionId());
    GenericNetworkManager<std::vector<Collectible>> manager;
    return manager.PostWithResponse(
        TarvelonConstants::LiveOpsUrl("/api/v2/collectibles"), Wrapped(envelope),
        [onComplete, onError](const GenericResponse<std::vector<Collectible>>& answer) {
            // Unlike in the storage download, an answer without data counts as an error here, so
            // the caller gets onError and not an empty list.
            if (!answer.data) {
                TarvelonLog::LogError(kCollectibleOpsTag, "Response data is null");
                onError("null");
                return;
            }
            onComplete(*answer.data);
        },
        [onError](const std::string& error) { onError(error); }, StorageTimeout());
}

// The answer's content is ignored, and a failure is only logged. Id "42" posts to
// "/api/v2/collectibles/42/claim".
engine::Routine CollectibleOps::NotifyClaimed(std::string id) {
    BaseData envelope;
    envelope.FillBaseData(CurrentSessionId());
    GenericNetworkManager<std::vector<Collectible>> manager;
    return manager.PostWithResponse(
        TarvelonConstants::LiveOpsUrl("/api/v2/collectibles/" + id + "/claim"), Wrapped(envelope),
        [id](const GenericResponse<std::vector<Collectible>>&) {
            TarvelonLog::Log(kCollectibleOpsTag, "Collectible " + id + " claimed");
        },
        [id](const std::string& error) {
            TarvelonLog::LogError(kCollectibleOpsTag,
                                  "Claim of collectible " + id + " failed: " + error);
        });
}

// ---- Manager ----

namespace {
std::unique_ptr<TarvelonStorageManager>& InstanceSlot() {
    static std::unique_ptr<TarvelonStorageManager> instance;
    return instance;
}
}  // namespace

TarvelonStorageManager& TarvelonStorageManager::GetInstance() {
    auto& instance = InstanceSlot();
    if (!instance) instance.reset(new TarvelonStorageManager());  // private constructor
    return *instance;
}

std::unique_ptr<ITarvelonRemoteStorage> TarvelonStorageManager::CreateSlot() {
    return std::make_unique<StorageSlot>();
}

// Stored preferences stay. References from an earlier GetInstance dangle afterwards, which is why
// the routines and callbacks here look the instance up again.
void TarvelonStorageManager::ResetForTests() {
    InstanceSlot().reset();
}

void TarvelonStorageManager::RequestStorage() {
    // The local copy is read even when remote storage is off, since LoadModel fills the model from
    // it. Without stored values it is version 0 with empty text, so a readable backend document of
    // version 1 or more replaces it.
    _loadedStorage = Storage{engine::Preferences::GetInt(STORAGE_VERSION, 0),
                             engine::Preferences::GetString(STORAGE_LOCAL, "")};
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr || !core->openResponse.internal_config.storage_remote_enabled) return;

    core->StartCoroutine(StorageOps::StorageDownload(
        _loadedStorage.version,
        [](const StorageDownloadResponse& response) { GetInstance().OnDownloaded(response); },
        [](const std::string& error) {
            TarvelonLog::LogError(kManagerTag, "Failed to download storage due to: " + error);
            // Failure raises the flag too: it means the request has ended, not that it succeeded.
            if (TarvelonCore* live = TarvelonCore::Instance()) live->isStorageRequestDone = true;
        }));
    core->StartCoroutine(CollectibleOps::GetCollectibles(
        [](const std::vector<Collectible>& collectibles) {
            auto& queue = GetInstance().collectiblesQueue;
            // Arrivals go behind what is already queued. No popup opens here; LoadModel shows the
            // first one.
            queue.insert(queue.end(), collectibles.begin(), collectibles.end());
            if (TarvelonCore* live = TarvelonCore::Instance()) live->isCollectiblesRequestDone = true;
        },
        [](const std::string& error) {
            TarvelonLog::LogError(kManagerTag, "Failed to get collectibles due to: " + error);
            if (TarvelonCore* live = TarvelonCore::Instance()) live->isCollectiblesRequestDone = true;
        }));
}

namespace {
// The backend's copy replaces a readable local one, so it must read as a
// model document itself (under the depth rule every backend answer follows).
bool ReadsAsDocument(const std::string& storageData) {
    try {
        return sdknet::ParseAnswer(storageData).is_object();
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

// With local version 4, a readable version 6 replaces the copy and is stored, an unreadable 6 is
// logged and dropped, 4 is in sync, and 3 leaves the newer local copy in place. Each case then
// raises the done flag. Only _loadedStorage changes, so a model that is already loaded does not
// see the download.
void TarvelonStorageManager::OnDownloaded(const StorageDownloadResponse& response) {
    if (response.version > _loadedStorage.version && !ReadsAsDocument(response.storage_data)) {
        TarvelonLog::LogError(kManagerTag,
                              "Downloaded storage version " + std::to_string(response.version) +
                                  " is not a JSON document; keeping the local copy, version " +
                                  std::to_string(_loadedStorage.version));
    } else if (response.version > _loadedStorage.version) {
        Params params;
        params.CustomString(nlohmann::json(response).dump());
        Tarvelon::Event("storage_restored", -1, params);
        _loadedStorage = Storage{response.version, response.storage_data};
        WriteLocalCopy();
    } else if (response.version == _loadedStorage.version) {
        TarvelonLog::Log(kManagerTag, "Storage in sync.");
    } else {
        TarvelonLog::Log(kManagerTag, "Storage is out of sync.");
    }
    if (TarvelonCore* core = TarvelonCore::Instance()) core->isStorageRequestDone = true;
}

// Version and text belong together: OnDownloaded uses the version to tell which copy is newer, so
// both are written before the one Save.
void TarvelonStorageManager::WriteLocalCopy() const {
    engine::Preferences::SetInt(STORAGE_VERSION, _loadedStorage.version);
    engine::Preferences::SetString(STORAGE_LOCAL, _loadedStorage.storageData);
    engine::Preferences::Save();
}

// `model` must not be null. The loaded flag lives on the core, and a second load is refused while
// it is set. Call this after the requests have ended, since a later download does not reach the
// model.
void TarvelonStorageManager::LoadModel(std::shared_ptr<ITarvelonStorage> model, bool autoClaim) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core && core->isStorageLoaded) {
        TarvelonLog::LogError(kManagerTag, "Storage is already loaded!");
        return;
    }
    const float interval = ReadRemote(SdkRemoteKeys::StorageSaveIntervalSeconds);
    _modelReference = std::move(model);
    bool populated = false;
    if (!_loadedStorage.storageData.empty()) {
        try {
            // An exception here is logged and loading goes on, with whatever state the model then
            // has.
            _modelReference->FromJson(nlohmann::json::parse(_loadedStorage.storageData));
            populated = true;
        } catch (const std::exception& e) {
            TarvelonLog::LogError(kManagerTag, std::string("Stored data unreadable: ") + e.what());
        }
    }
    if (!populated)
        TarvelonLog::Log(kManagerTag, "No valid storage data available to initialize the model.");
    if (core) core->isStorageLoaded = true;
    _autoClaimEnabled = autoClaim;
    ShowNextCollectiblePopUp();
    // A zero or negative interval would save every frame.
    if (interval > 0.0f) StartOnCore(PeriodicSaveRoutine(interval));
}

engine::Routine TarvelonStorageManager::PeriodicSaveRoutine(float interval) {
    while (true) {
        // Waiting first puts the first save one full interval after loading. The loop has no end
        // of its own.
        co_await engine::WaitForSeconds(interval);
        GetInstance().SaveStorage();
    }
}

// Compares the model's JSON text with the last known copy, and only a difference raises the
// version. nlohmann::json keeps object keys sorted, so equal content dumps to equal text; a
// downloaded document with other spacing still counts as changed once.
void TarvelonStorageManager::SaveStorage() {
    if (!_modelReference) {
        TarvelonLog::LogError(kManagerTag, "Storage not loaded yet!");
        return;
    }
    const std::string json = _modelReference->ToJson().dump();
    if (json == _loadedStorage.storageData) {
        TarvelonLog::Log(kManagerTag, "No changes to save!");
        return;
    }
    // Stops at 2147483647, since signed overflow is undefined.
    if (_loadedStorage.version < std::numeric_limits<std::int32_t>::max()) ++_loadedStorage.version;
    _loadedStorage.storageData = json;
    // The device copy is written before the remote check, so a save holds without a core or with
    // remote storage off.
    WriteLocalCopy();
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr || !core->openResponse.internal_config.storage_remote_enabled) return;
    ScheduleUpload(_loadedStorage);
}

// At most one upload runs and one snapshot waits. While 5 is uploading, 6 waits, then 7 takes its
// place and 6 is never sent; nothing is lost, as each snapshot is the whole document.
void TarvelonStorageManager::ScheduleUpload(Storage snapshot) {
    if (_isStorageUploadInFlight) {
        if (!_pendingUploadSnapshot || _pendingUploadSnapshot->version < snapshot.version)
            _pendingUploadSnapshot = std::move(snapshot);
        return;
    }
    // SaveStorage has checked for a core before coming here; without one StartOnCore would drop
    // the routine and the flag would stay raised.
    _isStorageUploadInFlight = true;
    StartOnCore(UploadRoutine(std::move(snapshot)));
}

engine::Routine TarvelonStorageManager::UploadRoutine(Storage snapshot) {
    const std::int32_t uploaded = snapshot.version;
    co_await StorageOps::StorageUpload(std::move(snapshot));
    TarvelonStorageManager& self = GetInstance();
    // Lowered before ScheduleUpload, which would otherwise put the waiting snapshot back in the
    // slot and start nothing.
    self._isStorageUploadInFlight = false;
    std::optional<Storage> next = std::exchange(self._pendingUploadSnapshot, std::nullopt);
    if (next && next->version > uploaded) self.ScheduleUpload(std::move(*next));
}

std::vector<CollectibleInfo> TarvelonStorageManager::GetPendingCollectibles() const {
    std::vector<CollectibleInfo> infos;
    for (const Collectible& collectible : collectiblesQueue) {
        CollectibleInfo info{collectible.id, collectible.message, collectible.button_name, {}};
        for (const KV& entry : collectible.payload) info.Payload[entry.key] = entry.value;
        infos.push_back(std::move(info));
    }
    return infos;
}

// Only looks at the front; the collectible leaves the queue when ReceiveCollectibleResponse or
// ClaimNextCollectible takes it.
void TarvelonStorageManager::ShowNextCollectiblePopUp() {
    if (collectiblesQueue.empty()) {
        TarvelonLog::Log(kManagerTag, "No more collectibles to show.");
    } else if (!_autoClaimEnabled) {
        TarvelonLog::Log(kManagerTag, "AutoClaim disabled. Collectibles queued for manual claim.");
    } else {
        const Collectible& next = collectiblesQueue.front();
        ShowCollectiblePopUpView(next.message, next.button_name);
    }
}

void TarvelonStorageManager::ReceiveCollectibleResponse() {
    if (collectiblesQueue.empty()) {
        TarvelonLog::LogError(kManagerTag,
                              "No collectible in queue but ReceiveCollectibleResponse was called.");
        return;
    }
    // Moved out and popped before Claim runs: Claim ends by showing the queue's front, which must
    // be the next collectible by then, and a reference into the popped element would dangle.
    Collectible collectible = std::move(collectiblesQueue.front());
    collectiblesQueue.pop_front();
    Claim(collectible);
}

void TarvelonStorageManager::ClaimNextCollectible() {
    if (collectiblesQueue.empty()) {
        TarvelonLog::Log(kManagerTag, "No collectibles available to claim.");
        return;
    }
    Collectible collectible = std::move(collectiblesQueue.front());
    collectiblesQueue.pop_front();
    Claim(collectible);
}

void TarvelonStorageManager::Claim(const Collectible& collectible) {
    if (_modelReference) {
        for (const KV& entry : collectible.payload) {
            // Taken anew for each entry so that it includes the earlier ones: two additions of 10
            // to 100 give 120. A refused entry is skipped or undone alone, and the rest still
            // apply.
            const nlohmann::json before = _modelReference->ToJson();
            nlohmann::json changed = before;
            try {
                ApplyEntry(changed, entry);
            } catch (const std::exception& e) {
                TarvelonLog::LogError(kManagerTag, e.what());
                continue;
            }
            try {
                _modelReference->FromJson(changed);
            } catch (const std::exception&) {
                // The model refused the value: it goes back as it was.
                _modelReference->FromJson(before);
                TarvelonLog::LogError(kManagerTag,
                                      "Value does not fit the member for key: " + entry.key);
            }
        }
    }
    StartOnCore(CollectibleOps::NotifyClaimed(std::to_string(collectible.id)));
    // Continues the chain: with auto-claim on, each answered popup opens the next until the queue
    // is empty.
    ShowNextCollectiblePopUp();
}

// Throws runtime_error with the refusal's text; `model` is then unchanged.
void TarvelonStorageManager::ApplyEntry(nlohmann::json& model, const KV& entry) const {
    // Follows the slashes down the document: "player/coins" enters "player", then stops at
    // "coins". At the last part `slash` is npos, and the huge count makes substr run to the end of
    // the key.
    nlohmann::json* current = &model;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = entry.key.find('/', start);
        const std::string name = entry.key.substr(start, slash - start);
        // Checked first because operator[] on a non-const object would add a missing member.
        // Arrays cannot be entered by index.
        if (!current->is_object() || !current->contains(name))
            throw std::runtime_error("Member '" + name + "' not found.");
        current = &(*current)[name];
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const std::optional<nlohmann::json> value = ConvertTo(*current, entry.value);
    if (!value)
        throw std::runtime_error("Cannot convert value " + entry.value.dump() +
                                 " for key: " + entry.key);
    const std::string operation = Lower(entry.operation);
    const bool numeric = current->is_number();
    // An empty operation adds to numbers and replaces everything else. For an integer member at
    // 100 and the value "25", "add" or no operation gives 125 and "set" gives 25.
    if (operation == "set" || (operation.empty() && !numeric)) {
        *current = *value;
    } else if (operation == "add" || operation.empty()) {
        if (!numeric)
            throw std::runtime_error(
                "Cannot perform 'add' operation on non-numeric type for key: " + entry.key);
        std::optional<nlohmann::json> sum = Sum(*current, *value);
        if (!sum) throw std::runtime_error("Sum does not fit the member for key: " + entry.key);
        *current = std::move(*sum);
    } else {
        throw std::runtime_error("Unknown operation: " + entry.operation + " for key: " + entry.key);
    }
}

void TarvelonStorageManager::ShowCollectiblePopUpView(const std::string& message,
                                                      const std::string& buttonText) {
    // The native dialog is reached in two ways: the new system is off for collectibles, or
    // ShowPopup returned null. The return keeps both from showing.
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
