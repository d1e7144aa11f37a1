#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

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
    const nlohmann::json& Object();
    // The object itself, for changes the store cannot follow: the next
    // Write serialises all of it again.
    nlohmann::json& Root();
    // One member set or erased (false when it was not there); the next Write
    // serialises only the members changed this way.
    void Set(const std::string& key, nlohmann::json value);
    bool Erase(const std::string& key);
    // Replaces the file atomically with the object; false (logged) on failure.
    bool Write();
    // For an object unchanged since the last Write: writes it only if the
    // file is no longer the one that write left (a failed write, a file
    // removed or replaced from outside, none written yet).
    bool RewriteIfReplaced();
    // Whether the two values serialise to the same text. Stricter than ==,
    // for which 1 equals 1.0 and 0.0 equals -0.0 although the file differs.
    static bool SameText(const nlohmann::json& a, const nlohmann::json& b);
    // Removes the file and empties the object.
    void DeleteFile();
    // Drops the object; the next Root reads the file again.
    void Forget();

private:
    // Where a member's "key":value stands in the object's text.
    struct MemberSpan {
        std::string key;
        std::size_t offset = 0, length = 0;
    };

    void Load();
    // The object's compact dump, from the member texts kept between writes.
    const std::string& Text();
    // Appends `,"key":value` (no comma first) and notes where it stands.
    static void AppendMember(std::string& out, std::vector<MemberSpan>& spans,
                             const std::string& key, const nlohmann::json& value);
    void KeepAside(const std::string& why);
    void RemoveStrayTemporaries();

    // The identity of a file on the disk, as stat tells it; size -1 for none.
    struct FileStamp {
        unsigned long long device = 0, inode = 0;
        long long size = -1, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const std::string& path);

    std::string path_;
    nlohmann::json root_ = nlohmann::json::object();
    bool loaded_ = false;
    // Set when a damaged file could not be moved aside: writing then would
    // destroy it, so writes are refused until the file is dealt with.
    bool damagedInPlace_ = false;
    // The text of the last write and the file it made: a frame that changes
    // nothing in the end need not replace the file with an equal one.
    // Empty stamp (size -1) when there is no such write to trust.
    std::string lastWritten_;
    FileStamp lastStamp_;
    // The object's text as the last Write made it, and where each member's
    // "key":value stands in it (sorted as the object is), so a write
    // re-serialises only the members set or erased since (staleKeys_,
    // present or not) and copies the rest. Trusted only while allStale_ is
    // false.
    std::string text_;
    std::vector<MemberSpan> spans_;
    std::set<std::string, std::less<>> staleKeys_;
    bool allStale_ = true;
};

}  // namespace engine
