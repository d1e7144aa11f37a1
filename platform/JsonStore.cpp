/*
 * Loads a JSON object from its file on first use, tracks which members change, and replaces the
 * file only when the text or the file itself differs. Reads and changes go through Load once; Set
 * and Erase note single keys, while Root marks the whole text stale. Write asks Text for the
 * serialised object, which reuses the previous text where it can, then compares it with the last
 * text written and the file's stamp. Damaged files are moved aside during Load, and if that fails
 * a flag blocks later writes.
 */
#include "platform/JsonStore.h"

#include <sys/stat.h>

#include <algorithm>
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

// Tries the plain timestamped name first, then the same with "-1", "-2" and so on until one is
// free. An error from the existence check counts as free, so the loop ends.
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

// The stale mark is set when the reference is handed out, and Text clears it. A change made
// through a reference kept across a Write would therefore go unnoticed: call Root again for each
// round of changes.
nlohmann::json& JsonStore::Root() {
    if (!loaded_) Load();
    allStale_ = true;
    return root_;
}

void JsonStore::Set(const std::string& key, nlohmann::json value) {
    if (!loaded_) Load();
    root_[key] = std::move(value);
    // With everything stale the next Text rebuilds all members anyway, so single keys need no
    // record.
    if (!allStale_) staleKeys_.insert(key);
}

bool JsonStore::Erase(const std::string& key) {
    if (!loaded_) Load();
    if (root_.erase(key) == 0) return false;
    if (!allStale_) staleKeys_.insert(key);
    return true;
}

// Expects `out` to begin with the opening brace, so a size above 1 means a member is already
// there. Appending "a" with value 1 to "{" gives offset 1 and length 5; a second member then
// starts at 7, after the comma.
void JsonStore::AppendMember(std::string& out, std::vector<MemberSpan>& spans,
                             const std::string& key, const nlohmann::json& value) {
    if (out.size() > 1) out += ',';
    MemberSpan& span = spans.emplace_back();
    span.key = key;
    span.offset = out.size();
    json::AppendString(out, key);
    out += ':';
    json::AppendDump(out, value);
    span.length = out.size() - span.offset;
}

const std::string& JsonStore::Text() {
    if (allStale_) {
        spans_.clear();
        text_ = "{";
        for (auto it = root_.begin(); it != root_.end(); ++it)
            AppendMember(text_, spans_, it.key(), *it);
        text_ += '}';
    } else if (!staleKeys_.empty()) {
        // The members between two changed ones stand together in the old
        // text, commas and all: each such run is copied at once.
        std::string out;
        out.reserve(text_.size() + text_.size() / 8 + 16);
        out += '{';
        std::vector<MemberSpan> spans;
        spans.reserve(spans_.size() + staleKeys_.size());
        std::size_t next = 0;  // the first old member not yet copied or dropped
        // Copies old members from `next` up to `end` and shifts their spans to the new text. If
        // "b" in {"a":1,"b":2,"c":3} becomes 10, "c" moves from offset 13 to 14.
        const auto copyUpTo = [&](std::size_t end) {
            if (next == end) return;
            if (out.size() > 1) out += ',';
            const std::size_t from = spans_[next].offset;
            const std::size_t base = out.size();
            out.append(text_, from, spans_[end - 1].offset + spans_[end - 1].length - from);
            for (; next < end; ++next) {
                MemberSpan& old = spans_[next];
                spans.push_back({std::move(old.key), base + (old.offset - from), old.length});
            }
        };
        // Stale keys and spans are both in ascending order, so one forward pass is enough. The
        // search starts at `next` because keys before it have been moved out.
        for (const std::string& key : staleKeys_) {
            const auto at = std::lower_bound(
                spans_.begin() + static_cast<std::ptrdiff_t>(next), spans_.end(), key,
                [](const MemberSpan& span, const std::string& k) { return span.key < k; });
            copyUpTo(static_cast<std::size_t>(at - spans_.begin()));
            if (at != spans_.end() && at->key == key) ++next;  // its old text goes
            // An erased key is not found here, so its old text is dropped and nothing replaces it.
            if (const auto member = root_.find(key); member != root_.end())
                AppendMember(out, spans, key, *member);
        }
        copyUpTo(spans_.size());
        out += '}';
        text_ = std::move(out);
        spans_ = std::move(spans);
    }
    staleKeys_.clear();
    allStale_ = false;
    return text_;
}

// Changes not yet written are lost. Clearing the damage flag lets the next Load judge the file
// afresh.
void JsonStore::Forget() {
    lastStamp_ = {};
    loaded_ = false;
    damagedInPlace_ = false;
    allStale_ = true;
    root_ = nlohmann::json::object();
}

void JsonStore::Load() {
    // Set before any early return, so a missing or damaged file leaves an empty object and is not
    // read again on each access.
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
    // Valid JSON such as [1,2] is set aside too, since the members are reached by key.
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
        // The name must be longer than the prefix, so something has to follow the marker.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

bool JsonStore::Write() {
    if (path_.empty()) return false;
    // Loading first matters even for a write: it is what discovers a damaged file and sets the
    // flag tested next.
    if (!loaded_) Load();
    if (damagedInPlace_) return false;
    // Invalid UTF-8 in a text would make the dump throw; replacing the bad
    // bytes keeps the rest of the document.
    std::string text = Text();
    // An equal text over the very file it made last time changes nothing.
    if (lastStamp_.size >= 0 && text == lastWritten_ && StampOf(path_) == lastStamp_) return true;
    // Cleared before the attempt, so after a failed replacement the next Write cannot take the
    // shortcut above.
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
    // The size test is needed because a missing file also yields the empty stamp, and two empty
    // stamps compare equal. When the stamps match, nothing is serialised.
    if (loaded_ && !damagedInPlace_ && lastStamp_.size >= 0 && StampOf(path_) == lastStamp_)
        return true;
    return Write();
}

JsonStore::FileStamp JsonStore::StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    // Seconds and nanoseconds are joined into one count: 2 s and 5 ns give 2000000005.
    return {static_cast<unsigned long long>(info.st_dev),
            static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

bool JsonStore::SameText(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case nlohmann::json::value_t::object: {
            if (a.size() != b.size()) return false;
            // Both objects iterate in key order and have equal sizes, so walking them in step
            // pairs up their members and `y` cannot run past its end.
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
            // Compares bits, so 0.0 and -0.0 differ.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default:
            return a == b;
    }
}

void JsonStore::DeleteFile() {
    lastStamp_ = {};
    // Marked as loaded so that later access uses the empty object instead of reading the path
    // again.
    loaded_ = true;
    allStale_ = true;
    damagedInPlace_ = false;
    root_ = nlohmann::json::object();
    if (path_.empty()) return;
    std::error_code error;
    fs::remove(path_, error);
    // Removing a file that does not exist is not an error, so nothing is logged for it.
    if (error) Log::Error("Storage: cannot delete " + path_ + ": " + error.message());
}

}  // namespace engine
