/*
 * Finds the assets folder, reads settings documents from it as JSON and holds the loaded assets
 * for the whole process. The header's Load builds a key with CacheKey, asks FindCached, and on a
 * miss reads the document and hands the new asset to Remember. Folder, cache and revision are
 * statics shared by these steps; the revision tells Load when the asset it kept last may be stale.
 */
#include "core/ScriptableBase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Log.h"

namespace {

std::optional<std::string>& FolderSetting() {
    static std::optional<std::string> folder;
    return folder;
}

std::map<std::string, std::shared_ptr<ScriptableBase>>& Cache() {
    static std::map<std::string, std::shared_ptr<ScriptableBase>> cache;
    return cache;
}

unsigned& Revision() {
    static unsigned revision = 0;
    return revision;
}

// Asked on every asset lookup, and the running executable does not move.
const std::string& ExecutableFolder() {
    static const std::string folder = [] {
        std::error_code error;
        // This link exists on Linux; where it cannot be read the folder becomes "." and assets are
        // sought in ./assets under the working directory.
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string(".") : exe.parent_path().string();
    }();
    return folder;
}

// Asset names come from code; still, one must never lead out of the folder.
bool IsPlainName(const std::string& name) {
    // Two dots in a row are refused anywhere, so "a..b" fails along with "../x", while
    // "shop/prices-2" passes.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    return name.front() != '/';
}

}  // namespace

void ScriptableBase::SetAssetsFolder(std::string folder) {
    if (folder.empty())
        FolderSetting().reset();
    else
        FolderSetting() = std::move(folder);
    UnloadAll();
}

std::string ScriptableBase::AssetsFolder() {
    if (FolderSetting()) return *FolderSetting();
    if (const char* env = std::getenv("RESTAURANT_ASSETS_DIR"); env != nullptr && *env != '\0')
        return env;
    return ExecutableFolder() + "/assets";
}

void ScriptableBase::UnloadAll() {
    Cache().clear();
    // Without this step Load would go on answering its kept asset, whose pointer outlives the
    // cleared map.
    ++Revision();
}

unsigned ScriptableBase::CacheRevision() {
    return Revision();
}

std::string ScriptableBase::CacheKey(const std::string& name) {
    // The folder is part of the key, so after a change of RESTAURANT_ASSETS_DIR the old entries no
    // longer match, even without UnloadAll.
    return AssetsFolder() + "\n" + name;
}

std::shared_ptr<ScriptableBase> ScriptableBase::FindCached(const std::string& cacheKey) {
    auto it = Cache().find(cacheKey);
    return it == Cache().end() ? nullptr : it->second;
}

void ScriptableBase::Remember(const std::string& cacheKey, std::shared_ptr<ScriptableBase> asset) {
    Cache()[cacheKey] = std::move(asset);
    ++Revision();
}

std::optional<nlohmann::json> ScriptableBase::ReadAssetDocument(const std::string& name) {
    if (!IsPlainName(name)) {
        ReportBadAsset(name, "the name is not a plain asset name");
        return std::nullopt;
    }
    const std::string path = AssetsFolder() + "/settings/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ReportBadAsset(name, "cannot read " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off: malformed or empty text comes back discarded,
    // and a valid array or number fails the object test.
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        ReportBadAsset(name, path + " is not a JSON object");
        return std::nullopt;
    }
    return document;
}

void ScriptableBase::ReportBadAsset(const std::string& name, const std::string& why) {
    engine::Log::Error("Settings asset '" + name + "' uses its built-in defaults: " + why);
}
