/*
 * Turns names into full paths inside the data folder, then reads, replaces, tests or deletes the
 * file there. The calls taking a name pass through Resolve first, while ReadPath and ReplacePath
 * take the path as given. A replace writes a temporary file, closes it, renames it over the target
 * and only then queues the path with the one DiskFlusher, whose thread syncs it later. The hook,
 * the injected system calls and the set of reported failures share one mutex; the flusher has its
 * own, so queuing a path does not wait for a sync in progress.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Guards Hook, InjectedCalls and SyncReported, which both the calling threads and the flusher's
// thread may reach.
std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

Files::BeforeRenameHook& Hook() {
    static Files::BeforeRenameHook hook;
    return hook;
}

std::optional<Files::SystemCalls>& InjectedCalls() {
    static std::optional<Files::SystemCalls> calls;
    return calls;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// Files (and folders) that could not be synced, reported once each.
std::set<std::string>& SyncReported() {
    static std::set<std::string> reported;
    return reported;
}

// Returns a copy, so the calls run without the lock held and one replace or batch keeps the same
// set throughout, even if SetSystemCalls swaps them meanwhile.
Files::SystemCalls CurrentCalls() {
    std::lock_guard lock(HookMutex());
    return InjectedCalls().value_or(Files::RealSystemCalls());
}

void ReportSyncFailure(const std::string& what, const std::string& why) {
    bool first;
    {
        std::lock_guard lock(HookMutex());
        // The key is the file's path for a file failure and a folder failure alike, so a path
        // logged for one is not logged again for the other.
        first = SyncReported().insert(what).second;
    }
    if (first) Log::Error("Files: wrote " + what + " but cannot sync " + why);
}

// Opens `path` with `open`, syncs and closes it; the error text, empty when
// all went well or the file has gone (a later replace or a delete).
std::string SyncOne(const Files::SystemCalls& calls, const std::function<int(const char*)>& open,
                    const std::string& path) {
    const int fd = open(path.c_str());
    if (fd < 0) return errno == ENOENT ? std::string() : ErrnoText();
    std::string failure;
    // The text is taken before the close below, which may overwrite errno.
    if (calls.sync(fd) != 0) failure = ErrnoText();
    calls.close(fd);
    return failure;
}

// The background writer: syncs what the main thread wrote and renamed, in
// batches, about a second after the first change of a batch. A file changed
// many times within the second is synced once, and whatever is synced is
// the newest version by then, so a flush never brings back an older one.
class DiskFlusher {
public:
    // Wakes the thread and waits for it; Run syncs what is still pending, without waiting for its
    // due time, before it returns.
    ~DiskFlusher() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void Schedule(const std::string& path, bool folderToo) {
        bool firstOfBatch;
        {
            std::lock_guard lock(mutex_);
            firstOfBatch = pending_.empty();
            // Changes at 0, 0.4 and 0.9 seconds all belong to the batch due at 1.0, so a steady
            // stream of changes cannot keep pushing the sync back.
            if (firstOfBatch)
                due_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(Files::SyncDelaySeconds));
            // Once a folder sync is asked for it stays asked for: a replace followed by SyncSoon
            // without the folder leaves the flag true.
            pending_[path] = pending_[path] || folderToo;
            ++scheduled_;
            // Started by the first change, so a program that writes nothing has no such thread.
            // The new thread blocks on the mutex until this scope ends.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        // Later changes of a batch leave its due time as it is: the thread,
        // waiting for that time or syncing, finds them without a wake-up
        // (files change every frame, so waking it for each would cost more
        // than the syncs).
        if (firstOfBatch) work_.notify_one();
    }

    void FlushNow() {
        std::unique_lock lock(mutex_);
        // Only changes made before the call are waited for: with 7 scheduled and 5 flushed it
        // waits for 7, and an eighth arriving meanwhile does not extend the wait.
        const std::uint64_t target = scheduled_;
        if (flushed_ >= target) return;
        urgent_ = true;
        work_.notify_one();
        flushedChanged_.wait(lock, [&] { return flushed_ >= target; });
    }

private:
    using Clock = std::chrono::steady_clock;

    // The lock is held except while waiting or syncing. Each wake-up goes back to the top of the
    // loop and tests the state again, so a spurious or early one does no harm.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (pending_.empty()) {
                if (stop_) return;
                work_.wait(lock);
                continue;
            }
            // What is pending at a stop is synced first.
            if (!urgent_ && !stop_ && Clock::now() < due_) {
                // FlushNow and the destructor cut this wait short through work_.
                work_.wait_until(lock, due_);
                continue;
            }
            std::map<std::string, bool> batch;
            // Leaves pending_ empty, so a change made during the sync opens a new batch with its
            // own due time. The count is read under the same lock and so matches exactly what was
            // taken.
            batch.swap(pending_);
            const std::uint64_t target = scheduled_;
            urgent_ = false;
            lock.unlock();
            SyncBatch(batch);
            lock.lock();
            // Advances even when a sync failed, which SyncBatch reports itself; otherwise a
            // FlushNow waiting for this count would never return.
            flushed_ = target;
            flushedChanged_.notify_all();
        }
    }

    static void SyncBatch(const std::map<std::string, bool>& batch) {
        const Files::SystemCalls calls = CurrentCalls();
        std::map<std::string, std::string> folderFailures;
        for (const auto& [path, folderToo] : batch) {
            if (const std::string failure = SyncOne(calls, calls.openFile, path); !failure.empty())
                ReportSyncFailure(path, "it: " + failure);
            // Keyed by folder, so many files replaced in one folder cost a single folder sync.
            if (folderToo) folderFailures.emplace(FolderOf(path), std::string());
        }
        // After the files: a folder synced first could name data not yet there.
        for (auto& [folder, failure] : folderFailures)
            failure = SyncOne(calls, calls.openFolder, folder);
        // A folder's failure is reported for each file that needed it, since the log names files.
        for (const auto& [path, folderToo] : batch) {
            if (!folderToo) continue;
            if (const std::string& failure = folderFailures[FolderOf(path)]; !failure.empty())
                ReportSyncFailure(path, "its folder: " + failure);
        }
    }

    static std::string FolderOf(const std::string& path) {
        const fs::path file(path);
        return file.has_parent_path() ? file.parent_path().string() : std::string(".");
    }

    // Guards the fields below it, except that the destructor joins thread_ without it, as holding
    // it would keep Run from finishing.
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable flushedChanged_;
    // Full path -> whether its folder needs a sync too.
    std::map<std::string, bool> pending_;
    Clock::time_point due_{};
    // Counts Schedule calls; flushed_ holds the value this had when the last finished batch was
    // taken, so it never runs ahead.
    std::uint64_t scheduled_ = 0;
    std::uint64_t flushed_ = 0;
    bool urgent_ = false;
    bool stop_ = false;
    std::thread thread_;
};

DiskFlusher& Flusher() {
    static DiskFlusher flusher;
    return flusher;
}

void Refuse(std::string_view name, const char* why) {
    Log::Error("Files: refused the name '" + std::string(name) + "': " + why);
}

// Lexical checks only: the folder belongs to the application, so a link
// planted inside it is outside what this guards against.
std::string Resolve(std::string_view name) {
    const std::string base = Application::PersistentDataPath();
    if (base.empty()) {
        Log::Error("Files: no persistent data folder for '" + std::string(name) + "'");
        return {};
    }
    if (name.empty()) return Refuse(name, "it is empty"), std::string();
    // The system calls take C strings and would stop at the NUL, opening a different, shorter
    // name.
    if (name.find('\0') != std::string_view::npos)
        return Refuse(name, "it holds a NUL"), std::string();

    fs::path relative(name);
    if (relative.is_absolute()) {
        // With the base "/data/app", "/data/app/saves/x" becomes "saves/x", while "/data/other/x"
        // becomes "../other/x" and is refused by the loop below. The result is empty when no
        // relative path exists, as with a base that is not absolute.
        relative =
            relative.lexically_normal().lexically_relative(fs::path(base).lexically_normal());
        if (relative.empty())
            return Refuse(name, "it is outside the persistent data folder"), std::string();
    }
    // Normalizing first lets "a/../b" through as "b", while "a/../../b" keeps a leading ".." and
    // is refused.
    relative = relative.lexically_normal();
    for (const auto& part : relative)
        if (part == "..")
            return Refuse(name, "it leaves the persistent data folder"), std::string();
    // Catches "a/..", which normalizes to ".", and "saves/", which ends without a file name.
    if (relative.empty() || relative == "." || !relative.has_filename())
        return Refuse(name, "it does not name a file"), std::string();
    return (fs::path(base) / relative).string();
}

// A write may take only part of the data: if 4 of 10 bytes go, the next call starts at the fifth
// with 6 left. On false, errno is still that of the failed write, for the caller to report.
bool WriteAll(const Files::SystemCalls& calls, int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const long written = calls.write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string Files::PathFor(std::string_view name) {
    return Resolve(name);
}

std::optional<std::string> Files::ReadAllText(std::string_view name) {
    const std::string path = Resolve(name);
    if (path.empty()) return std::nullopt;
    return ReadPath(path);
}

bool Files::WriteAllText(std::string_view name, std::string_view text) {
    const std::string path = Resolve(name);
    return !path.empty() && ReplacePath(path, text);
}

// A status that cannot be read counts as not existing, without a log entry.
bool Files::Exists(std::string_view name) {
    const std::string path = Resolve(name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool Files::Delete(std::string_view name) {
    const std::string path = Resolve(name);
    if (path.empty()) return false;
    std::error_code error;
    // A missing file gives false with no error set, so it is not logged.
    const bool removed = fs::remove(path, error);
    if (error) Log::Error("Files: cannot delete " + path + ": " + error.message());
    return removed;
}

// For a missing file `failure` is left as it was, so a caller that passes it empty can tell
// missing from unreadable.
std::optional<std::string> Files::ReadPath(const std::string& fullPath, std::string* failure) {
    const auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (failure)
            *failure = why;
        else
            Log::Error("Files: cannot read " + fullPath + ": " + why);
        return std::nullopt;
    };
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return fail(ErrnoText());
    }
    struct stat info {};
    // Asked of the open descriptor, so the check concerns the very file being read. A folder can
    // be opened read-only and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    std::string text;
    // The size only saves reallocations; the loop reads until the end, whatever the length turns
    // out to be.
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const std::string why = ErrnoText();
            ::close(fd);
            return fail(why);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool Files::ReplacePath(const std::string& fullPath, std::string_view text) {
    const SystemCalls calls = CurrentCalls();
    BeforeRenameHook hook;
    {
        std::lock_guard lock(HookMutex());
        // Copied so that it runs without the lock, and may itself call functions that take it.
        hook = Hook();
    }

    // mkostemp replaces the six X's in the buffer with the name it chose, so the pattern is kept
    // apart for the second try.
    const std::string pattern = fullPath + std::string(TemporaryMarker) + "XXXXXX";
    std::string temporary = pattern;
    int fd = calls.createTemporary(temporary.data());
    // The folder is made only when it is missing: looking for it before
    // every write would cost a lookup per save.
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const fs::path target(fullPath);
        std::error_code error;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
        if (error) {
            Log::Error("Files: cannot create the folder of " + fullPath + ": " + error.message());
            return false;
        }
        temporary = pattern;
        fd = calls.createTemporary(temporary.data());
    }
    if (fd < 0) {
        Log::Error("Files: cannot create a temporary file for " + fullPath + ": " + ErrnoText());
        return false;
    }
    // Callers build the text before this runs, as the log and unlink may change errno.
    const auto fail = [&](const std::string& what) {
        Log::Error("Files: cannot write " + fullPath + ": " + what);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!WriteAll(calls, fd, text)) {
        const std::string why = ErrnoText();
        calls.close(fd);
        return fail(why);
    }
    // Some file systems report a failed write only at close, so an error here must stop the
    // rename.
    if (calls.close(fd) != 0) return fail(ErrnoText());

    if (hook) hook(temporary, fullPath);

    if (calls.rename(temporary.c_str(), fullPath.c_str()) != 0) return fail(ErrnoText());
    // Queued after the rename, so the thread opening this path finds the new content. The folder
    // is included because the rename changed its entry, which a sync of the file alone need not
    // cover.
    Flusher().Schedule(fullPath, /*folderToo=*/true);
    return true;
}

void Files::SyncSoon(const std::string& fullPath, bool folderToo) {
    Flusher().Schedule(fullPath, folderToo);
}

void Files::FlushToDisk() {
    Flusher().FlushNow();
}

Files::SystemCalls Files::RealSystemCalls() {
    SystemCalls calls;
    // O_CLOEXEC, here and in the opens, keeps the descriptors from leaking into programs started
    // by exec.
    calls.createTemporary = [](char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); };
    calls.write = [](int fd, const char* data, std::size_t size) {
        return static_cast<long>(::write(fd, data, size));
    };
    calls.sync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.openFolder = [](const char* folder) {
        return ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    };
    calls.openFile = [](const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); };
    return calls;
}

void Files::SetSystemCalls(std::optional<SystemCalls> calls) {
    std::lock_guard lock(HookMutex());
    InjectedCalls() = std::move(calls);
}

void Files::SetBeforeRenameHook(BeforeRenameHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

}  // namespace engine
