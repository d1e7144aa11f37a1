#pragma once

#include <string>

// The kit and engine versions, read once, and the version comparison of the
// force-update gate.
class VersionCheckUtils {
public:
    static VersionCheckUtils& GetInstance();

    // -1 when `a` is older than `b`, +1 when newer, 0 when equal or either is
    // empty. Every "_internal" is dropped, the rest split at "."; a piece that
    // is not a number, or is missing, counts 0 (so 1.2 equals 1.2.0 and 1.10
    // is newer than 1.9).
    static int CompareVersions(const std::string& a, const std::string& b);

    std::string MendoraVersion;
    std::string EngineVersion;

private:
    VersionCheckUtils();
};
