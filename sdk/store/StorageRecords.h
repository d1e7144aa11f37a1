#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "sdk/BaseData.h"

// A save model's copy: its version and its JSON text.
struct Storage {
    std::int32_t version = 0;
    std::string storageData;
};
ENGINE_JSON_RECORD(Storage, version, storageData)

struct StorageDownloadRequest : BaseData {
    std::string client_id;
    std::int32_t version = 0;

    // Filled for the current session, with the core's user id.
    static StorageDownloadRequest Create(std::int32_t version);
    void ToJson(nlohmann::json& json) const override;
};

struct StorageDownloadResponse {
    std::int32_t version = 0;
    std::string storage_data;
};
ENGINE_JSON_RECORD(StorageDownloadResponse, version, storage_data)

struct StorageUploadRequest : BaseData {
    std::int32_t version = 0;
    std::string storage_data;

    static StorageUploadRequest FromStorage(const Storage& storage);
    void ToJson(nlohmann::json& json) const override;
};

struct StorageSyncResponse {
    std::string version;
};
ENGINE_JSON_RECORD(StorageSyncResponse, version)

// One change of a collectible: `key` is a member path ("stats/coins").
struct KV {
    std::string key;
    nlohmann::json value;
    std::string operation;  // "add", "set" or empty
};
ENGINE_JSON_RECORD(KV, key, value, operation)

struct Collectible {
    std::int32_t id = 0;
    std::string message;
    std::vector<KV> payload;
    std::string button_name;
};
ENGINE_JSON_RECORD(Collectible, id, message, payload, button_name)

// What the game sees of a pending collectible.
struct CollectibleInfo {
    std::int32_t Id = 0;
    std::string Message;
    std::string ButtonName;
    std::map<std::string, nlohmann::json> Payload;
};
