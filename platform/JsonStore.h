#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// One JSON object kept in memory and stored in one file, shared by the save
// file and the preferences. Reading is lazy. A file that cannot be read or
// does not hold a JSON object is reported once, renamed aside to
// "<file>.corrupt-<UTC time>" so nothing of it is lost or overwritten, and
// the store starts empty. Temporaries left by an interrupted write are
// removed when the file is read. Not thread-safe: its owner locks.
class JsonStore {
public:
    // An empty path keeps the store in memory only (its writes fail quietly;
    // whoever refused the path has logged why).
    explicit JsonStore(std::string path);

    const std::string& Path() const { return path_; }
    // Always an object.
    nlohmann::json& Root();
    // Replaces the file atomically with the object; false (logged) on failure.
    bool Write();
    // Removes the file and empties the object.
    void DeleteFile();
    // Drops the object; the next Root reads the file again.
    void Forget();

private:
    void Load();
    void KeepAside(const std::string& why);
    void RemoveStrayTemporaries();

    std::string path_;
    nlohmann::json root_ = nlohmann::json::object();
    bool loaded_ = false;
    // Set when a damaged file could not be moved aside: writing then would
    // destroy it, so writes are refused until the file is dealt with.
    bool damagedInPlace_ = false;
};

}  // namespace engine
