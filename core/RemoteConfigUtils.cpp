/*
 * Forwards scalar reads to the remote store and limits warnings about bad documents to one per
 * key. The JSON templates in the header compare their kept parses with the generation counter held
 * here.
 */
#include "core/RemoteConfigUtils.h"

#include <set>

#include "platform/Log.h"

namespace {

// A bad document is read on every access; one line per key is enough.
std::set<std::string>& ReportedKeys() {
    static std::set<std::string> keys;
    return keys;
}

// Starts at 1 because a new cache entry carries generation 0 and must not look up to date.
unsigned reportGeneration = 1;

}  // namespace

int RemoteConfigUtils::GetRemoteIntValue(const std::string& key, int defaultValue) {
    return RemoteConfig::GetInstance().GetInt(key, defaultValue);
}

float RemoteConfigUtils::GetRemoteFloatValue(const std::string& key, float defaultValue) {
    return RemoteConfig::GetInstance().GetFloat(key, defaultValue);
}

void RemoteConfigUtils::ResetReportedKeys() {
    ReportedKeys().clear();
    ++reportGeneration;
}

unsigned RemoteConfigUtils::ReportGeneration() {
    return reportGeneration;
}

void RemoteConfigUtils::ReportBadDocument(const std::string& key, const std::string& why) {
    if (!ReportedKeys().insert(key).second) return;
    engine::Log::Warning("Remote document '" + key + "' is ignored: " + why);
}
