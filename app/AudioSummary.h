#pragma once

#include <nlohmann/json.hpp>

namespace app {

// soundsPlayed: plays of the sound manager's sources so far; soundOn: the
// settings panel's sound switch. Each left out when its component is absent.
void AddAudioSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
