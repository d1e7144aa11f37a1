/*
 * Copies the adapter versions from a bundled JSON text into custom keys of the crash reports. The
 * overload without arguments reads the file and hands its text, or nothing, to the one that parses
 * and reports. Each failure is logged and ends the work, so start-up goes on without the keys.
 */
#include "ads/wrapper/MediationVersionReporter.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/wrapper/AdRemoteKeys.h"
#include "core/ScriptableBase.h"
#include "sdk/TarvelonLog.h"

namespace {

constexpr const char* kTag = "MediationVersionReporter";

std::optional<std::string> ReadResource() {
    std::ifstream in(ScriptableBase::AssetsFolder() + "/" +
                     AdWrittenNames::NetworkVersionsResource + ".json");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lower(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void MediationVersionReporter::ReportVersionsToCrashReporter() {
    ReportVersionsToCrashReporter(ReadResource());
}

void MediationVersionReporter::ReportVersionsToCrashReporter(
    const std::optional<std::string>& resource) {
    if (!resource) {
        TarvelonLog::Log(kTag, "MaxNetworkVersions resource not found");
        return;
    }
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    const nlohmann::json document = nlohmann::json::parse(*resource, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        TarvelonLog::Log(kTag, "MaxNetworkVersions could not be parsed");
        return;
    }
    try {
        // Collected in full before the first key is written, so a malformed entry throws here and
        // no key is set at all. A missing "networks" object ends the same way.
        NetworkVersionsData data;
        for (const auto& [name, versions] : document.at("networks").items())
            data.networks[name] = {versions.value("android", ""), versions.value("ios", "")};
        for (const auto& [name, info] : data.networks)
            TarvelonLog::LogCustomKey(AdWrittenNames::NetworkCrashKeyPrefix + Lower(name) +
                                          AdWrittenNames::NetworkCrashKeySuffix,
                                      info.android);
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag, std::string("Failed to report network versions: ") + e.what());
    }
}
