#pragma once

#include <optional>
#include <string>

namespace app {

// The runner's command line.
struct Options {
    bool headless = false;
    bool autoplay = false;
    bool summary = false;
    bool help = false;
    std::optional<double> duration;  // seconds of game time
    // A headless run without --duration stops after this much game time
    // rather than spinning until it is killed.
    static constexpr double DefaultHeadlessDuration = 300.0;
    double statusEvery = 0;  // seconds of game time between status lines; 0: none
    std::optional<std::string> dataDir;
    std::optional<unsigned> seed;
    // Test tooling: the local clock runs this many seconds ahead for the run.
    std::optional<double> clockOffset;
    std::optional<std::string> remoteConfigFile;
    std::optional<std::string> backend;
    std::optional<std::string> adNetworkFile;
    // The IP-geolocation service's root, in place of the build setting.
    std::optional<std::string> geolocationUrl;
    // Test tooling: host seconds a headless frame lasts at least, to show that
    // a run does not depend on how fast the host is.
    double framePause = 0;
};

// Parses argv; on a bad flag returns nothing and writes the reason to `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();

}  // namespace app
