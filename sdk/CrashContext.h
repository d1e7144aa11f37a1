#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The crash-report custom keys of the session. Keys set before the crash
// reporter is ready are kept here and written once, in the order they were
// first set, when it becomes ready; later keys are written through at once.
// Static state; main thread only.
class CrashContext {
public:
    using KeyList = std::vector<std::pair<std::string, std::string>>;

    // An empty key is ignored; none is stored as the empty string; setting a
    // key to the value it already has writes nothing.
    static void SetKey(const std::string& key, std::optional<std::string> value);
    static void OnCrashReporterReady();
    static void FlushIfReady();

    // Every key set so far, in first-set order.
    static const KeyList& Keys() { return keys; }
    static bool IsReady() { return _crashReporterReady; }
    static bool IsFlushed() { return _flushed; }

    // For tests only (through TarvelonLog::ResetForTests).
    static void Reset();

private:
    static void Write(const std::string& key, const std::string& value);

    static inline KeyList keys;
    static inline std::unordered_map<std::string, std::size_t> keyIndex;
    static inline bool _crashReporterReady = false;
    static inline bool _flushed = false;
};
