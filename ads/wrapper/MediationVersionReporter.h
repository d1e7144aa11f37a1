#pragma once

#include <map>
#include <optional>
#include <string>

struct NetworkVersionInfo {
    std::string android;
    std::string ios;
};

// The text resource "MaxNetworkVersions": ad network name -> adapter versions.
struct NetworkVersionsData {
    std::map<std::string, NetworkVersionInfo> networks;
};

// Puts the version of every ad-network adapter into the crash reports, as
// the custom key "max_network_<network in lower case>_android_adapter".
class MediationVersionReporter {
public:
    // Reads the resource from the assets folder ("MaxNetworkVersions.json").
    static void ReportVersionsToCrashReporter();
    // The same for a resource's text; none: the resource is missing.
    static void ReportVersionsToCrashReporter(const std::optional<std::string>& resource);
};
