/*
 * Keeps session counts in the preferences and battery readings in memory. Run starts and new
 * sessions both raise the lifetime and daily counts, so the two counts move together. Monitoring
 * records combine fresh memory figures with the battery levels stored earlier.
 */
#include "sdk/TarvelonCoreSlots.h"

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/android/TarvelonAndroid.h"

namespace {

constexpr const char* kTotalSessions = "tarvelon_total_session_count";
constexpr const char* kDailySessions = "tarvelon_daily_session_count";
constexpr const char* kLastRecordedDate = "tarvelon_last_recorded_date";

}  // namespace

void BasicPlayCounters::StartRun() {
    IncrementTotal();
    IncrementDaily();
}

void BasicPlayCounters::StartNewSession() {
    IncrementTotal();
    IncrementDaily();
}

std::int32_t BasicPlayCounters::TotalSessionCount() const {
    return engine::Preferences::GetInt(kTotalSessions, 0);
}

void BasicPlayCounters::IncrementTotal() {
    engine::Preferences::SetInt(kTotalSessions, engine::Preferences::GetInt(kTotalSessions, 0) + 1);
    engine::Preferences::Save();
}

// The stored day decides between adding and restarting: three sessions on one day give 1, 2, 3,
// and the first on the next day gives 1. Any differing day restarts the count, even an earlier one
// after a clock change.
void BasicPlayCounters::IncrementDaily() {
    const std::string today = engine::Clock::Now().ToString("yyyyMMdd");
    const std::string last = engine::Preferences::GetString(kLastRecordedDate);
    if (!last.empty() && last == today) {
        engine::Preferences::SetInt(kDailySessions,
                                    engine::Preferences::GetInt(kDailySessions, 0) + 1);
    } else {
        engine::Preferences::SetInt(kDailySessions, 1);
        engine::Preferences::SetString(kLastRecordedDate, today);
    }
    engine::Preferences::Save();
}

void BasicPlayCounters::LogBatteryLevel(bool sessionStart) {
    (sessionStart ? sessionStartBatteryLevel : sessionEndBatteryLevel) =
        TarvelonAndroid::GetBatteryLevel();
}

// Battery levels come from the last LogBatteryLevel calls, so log the end level before building
// the record; a level never logged stays 0.
MonitoringData BasicPlayCounters::CreateMonitoringData() {
    MonitoringData data = MonitoringData::Create();
    data.systemMemory = Utils::Device().systemMemorySize;
    data.memoryUsage = TarvelonAndroid::GameMemoryUsage();
    data.memoryUsagePercentage = TarvelonAndroid::GameMemoryUsagePercentage();
    data.sessionStartBatteryLevel = sessionStartBatteryLevel;
    data.sessionEndBatteryLevel = sessionEndBatteryLevel;
    return data;
}
