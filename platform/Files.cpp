#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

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

// Files whose folder could not be synced, reported once each.
std::set<std::string>& FolderSyncReported() {
    static std::set<std::string> reported;
    return reported;
}

std::string ErrnoText() {
    return std::strerror(errno);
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
    if (name.find('\0') != std::string_view::npos)
        return Refuse(name, "it holds a NUL"), std::string();

    fs::path relative(name);
    if (relative.is_absolute()) {
        relative =
            relative.lexically_normal().lexically_relative(fs::path(base).lexically_normal());
        if (relative.empty())
            return Refuse(name, "it is outside the persistent data folder"), std::string();
    }
    relative = relative.lexically_normal();
    for (const auto& part : relative)
        if (part == "..")
            return Refuse(name, "it leaves the persistent data folder"), std::string();
    if (relative.empty() || relative == "." || !relative.has_filename())
        return Refuse(name, "it does not name a file"), std::string();
    return (fs::path(base) / relative).string();
}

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

bool Files::Exists(std::string_view name) {
    const std::string path = Resolve(name);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool Files::Delete(std::string_view name) {
    const std::string path = Resolve(name);
    if (path.empty()) return false;
    std::error_code error;
    const bool removed = fs::remove(path, error);
    if (error) Log::Error("Files: cannot delete " + path + ": " + error.message());
    return removed;
}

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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    std::string text;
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
    const fs::path target(fullPath);
    std::error_code error;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
    if (error) {
        Log::Error("Files: cannot create the folder of " + fullPath + ": " + error.message());
        return false;
    }

    SystemCalls calls;
    BeforeRenameHook hook;
    {
        std::lock_guard lock(HookMutex());
        calls = InjectedCalls().value_or(RealSystemCalls());
        hook = Hook();
    }

    std::string temporary = fullPath + std::string(TemporaryMarker) + "XXXXXX";
    const int fd = calls.createTemporary(temporary.data());
    if (fd < 0) {
        Log::Error("Files: cannot create a temporary file for " + fullPath + ": " + ErrnoText());
        return false;
    }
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
    // The data must be on the disk before the rename is, or a power cut
    // could leave the new name pointing at an empty file.
    if (calls.sync(fd) != 0) {
        const std::string why = ErrnoText();
        calls.close(fd);
        return fail(why);
    }
    if (calls.close(fd) != 0) return fail(ErrnoText());

    if (hook) hook(temporary, fullPath);

    if (calls.rename(temporary.c_str(), fullPath.c_str()) != 0) return fail(ErrnoText());

    // The new name lives in the folder: until the folder is on the disk too,
    // a power cut can bring the old file back.
    const std::string folder =
        target.has_parent_path() ? target.parent_path().string() : std::string(".");
    std::string folderFailure;
    const int folderFd = calls.openFolder(folder.c_str());
    if (folderFd < 0) {
        folderFailure = ErrnoText();
    } else {
        if (calls.sync(folderFd) != 0) folderFailure = ErrnoText();
        calls.close(folderFd);
    }
    if (!folderFailure.empty()) {
        bool first;
        {
            std::lock_guard lock(HookMutex());
            first = FolderSyncReported().insert(fullPath).second;
        }
        if (first)
            Log::Error("Files: wrote " + fullPath + " but cannot sync its folder: " +
                       folderFailure);
    }
    return true;
}

Files::SystemCalls Files::RealSystemCalls() {
    SystemCalls calls;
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
