#pragma once

#include <string>

// The kit and engine versions, read once.
class VersionCheckUtils {
public:
    static VersionCheckUtils& GetInstance();

    std::string MendoraVersion;
    std::string EngineVersion;

private:
    VersionCheckUtils();
};
