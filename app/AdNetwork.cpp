/*
 * Builds the settings of the simulated ad network and installs it as the current mediation SDK.
 * Failures depend on the source: a file named by the caller that is unreadable or invalid stops
 * the installation with an error, while the default asset gives way to the built-in values,
 * silently if unreadable and with a warning if it does not parse. The price floor name is set
 * after parsing, so it replaces whatever the settings held.
 */
#include "app/AdNetwork.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "ads/wrapper/AdRemoteKeys.h"
#include "core/ScriptableBase.h"
#include "platform/Log.h"
#include "platform/ads/SimulatedMediationSdk.h"

namespace app {
namespace {

// No value means the file could not be opened; an empty file gives an empty string, which still
// goes to the parser.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool InstallAdNetwork(const std::optional<std::string>& file, std::uint32_t seed,
                      std::string& error) {
    engine::AdNetworkSimulatorSettings settings;
    if (file) {
        const auto text = ReadText(*file);
        if (!text) {
            error = "cannot read ad network file '" + *file + "'";
            return false;
        }
        std::string why;
        auto parsed = engine::AdNetworkSimulatorSettings::Parse(*text, why);
        if (!parsed) {
            error = "ad network file '" + *file + "' is not valid: " + why;
            return false;
        }
        settings = std::move(*parsed);
    } else {
        const std::string path =
            ScriptableBase::AssetsFolder() + "/settings/AdNetworkSimulator.json";
        if (const auto text = ReadText(path)) {
            std::string why;
            if (auto parsed = engine::AdNetworkSimulatorSettings::Parse(*text, why))
                settings = std::move(*parsed);
            else
                engine::Log::Warning("Ad network settings " + path + " are damaged (" + why +
                                     "); the defaults apply");
        }
    }
    // The network reads its price floor under the name the ad wrapper will use.
    settings.priceFloorParameter = ReadRemote(AdRemoteKeys::PriceFloorExtraParamKey);
    // A failed call has returned before this point, so the SDK installed earlier stays in place.
    engine::MediationSdk::Set(std::make_shared<engine::SimulatedMediationSdk>(settings, seed));
    return true;
}

}  // namespace app
