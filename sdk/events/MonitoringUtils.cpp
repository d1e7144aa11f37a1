/*
 * Collects monitoring samples for a session and packs them into a MonitoringData record. The store
 * lives in one slot, filled on first use or replaced by CreateForNewRun, and its constructor
 * restores the current level from the preferences. Frame rates and levels go into two separate
 * logs, which CreateMonitoringData copies out and then clears. Memory and battery values are kept
 * until something overwrites them.
 */
#include "sdk/events/MonitoringUtils.h"

#include <cmath>

#include "platform/Preferences.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/QuilloEventUtils.h"

// Complete in this file alone, so code elsewhere cannot make a Key, while the constructor stays
// public as make_unique requires.
struct MonitoringUtils::Key {};

std::unique_ptr<MonitoringUtils>& MonitoringUtils::Slot() {
    static std::unique_ptr<MonitoringUtils> instance;
    return instance;
}

MonitoringUtils& MonitoringUtils::GetInstance() {
    if (!Slot()) return CreateForNewRun();
    return *Slot();
}

MonitoringUtils& MonitoringUtils::CreateForNewRun() {
    // The assignment destroys the previous instance, so a reference kept from an earlier
    // GetInstance must not be used after this.
    Slot() = std::make_unique<MonitoringUtils>(Key{});
    return *Slot();
}

void MonitoringUtils::ResetForTests() {
    Slot().reset();
}

MonitoringUtils::MonitoringUtils(const Key&) {
    const std::string text = engine::Preferences::GetString(KeyCurrentLevel);
    if (text.empty()) return;
    try {
        _currentLevel = nlohmann::json::parse(text).get<TarvelonLevel>();
    } catch (const std::exception& e) {
        _currentLevel = TarvelonLevel();
        TarvelonLog::LogError("MONITORING", std::string("Stored level unreadable: ") + e.what());
    }
}

void MonitoringUtils::SetCurrentLevel(std::int32_t level, const std::string& originalLevel) {
    // The new level is in memory and in the preferences before SendLevelEvents runs, so whatever
    // the milestone triggers finds it there.
    _currentLevel = TarvelonLevel{level, originalLevel, Utils::Timestamp()};
    engine::Preferences::SetString(KeyCurrentLevel, nlohmann::json(_currentLevel).dump());
    engine::Preferences::Save();
    QuilloEventUtils::GetInstance().SendLevelEvents(level);
}

void MonitoringUtils::LogFps(double fps) {
    _fpsSessionLog.push_back(fps);
}

float MonitoringUtils::CalculateFps(std::span<const float> buffer) {
    if (buffer.empty()) return 0.0f;
    double sum = 0.0;
    // Samples 60 and 61 average 60.5 and give 60; samples 61 and 62 average 61.5 and give 62.
    for (float value : buffer) sum += value;
    // nearbyint rounds to even under the default rounding mode.
    return static_cast<float>(std::nearbyint(sum / static_cast<double>(buffer.size())));
}

void MonitoringUtils::LogCurrentLevel() {
    _currentLevelLog.push_back(_currentLevel.level);
}

void MonitoringUtils::LogBatteryLevel(const std::string& which) {
    if (TarvelonCore::Instance() == nullptr) return;
    if (which == KeySessionStart)
        sessionStartBatteryLevel = TarvelonAndroid::GetBatteryLevel();
    else if (which == KeySessionEnd)
        sessionEndBatteryLevel = TarvelonAndroid::GetBatteryLevel();
}

void MonitoringUtils::Flush() {
    _fpsSessionLog.clear();
    _currentLevelLog.clear();
}

MonitoringData MonitoringUtils::CreateMonitoringData() {
    MonitoringData data = MonitoringData::Create();
    data.fpsLogs = _fpsSessionLog;
    data.currentLevelLog = _currentLevelLog;
    data.systemMemory = Utils::Device().systemMemorySize;
    data.memoryUsage = _memoryUsage;
    data.memoryUsagePercentage = _memoryUsagePercentage;
    data.sessionStartBatteryLevel = sessionStartBatteryLevel;
    data.sessionEndBatteryLevel = sessionEndBatteryLevel;
    // Cleared only after the copies above, so the next record does not repeat these samples.
    Flush();
    return data;
}
