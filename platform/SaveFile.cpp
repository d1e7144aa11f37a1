#include "platform/SaveFile.h"

#include <map>
#include <mutex>

#include "platform/Files.h"
#include "platform/JsonStore.h"
#include "platform/Log.h"
#include "platform/StorageFrame.h"

namespace engine {

struct SaveFile::Document {
    explicit Document(std::string path) : store(std::move(path)) {}
    // A file dropped in the middle of a frame still gets its changes.
    ~Document() {
        if (dirty) Flush();
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Inside a frame or a batch the write waits for its end, so a frame that
    // saves ten keys writes the file once.
    void Changed() {
        if (batchDepth > 0 || storage::InFrame()) {
            dirty = true;
            return;
        }
        Flush();
    }

    // A failed write stays dirty, so the end of a batch tries again.
    void Flush() { dirty = !store.Write(); }

    JsonStore store;
    int batchDepth = 0;
    bool dirty = false;
};

namespace {

// Every document some SaveFile holds, by path.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<SaveFile::Document>> open;
};

Registry& OpenDocuments() {
    static Registry registry;
    return registry;
}

}  // namespace

void storage::WritePendingSaveFiles() {
    std::vector<std::shared_ptr<SaveFile::Document>> dirty;
    {
        auto& [mutex, open] = OpenDocuments();
        std::lock_guard lock(mutex);
        for (auto& [path, weak] : open)
            if (auto document = weak.lock();
                document && document->dirty && document->batchDepth == 0)
                dirty.push_back(std::move(document));
    }
    for (auto& document : dirty) document->Flush();
}

SaveKeyNotFound::SaveKeyNotFound(const std::string& fileName, const std::string& key)
    : std::runtime_error("save key '" + key + "' not found in " + fileName), key_(key) {}

SaveFile::SaveFile(std::string fileName)
    : fileName_(std::move(fileName)), document_(Open(Files::PathFor(fileName_))) {}

std::shared_ptr<SaveFile::Document> SaveFile::Open(std::string path) {
    // A refused name gets a private document that is never written.
    if (path.empty()) return std::make_shared<Document>(std::string());
    auto& [mutex, open] = OpenDocuments();
    std::lock_guard lock(mutex);
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = open[path];
    auto document = slot.lock();
    if (!document) {
        document = std::make_shared<Document>(std::move(path));
        slot = document;
    }
    return document;
}

const std::string& SaveFile::Path() const {
    return document_->store.Path();
}

bool SaveFile::KeyExists(const std::string& key) const {
    return Find(key) != nullptr;
}

std::vector<std::string> SaveFile::Keys() const {
    std::vector<std::string> keys;
    const auto& root = document_->store.Root();
    keys.reserve(root.size());
    for (const auto& item : root.items()) keys.push_back(item.key());
    return keys;
}

void SaveFile::DeleteKey(const std::string& key) {
    if (document_->store.Root().erase(key) > 0) document_->Changed();
}

void SaveFile::DeleteFile() {
    document_->store.DeleteFile();
    // What is deleted stays deleted: a batch around this has nothing to write.
    document_->dirty = false;
}

const nlohmann::json* SaveFile::Find(const std::string& key) const {
    const auto& root = document_->store.Root();
    const auto it = root.find(key);
    return it == root.end() ? nullptr : &*it;
}

void SaveFile::Put(const std::string& key, nlohmann::json value) {
    document_->store.Root()[key] = std::move(value);
    document_->Changed();
}

void SaveFile::ReportWrongType(const std::string& key, const char* what) const {
    Log::Warning("SaveFile: the key '" + key + "' in " + fileName_ +
                 " holds a value of another type (" + what + "); using the default");
}

void SaveFile::ReportNotSaved(const std::string& key, const char* what) const {
    Log::Error("SaveFile: the key '" + key + "' of " + fileName_ + " was not saved: " + what);
}

void SaveFile::ReportMissing(const std::string& key) const {
    Log::Error("SaveFile: the key '" + key + "' is not in " + fileName_);
    throw SaveKeyNotFound(fileName_, key);
}

SaveFile::Batch::Batch(SaveFile& file) : document_(file.document_) {
    ++document_->batchDepth;
}

SaveFile::Batch::~Batch() {
    if (--document_->batchDepth == 0 && document_->dirty && !storage::InFrame()) document_->Flush();
}

}  // namespace engine
