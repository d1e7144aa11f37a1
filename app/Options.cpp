/*
 * Turns the command line into an Options value or a one-sentence error. ParseOptions walks argv
 * once from left to right, takes a flag's value from the argument after it, and checks numbers and
 * URLs before storing them. The first bad flag ends the parse, so a caller gets either a full set
 * of options or nothing. UsageText is written by hand beside the parser, so a new flag needs an
 * entry in both.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/net/Url.h"

namespace app {
namespace {

// Accepts finite, non-negative numbers that use up the whole text: "1.5" and "1e3" pass, while
// "5s", "-1" and an empty string fail. The isfinite test is needed because from_chars reads "inf"
// and "nan" as numbers. `out` may already be overwritten when this returns false, as with "5s".
bool ParseDouble(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

// For an unsigned type from_chars takes no minus sign, and a number too large sets ec, so "-1" and
// an overflow both fail instead of wrapping round.
bool ParseUnsigned(std::string_view text, unsigned& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The 300 in this text repeats Options::DefaultHeadlessDuration by hand; change both together.
std::string UsageText() {
    return "usage: restaurant [flags]\n"
           "  --headless            run as fast as possible with 1/60 s frames\n"
           "  --autoplay            let the autopilot play with the on-screen stick\n"
           "  --duration S          stop after S seconds of game time (headless default 300)\n"
           "  --status S            print a status line every S seconds of game time\n"
           "  --data-dir DIR        folder of the save file and the SDK's files\n"
           "  --seed N              seed all randomness\n"
           "  --clock-offset S      run the local clock S seconds ahead (a later run sees\n"
           "                        the time away)\n"
           "  --remote-config FILE  preload remote configuration from a JSON object\n"
           "  --backend URL         the publisher backend's root (default: the SDK settings\n"
           "                        file's, none in the shipped build: the SDK runs offline)\n"
           "  --ad-network FILE     the simulated ad network's settings (default:\n"
           "                        assets/settings/AdNetworkSimulator.json)\n"
           "  --geolocation-url URL the IP-geolocation service's root (default: the\n"
           "                        build setting, none: nothing is asked)\n"
           "  --frame-pause S       headless: let each frame last at least S seconds of\n"
           "                        the host's time (test tooling; the run is the same)\n"
           "  --summary             print one line of JSON on exit\n"
           "  --help                this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        // Captures `i` by reference so that taking the value also moves the loop past it;
        // otherwise the value would be read next as a flag of its own. On failure the error is
        // already written, so callers just return.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--autoplay") {
            o.autoplay = true;
        } else if (flag == "--summary") {
            o.summary = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--duration" || flag == "--status" || flag == "--clock-offset" ||
                   flag == "--frame-pause") {
            if (!value(v)) return std::nullopt;
            double seconds;
            if (!ParseDouble(v, seconds)) {
                error =
                    std::string(flag) + " takes a number of seconds, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            if (flag == "--duration")
                o.duration = seconds;
            else if (flag == "--status")
                o.statusEvery = seconds;
            else if (flag == "--frame-pause")
                o.framePause = seconds;
            else
                o.clockOffset = seconds;
        } else if (flag == "--seed") {
            if (!value(v)) return std::nullopt;
            unsigned seed;
            if (!ParseUnsigned(v, seed)) {
                error = "--seed takes a whole number, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (flag == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = std::string(v);
        } else if (flag == "--remote-config") {
            if (!value(v)) return std::nullopt;
            o.remoteConfigFile = std::string(v);
        } else if (flag == "--ad-network") {
            if (!value(v)) return std::nullopt;
            o.adNetworkFile = std::string(v);
        } else if (flag == "--backend" || flag == "--geolocation-url") {
            if (!value(v)) return std::nullopt;
            // Parsed only as a check: the option keeps the text as typed, not the parts.
            const auto parts = engine::Url::Parse(v);
            if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
                error = std::string(flag) +
                        " takes an http or https URL such as http://127.0.0.1:8080";
                return std::nullopt;
            }
            (flag == "--backend" ? o.backend : o.geolocationUrl) = std::string(v);
        } else {
            error = "unknown flag '" + std::string(flag) + "'";
            return std::nullopt;
        }
    }
    // Done after the loop so that the order of the flags does not matter. It tests for a missing
    // value, not for zero: --headless alone gives 300, while --headless --duration 0 keeps 0.
    if (o.headless && !o.duration) o.duration = Options::DefaultHeadlessDuration;
    return o;
}

}  // namespace app
