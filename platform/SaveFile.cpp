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
    ~Document() { WritePending(); }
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

    // A save that left the object as it was: the file is written again only
    // if it is no longer the one the last write left (removed or replaced
    // from outside), which costs a stat instead of serialising the object.
    void Touched() {
        if (batchDepth > 0 || storage::InFrame()) {
            touched = true;
            return;
        }
        Refresh();
    }

    // A failed write stays dirty, so the end of a batch tries again.
    void Flush() {
        touched = false;
        dirty = !store.Write();
    }
    void Refresh() {
        touched = false;
        dirty = !store.RewriteIfReplaced();
    }
    void WritePending() {
        if (dirty)
            Flush();
        else if (touched)
            Refresh();
    }

    JsonStore store;
    int batchDepth = 0;
    // The object differs from the file's last write.
    bool dirty = false;
    // Saved since the last write without a change.
    bool touched = false;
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
                document && (document->dirty || document->touched) && document->batchDepth == 0)
                dirty.push_back(std::move(document));
    }
    for (auto& document : dirty) document->WritePending();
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
    const auto& root = document_->store.Object();
    keys.reserve(root.size());
    for (const auto& item : root.items()) keys.push_back(item.key());
    return keys;
}

void SaveFile::DeleteKey(const std::string& key) {
    if (document_->store.Erase(key)) document_->Changed();
}

void SaveFile::DeleteFile() {
    document_->store.DeleteFile();
    // What is deleted stays deleted: a batch around this has nothing to write.
    document_->dirty = false;
    document_->touched = false;
}

const nlohmann::json* SaveFile::Find(const std::string& key) const {
    const auto& root = document_->store.Object();
    const auto it = root.find(key);
    return it == root.end() ? nullptr : &*it;
}

void SaveFile::Put(const std::string& key, nlohmann::json value) {
    const auto& root = document_->store.Object();
    if (const auto it = root.find(key); it != root.end() && JsonStore::SameText(*it, value)) {
        document_->Touched();
        return;
    }
    document_->store.Set(key, std::move(value));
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
    if (--document_->batchDepth == 0 && !storage::InFrame()) document_->WritePending();
}

}  // namespace engine
