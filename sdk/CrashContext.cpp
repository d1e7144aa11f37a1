/*
 * Holds crash keys in a list, with a hash index from key to list position, and passes them to the
 * reporter that TarvelonLog supplies. SetKey updates the store before it writes through, so the
 * list has the latest values when FlushIfReady replays it.
 */
#include "sdk/CrashContext.h"

#include "platform/Log.h"
#include "sdk/ICrashReporter.h"
#include "sdk/TarvelonLog.h"

void CrashContext::SetKey(const std::string& key, std::optional<std::string> value) {
    if (key.empty()) return;
    std::string text = value ? std::move(*value) : std::string();
    auto found = keyIndex.find(key);
    // A stored position stays valid because entries are only appended, and Reset clears both
    // containers together.
    if (found != keyIndex.end()) {
        std::string& stored = keys[found->second].second;
        if (stored == text) return;
        stored = text;
    } else {
        keyIndex.emplace(key, keys.size());
        keys.emplace_back(key, text);
    }
    if (_crashReporterReady) Write(key, text);
}

void CrashContext::OnCrashReporterReady() {
    _crashReporterReady = true;
    FlushIfReady();
}

void CrashContext::FlushIfReady() {
    if (!_crashReporterReady || _flushed) return;
    ICrashReporter* reporter = TarvelonLog::CrashReporter();
    // Leaving _flushed false here lets a later call replay the list.
    if (reporter == nullptr || !reporter->IsAvailable()) return;
    // Copied: a reporter that sets keys from inside SetCustomKey must not
    // invalidate the loop.
    const KeyList pending = keys;
    for (const auto& [key, value] : pending) Write(key, value);
    _flushed = true;
}

void CrashContext::Write(const std::string& key, const std::string& value) {
    ICrashReporter* reporter = TarvelonLog::CrashReporter();
    if (reporter == nullptr) return;
    // Exceptions are caught per key, so one failed write does not stop a flush from reaching the
    // remaining keys.
    try {
        reporter->SetCustomKey(key, value);
    } catch (const std::exception& e) {
        engine::Log::Error("<TarvelonLog> Could not set crash key '" + key + "': " + e.what());
    } catch (...) {
        engine::Log::Error("<TarvelonLog> Could not set crash key '" + key + "': unknown error");
    }
}

void CrashContext::Reset() {
    keys.clear();
    keyIndex.clear();
    _crashReporterReady = false;
    _flushed = false;
}
