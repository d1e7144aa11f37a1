#include "platform/JsonStore.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/JsonWrite.h"
#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string AsideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + Clock::UtcNow().ToString("yyyyMMdd'T'HHmmss'Z'");
    std::string candidate = base;
    std::error_code error;
    // The clock may be frozen (tests) or two files may go bad in one second.
    for (int n = 1; fs::exists(candidate, error); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

JsonStore::JsonStore(std::string path) : path_(std::move(path)) {}

const nlohmann::json& JsonStore::Object() {
    if (!loaded_) Load();
    return root_;
}

nlohmann::json& JsonStore::Root() {
    if (!loaded_) Load();
    allStale_ = true;
    return root_;
}

void JsonStore::Set(const std::string& key, nlohmann::json value) {
    if (!loaded_) Load();
    root_[key] = std::move(value);
    if (!allStale_) staleKeys_.insert(key);
}

bool JsonStore::Erase(const std::string& key) {
    if (!loaded_) Load();
    if (root_.erase(key) == 0) return false;
    if (!allStale_) staleKeys_.insert(key);
    return true;
}

std::string JsonStore::Text() {
    const auto memberText = [](const std::string& key, const nlohmann::json& value) {
        std::string text;
        json::AppendString(text, key);
        text += ':';
        json::AppendDump(text, value);
        return text;
    };
    if (allStale_) {
        memberTexts_.clear();
        for (auto it = root_.begin(); it != root_.end(); ++it)
            memberTexts_.emplace_hint(memberTexts_.end(), it.key(), memberText(it.key(), *it));
    } else {
        for (const std::string& key : staleKeys_) {
            if (const auto member = root_.find(key); member != root_.end())
                memberTexts_.insert_or_assign(key, memberText(key, *member));
            else
                memberTexts_.erase(key);
        }
    }
    staleKeys_.clear();
    allStale_ = false;
    std::size_t size = 2 + memberTexts_.size();
    for (const auto& [key, text] : memberTexts_) size += text.size();
    std::string out;
    out.reserve(size);
    out += '{';
    for (const auto& [key, text] : memberTexts_) {
        if (out.size() > 1) out += ',';
        out += text;
    }
    out += '}';
    return out;
}

void JsonStore::Forget() {
    lastStamp_ = {};
    loaded_ = false;
    damagedInPlace_ = false;
    allStale_ = true;
    root_ = nlohmann::json::object();
}

void JsonStore::Load() {
    loaded_ = true;
    allStale_ = true;
    root_ = nlohmann::json::object();
    if (path_.empty()) return;
    RemoveStrayTemporaries();

    std::string failure;
    const auto text = Files::ReadPath(path_, &failure);
    if (!text) {
        // No failure means no file: a first start.
        if (!failure.empty()) KeepAside("it cannot be read (" + failure + ")");
        return;
    }
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        KeepAside("it is not valid JSON");
        return;
    }
    if (!parsed.is_object()) {
        KeepAside("it does not hold a JSON object");
        return;
    }
    root_ = std::move(parsed);
}

void JsonStore::KeepAside(const std::string& why) {
    lastStamp_ = {};
    const std::string aside = AsideName(path_);
    std::error_code error;
    fs::rename(path_, aside, error);
    if (error) {
        damagedInPlace_ = true;
        Log::Error("Storage: " + path_ + " is damaged: " + why + "; it could not be moved aside (" +
                   error.message() + "), so it is left as it is and will not be written");
        return;
    }
    Log::Error("Storage: " + path_ + " is damaged: " + why + "; kept aside as " + aside +
               " and starting empty");
}

void JsonStore::RemoveStrayTemporaries() {
    const fs::path file(path_);
    const std::string prefix = file.filename().string() + std::string(Files::TemporaryMarker);
    std::error_code error;
    fs::directory_iterator it(file.parent_path(), error);
    if (error) return;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

bool JsonStore::Write() {
    if (path_.empty()) return false;
    if (!loaded_) Load();
    if (damagedInPlace_) return false;
    // Invalid UTF-8 in a text would make the dump throw; replacing the bad
    // bytes keeps the rest of the document.
    std::string text = Text();
    // An equal text over the very file it made last time changes nothing.
    if (lastStamp_.size >= 0 && text == lastWritten_ && StampOf(path_) == lastStamp_) return true;
    lastStamp_ = {};
    if (!Files::ReplacePath(path_, text)) return false;
    // Stamped after the rename: a file put there from outside later differs
    // in inode or time, and the next write replaces it as before.
    lastStamp_ = StampOf(path_);
    lastWritten_ = std::move(text);
    return true;
}

bool JsonStore::RewriteIfReplaced() {
    if (path_.empty()) return false;
    if (loaded_ && !damagedInPlace_ && lastStamp_.size >= 0 && StampOf(path_) == lastStamp_)
        return true;
    return Write();
}

JsonStore::FileStamp JsonStore::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

bool JsonStore::SameText(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case nlohmann::json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
                if (x.key() != y.key() || !SameText(*x, *y)) return false;
            return true;
        }
        case nlohmann::json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!SameText(a[i], b[i])) return false;
            return true;
        }
        case nlohmann::json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default:
            return a == b;
    }
}

void JsonStore::DeleteFile() {
    lastStamp_ = {};
    loaded_ = true;
    allStale_ = true;
    damagedInPlace_ = false;
    root_ = nlohmann::json::object();
    if (path_.empty()) return;
    std::error_code error;
    fs::remove(path_, error);
    if (error) Log::Error("Storage: cannot delete " + path_ + ": " + error.message());
}

}  // namespace engine
