#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace app {

// Follows VIP Day across the run's frames, for the summary: whether a boost is
// on at the end, and the longest single one (from switched on to switched off,
// restarts and combos while it runs included), in game seconds.
class SpeedBoostWatch {
public:
    // Once a frame, after the step.
    void Observe();
    // "speedBoostActive" and "speedBoostLongestSeconds".
    void AddTo(nlohmann::ordered_json& summary) const;

private:
    std::optional<double> startedAt_;  // game time the running boost came on
    double longestSeconds_ = 0.0;
};

}  // namespace app
