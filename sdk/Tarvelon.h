#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/Params.h"

// The SDK's static facade for the game: analytics events and level starts.
// Reports are recorded in order (what the send queue will carry) and logged.
// Main thread only.
class Tarvelon {
public:
    static constexpr const char* LEVEL_STARTED = "level_started";

    // A custom event with level time 0.
    static void Event(const std::string& type, std::int32_t level,
                      std::optional<Params> parameters = std::nullopt,
                      const std::string& originalLevelId = "");
    // Reported once each time a gameplay scene starts.
    static void LevelStarted(std::int32_t level, const std::string& originalLevelId,
                             std::optional<Params> parameters = std::nullopt);

    struct Report {
        std::string type;
        std::int32_t level = 0;
        std::string levelId;
        std::optional<Params> parameters;
    };
    // Every report since the start or the last ClearReports, oldest first.
    static const std::vector<Report>& Reports();
    // For tests.
    static void ClearReports();

private:
    static std::vector<Report>& Recorded();
};
