#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Puts the simulated ad-mediation SDK into the device's slot, with the
// settings of `file` (else the assets' AdNetworkSimulator.json, else the
// built-in defaults) and its own generator seeded with `seed`; its price
// floor parameter is the one remote configuration names for the wrapper. False, with
// `error` set, when the given file cannot be read or is not valid settings.
bool InstallAdNetwork(const std::optional<std::string>& file, std::uint32_t seed,
                      std::string& error);

}  // namespace app
