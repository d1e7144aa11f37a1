#include "platform/JsonStore.h"

#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Files.h"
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

nlohmann::json& JsonStore::Root() {
    if (!loaded_) Load();
    return root_;
}

void JsonStore::Forget() {
    loaded_ = false;
    damagedInPlace_ = false;
    root_ = nlohmann::json::object();
}

void JsonStore::Load() {
    loaded_ = true;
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
    const std::string text = root_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return Files::ReplacePath(path_, text);
}

void JsonStore::DeleteFile() {
    loaded_ = true;
    damagedInPlace_ = false;
    root_ = nlohmann::json::object();
    if (path_.empty()) return;
    std::error_code error;
    fs::remove(path_, error);
    if (error) Log::Error("Storage: cannot delete " + path_ + ": " + error.message());
}

}  // namespace engine
