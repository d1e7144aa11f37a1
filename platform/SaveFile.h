#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "platform/JsonRead.h"

namespace engine {

// Thrown by SaveFile::Load(key) when the key is absent (after an error line).
class SaveKeyNotFound : public std::runtime_error {
public:
    SaveKeyNotFound(const std::string& fileName, const std::string& key);
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

// The game's key-value save file: one JSON object under the persistent data
// folder, each key holding a value of any type nlohmann can convert. Values
// are stored as nlohmann writes them:
// - numbers, booleans and texts as themselves; DateTime as its round-trip
//   text, so its kind survives;
// - lists and fixed arrays as arrays (a 2-D array as an array of arrays);
// - maps with text keys as objects; maps with any other key, enumerations
//   included, as arrays of [key, value] pairs, an enumeration key being its
//   enumerator's integer (or its name, where the enumeration declares
//   NLOHMANN_JSON_SERIALIZE_ENUM);
// - records by field name, through their to_json/from_json (declare them with
//   NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT so that missing fields
//   keep their defaults and unknown ones are ignored).
//
// Reading: a missing key gives the default without a word; a value of
// another type (or out of the requested number's range) gives the default
// and a warning, never an exception. Load without a default logs an error and
// throws SaveKeyNotFound for a missing key, and gives T{} (with the warning)
// for a value of another type.
//
// Writing: the document lives in memory, and every reader sees a Save or
// DeleteKey at once. Inside a frame the file is replaced (atomically) once,
// at the frame's end, however many keys the frame changed; outside a frame
// at once, except inside a Batch, which writes once when the outermost Batch
// of that file ends. The flush to the disk follows within about a second
// (see Files::ReplacePath). DeleteFile removes the file.
// All SaveFile objects of one path share one document, so each sees the
// others' writes; a file that no object holds is read again when opened, so
// keep one object for the run. A damaged file is reported once, kept aside
// and the save starts empty (see JsonStore). Main thread only.
class SaveFile {
public:
    // The file's name under the persistent data folder, resolved now.
    explicit SaveFile(std::string fileName = "save.json");

    const std::string& FileName() const { return fileName_; }
    // Empty when the name was refused; such a save file lives in memory only.
    const std::string& Path() const;

    bool KeyExists(const std::string& key) const;
    // Sorted.
    std::vector<std::string> Keys() const;

    template <class T>
    T Load(const std::string& key) const;
    template <class T>
    T Load(const std::string& key, T defaultValue) const;
    std::string Load(const std::string& key, const char* defaultValue) const {
        return Load<std::string>(key, std::string(defaultValue));
    }
    // None for a missing key or a value of another type (the latter logged).
    template <class T>
    std::optional<T> TryLoad(const std::string& key) const;

    template <class T>
    void Save(const std::string& key, const T& value);
    void DeleteKey(const std::string& key);
    // Removes the file and every key (for every object sharing it).
    void DeleteFile();

    // The shared in-memory document of one path (opaque outside SaveFile.cpp).
    struct Document;

    // Defers the writes of a file until the outermost Batch of it ends:
    //     { SaveFile::Batch batch(save); save.Save(...); save.Save(...); }
    class Batch {
    public:
        explicit Batch(SaveFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::shared_ptr<Document> document_;
    };

private:
    static std::shared_ptr<Document> Open(std::string path);
    const nlohmann::json* Find(const std::string& key) const;
    void Put(const std::string& key, nlohmann::json value);
    void ReportWrongType(const std::string& key, const char* what) const;
    void ReportNotSaved(const std::string& key, const char* what) const;
    [[noreturn]] void ReportMissing(const std::string& key) const;

    std::string fileName_;
    std::shared_ptr<Document> document_;
};

// ---- templates ----

template <class T>
std::optional<T> SaveFile::TryLoad(const std::string& key) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    // Checked: a true is not an int, 5e9 is not an int either, and a record's
    // members are checked the same way.
    try {
        return json::Get<T>(*value);
    } catch (const std::exception& error) {
        ReportWrongType(key, error.what());
        return std::nullopt;
    }
}

template <class T>
T SaveFile::Load(const std::string& key) const {
    if (Find(key) == nullptr) ReportMissing(key);
    auto value = TryLoad<T>(key);
    return value ? std::move(*value) : T{};
}

template <class T>
T SaveFile::Load(const std::string& key, T defaultValue) const {
    auto value = TryLoad<T>(key);
    return value ? std::move(*value) : std::move(defaultValue);
}

template <class T>
void SaveFile::Save(const std::string& key, const T& value) {
    nlohmann::json stored;
    try {
        stored = value;
    } catch (const std::exception& error) {
        ReportNotSaved(key, error.what());
        return;
    }
    Put(key, std::move(stored));
}

}  // namespace engine
