#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A mixer asset (shared by the sources routed through it, held by
// shared_ptr): named groups, each with a volume in decibels, and parameters
// exposed by name that scripts set and read. Only exposed parameters can be
// set; a group may take its volume from an exposed parameter.
class AudioMixer {
public:
    static constexpr float kSilentDb = -80.0f;

    std::string name;

    explicit AudioMixer(std::string name_ = "Mixer") : name(std::move(name_)) {}

    // Declares a parameter with its default value.
    void ExposeParameter(const std::string& parameter, float defaultValue = 0.0f);
    bool IsExposed(const std::string& parameter) const;
    // False (with a log line) for a parameter that is not exposed or a value
    // that is not a number.
    bool SetFloat(const std::string& parameter, float value);
    // False, leaving `value` alone, for a parameter that is not exposed.
    bool GetFloat(const std::string& parameter, float& value) const;
    std::optional<float> GetFloat(const std::string& parameter) const;
    // Back to the default value.
    bool ClearFloat(const std::string& parameter);

    // A group whose volume is `volumeParameter` (exposed here if it is not).
    // Without a parameter the group stays at 0 dB.
    void AddGroup(const std::string& group, const std::string& volumeParameter = {});
    bool HasGroup(const std::string& group) const;
    // The group's volume in decibels; 0 dB for an unknown group.
    float GroupVolumeDb(const std::string& group) const;
    // The same as a linear gain, 0 at or below kSilentDb.
    float GroupGain(const std::string& group) const;

private:
    struct Parameter {
        float value;
        float defaultValue;
    };
    std::map<std::string, Parameter> parameters_;
    std::map<std::string, std::string> groups_;  // group -> volume parameter
};

}  // namespace engine
