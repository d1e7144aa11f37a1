/*
 * Keeps named float parameters and groups that refer to them by name, and turns a group's volume
 * from decibels into a linear gain. A group stores no volume of its own: GroupGain asks
 * GroupVolumeDb, which looks the parameter up on each call, so a SetFloat shows in the next gain
 * that is read.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/Log.h"

namespace engine {

void AudioMixer::ExposeParameter(const std::string& parameter, float defaultValue) {
    // Exposing a name again changes only its default; the current value stays until ClearFloat
    // copies the default over it.
    auto [it, added] = parameters_.try_emplace(parameter, Parameter{defaultValue, defaultValue});
    if (!added) it->second.defaultValue = defaultValue;
}

bool AudioMixer::IsExposed(const std::string& parameter) const {
    return parameters_.count(parameter) > 0;
}

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        Log::Warning("Mixer '" + name + "' has no exposed parameter '" + parameter + "'");
        return false;
    }
    // NaN fails every ordered comparison, so it would pass the kSilentDb test in GroupGain and end
    // up in the gain.
    if (std::isnan(value)) {
        Log::Warning("Mixer '" + name + "': '" + parameter +
                     "' refused a value that is not a number");
        return false;
    }
    it->second.value = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    value = it->second.value;
    return true;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
    float v;
    return GetFloat(parameter, v) ? std::optional<float>(v) : std::nullopt;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second.value = it->second.defaultValue;
    return true;
}

void AudioMixer::AddGroup(const std::string& group, const std::string& volumeParameter) {
    groups_[group] = volumeParameter;
    if (!volumeParameter.empty() && !IsExposed(volumeParameter))
        ExposeParameter(volumeParameter, 0.0f);
}

bool AudioMixer::HasGroup(const std::string& group) const {
    return groups_.count(group) > 0;
}

float AudioMixer::GroupVolumeDb(const std::string& group) const {
    auto it = groups_.find(group);
    if (it == groups_.end() || it->second.empty()) return 0.0f;
    return GetFloat(it->second).value_or(0.0f);
}

float AudioMixer::GroupGain(const std::string& group) const {
    float db = GroupVolumeDb(group);
    // Twenty decibels are a factor of ten: -20 dB gives 0.1 and 0 dB gives 1, while -80 dB gives
    // exactly 0 instead of 0.0001.
    return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f);
}

}  // namespace engine
