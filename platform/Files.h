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
    // Writes "<path>.tmp-XXXXXX" in the same folder and renames it over the
    // path, so a process killed at any moment leaves either the old or the
    // new file whole (only a stray temporary may remain). Getting the new
    // file and its name onto the disk itself (fsync of the file and of the
    // folder) is left to a background writer, which does it within about
    // SyncDelaySeconds, so no frame waits on the disk; FlushToDisk makes it
    // happen at once. A power cut may lose at most that last second, and
    // never brings back a file older than one already flushed. A file or
    // folder that cannot be synced is logged once per file.
    static bool ReplacePath(const std::string& fullPath, std::string_view text);
    // Asks the background writer to sync a file that was changed in place
    // (appended to), and with `folderToo` the folder holding it.
    static void SyncSoon(const std::string& fullPath, bool folderToo);
    // Blocks until everything replaced or handed to SyncSoon before the call
    // is on the disk. For pause, focus loss and quit, where waiting is fine.
    static void FlushToDisk();
    static constexpr double SyncDelaySeconds = 1.0;
    static constexpr std::string_view TemporaryMarker = ".tmp-";

    // Test seam: called with the temporary and the final path after the
    // temporary is written and closed and before the rename (a crash test exits there).
    using BeforeRenameHook =
        std::function<void(const std::string& temporaryPath, const std::string& finalPath)>;
    static void SetBeforeRenameHook(BeforeRenameHook hook);

    // The system calls a replace and its later sync make (the sync runs on the
    // background writer's thread), as a seam for tests that record their
    // order or make one fail. Each answers as its POSIX namesake does (-1
    // with errno set on failure).
    struct SystemCalls {
        std::function<int(char* pattern)> createTemporary;  // mkostemp
        std::function<long(int fd, const char* data, std::size_t size)> write;
        std::function<int(int fd)> sync;  // fsync, of the file and of the folder
        std::function<int(int fd)> close;
        std::function<int(const char* from, const char* to)> rename;
        std::function<int(const char* folder)> openFolder;  // open, read-only
        std::function<int(const char* path)> openFile;      // open, read-only, to sync it
    };
    static SystemCalls RealSystemCalls();
    // None puts the real calls back.
    static void SetSystemCalls(std::optional<SystemCalls> calls);
};

}  // namespace engine
