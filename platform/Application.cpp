/*
 * Keeps one process-wide set of application facts behind a single mutex and works out where
 * lasting files go. The plain text settings go through one shared reader and one shared writer,
 * each holding the lock for its copy or assignment. The data folder is resolved lazily: the first
 * read picks a path, tries to create it and caches the answer, and later reads return that cache
 * until a new choice or a reset clears it.
 */
#include "platform/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Settings {
    std::string version = "1.0.0";
    std::string platformName = "Android";
    std::string productName = "Restaurant";
    std::string identifier = "com.example.restaurant";
};

struct Facts {
    std::mutex mutex;
    Settings settings;
    std::string chosenDataPath;
    // The resolved folder; empty until first use.
    std::string dataPath;
    bool dataPathReady = false;
};

Facts& TheFacts() {
    static Facts facts;
    return facts;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    if (auto home = Environment("HOME"); !home.empty()) return home;
    // The strings in entry point into this buffer, so the home folder is returned as a copy made
    // before the buffer is freed.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] != '\0')
        return found->pw_dir;
    return {};
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The first source that gives a value wins. With nothing chosen, both variables unset and
// HOME=/home/user, the result is /home/user/.local/share/restaurant.
std::string ResolveDataPath(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    if (auto dir = Environment("RESTAURANT_DATA_DIR"); !dir.empty()) return Absolute(dir);
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = Environment("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return (fs::path(xdg) / "restaurant").lexically_normal().string();
    if (auto home = HomeFolder(); !home.empty())
        return (fs::path(home) / ".local" / "share" / "restaurant").lexically_normal().string();
    return {};
}

// The pointer to member picks the field, so the text settings share this locking; the result is
// copied before the lock is released.
std::string Read(std::string Settings::*field) {
    auto& facts = TheFacts();
    std::lock_guard lock(facts.mutex);
    return facts.settings.*field;
}

void Write(std::string Settings::*field, std::string value) {
    auto& facts = TheFacts();
    std::lock_guard lock(facts.mutex);
    facts.settings.*field = std::move(value);
}

}  // namespace

std::string Application::Version() {
    return Read(&Settings::version);
}
void Application::SetVersion(std::string version) {
    Write(&Settings::version, std::move(version));
}
std::string Application::PlatformName() {
    return Read(&Settings::platformName);
}
void Application::SetPlatformName(std::string name) {
    Write(&Settings::platformName, std::move(name));
}
std::string Application::ProductName() {
    return Read(&Settings::productName);
}
void Application::SetProductName(std::string name) {
    Write(&Settings::productName, std::move(name));
}
std::string Application::Identifier() {
    return Read(&Settings::identifier);
}
void Application::SetIdentifier(std::string identifier) {
    Write(&Settings::identifier, std::move(identifier));
}

std::string Application::PersistentDataPath() {
    auto& facts = TheFacts();
    std::lock_guard lock(facts.mutex);
    if (!facts.dataPathReady) {
        // Set before the outcome is known, so a failure is cached too: it is logged once, and
        // later calls return the same path without trying again.
        facts.dataPathReady = true;
        facts.dataPath = ResolveDataPath(facts.chosenDataPath);
        if (facts.dataPath.empty()) {
            Log::Error("Application: no persistent data folder: set RESTAURANT_DATA_DIR or HOME");
        } else {
            std::error_code error;
            fs::create_directories(facts.dataPath, error);
            if (error)
                Log::Error("Application: cannot create the persistent data folder " +
                           facts.dataPath + ": " + error.message());
        }
    }
    return facts.dataPath;
}

void Application::SetPersistentDataPath(std::string directory) {
    auto& facts = TheFacts();
    std::lock_guard lock(facts.mutex);
    // Empty must stay empty here, since ResolveDataPath reads it as no choice made.
    facts.chosenDataPath = directory.empty() ? std::string() : Absolute(directory);
    facts.dataPathReady = false;
    facts.dataPath.clear();
}

void Application::ResetToDefaults() {
    {
        auto& facts = TheFacts();
        std::lock_guard lock(facts.mutex);
        facts.settings = Settings{};
    }
    // Called after the block above has released the mutex, because this call locks it again and
    // std::mutex is not recursive.
    SetPersistentDataPath({});
}

}  // namespace engine
