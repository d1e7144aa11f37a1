#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Files under the persistent data folder (Application::PersistentDataPath).
// Callers name files relative to that folder ("save.json",
// "OfferAssets/x.png"); a full path is accepted only when it lies inside it,
// so what PathFor returns can be passed back. A name that would leave the
// folder ("..", another absolute path) or names the folder itself is refused
// with an error in the log and the call fails. Texts are bytes: nothing is
// translated, so binary content is fine.
class Files {
public:
    // The full path of a name; empty when the name is refused.
    static std::string PathFor(std::string_view name);
    // None when the file is missing (silently) or unreadable (logged).
    static std::optional<std::string> ReadAllText(std::string_view name);
    // Replaces the file atomically, creating missing folders; false (logged)
    // when it could not, in which case the old file is untouched.
    static bool WriteAllText(std::string_view name, std::string_view text);
    static bool Exists(std::string_view name);
    // True when a file was removed.
    static bool Delete(std::string_view name);

    // The same on a full path resolved earlier, for stores that keep their
    // path while the data folder setting changes (no folder check here).
    // With `failure`, why an existing file could not be read goes there
    // instead of the log, for callers that report it themselves.
    static std::optional<std::string> ReadPath(const std::string& fullPath,
                                               std::string* failure = nullptr);
    // Writes "<path>.tmp-XXXXXX" in the same folder, syncs it to the disk,
    // renames it over the path and syncs the folder, so a crash at any
    // moment leaves either the old or the new file whole (only a stray
    // temporary may remain), and once it returns true a power cut cannot
    // bring the old file back. A folder that cannot be synced is logged once
    // per file; the file itself is written, so the replace still succeeds.
    static bool ReplacePath(const std::string& fullPath, std::string_view text);
    static constexpr std::string_view TemporaryMarker = ".tmp-";

    // Test seam: called with the temporary and the final path after the
    // temporary is synced and before the rename (a crash test exits there).
    using BeforeRenameHook =
        std::function<void(const std::string& temporaryPath, const std::string& finalPath)>;
    static void SetBeforeRenameHook(BeforeRenameHook hook);

    // The system calls a replace makes, as a seam for tests that record their
    // order or make one fail. Each answers as its POSIX namesake does (-1
    // with errno set on failure).
    struct SystemCalls {
        std::function<int(char* pattern)> createTemporary;  // mkostemp
        std::function<long(int fd, const char* data, std::size_t size)> write;
        std::function<int(int fd)> sync;  // fsync, of the temporary and of the folder
        std::function<int(int fd)> close;
        std::function<int(const char* from, const char* to)> rename;
        std::function<int(const char* folder)> openFolder;  // open, read-only
    };
    static SystemCalls RealSystemCalls();
    // None puts the real calls back.
    static void SetSystemCalls(std::optional<SystemCalls> calls);
};

}  // namespace engine
