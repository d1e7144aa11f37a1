#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sdk/events/PlayRecords.h"
#include "sdk/requests/RequestRecords.h"

// The monitoring store: the session's frame-rate samples with the level being
// played at each, memory use and the battery level at the start and end of
// the session, sent once per session as the monitoring record. Main thread.
class MonitoringUtils {
public:
    static constexpr const char* KeySessionStart = "sessionStart";
    static constexpr const char* KeySessionEnd = "sessionEnd";
    static constexpr const char* KeyCurrentLevel = "TarvelonSDK_CurrentLevel";

    static MonitoringUtils& GetInstance();
    static MonitoringUtils& CreateForNewRun();
    static void ResetForTests();

    // A level start: stored, then its level milestone.
    void SetCurrentLevel(std::int32_t level, const std::string& originalLevel);
    const TarvelonLevel& GetCurrentLevel() const { return _currentLevel; }

    void LogFps(double fps);
    // The mean, rounded half to even; 0 for an empty buffer.
    static float CalculateFps(std::span<const float> buffer);
    void LogCurrentLevel();
    const std::vector<double>& GetFpsSessionLog() const { return _fpsSessionLog; }
    const std::vector<std::int32_t>& GetCurrentLevelLog() const { return _currentLevelLog; }

    void SetMemoryUsage(std::int32_t value) { _memoryUsage = value; }
    std::int32_t GetMemoryUsage() const { return _memoryUsage; }
    void SetMemoryUsagePercentage(std::int32_t value) { _memoryUsagePercentage = value; }
    std::int32_t GetMemoryUsagePercentage() const { return _memoryUsagePercentage; }

    // "sessionStart" or "sessionEnd"; nothing without a live core.
    void LogBatteryLevel(const std::string& which);
    float GetSessionStartBatteryLevel() const { return sessionStartBatteryLevel; }
    float GetSessionEndBatteryLevel() const { return sessionEndBatteryLevel; }

    void Flush();
    // The session's record; empties both logs.
    MonitoringData CreateMonitoringData();

    struct Key;  // only the creators make one
    explicit MonitoringUtils(const Key&);

private:
    static std::unique_ptr<MonitoringUtils>& Slot();

    std::vector<double> _fpsSessionLog;
    std::vector<std::int32_t> _currentLevelLog;
    TarvelonLevel _currentLevel;
    std::int32_t _memoryUsage = 0;
    std::int32_t _memoryUsagePercentage = 0;
    float sessionStartBatteryLevel = 0.0f;
    float sessionEndBatteryLevel = 0.0f;
};
