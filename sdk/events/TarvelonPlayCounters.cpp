/*
 * Passes the core's calls on to the counter, monitoring and milestone stores. The stores are
 * looked up on each call and not kept, because StartRun replaces them. The fields here serve only
 * MonitoringSample, which puts a rate per frame into a ring of 60 and about once a second logs the
 * ring's mean together with the current level.
 */
#include "sdk/events/TarvelonPlayCounters.h"

#include <cmath>

#include "platform/Time.h"
#include "sdk/TarvelonCore.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MetaDataUtils.h"
#include "sdk/events/MonitoringUtils.h"
#include "sdk/events/QuilloEventUtils.h"
#include "sdk/events/VersionCheckUtils.h"

void TarvelonPlayCounters::StartRun() {
    MetaDataUtils::CreateForNewRun();
    MonitoringUtils::CreateForNewRun();
    QuilloEventUtils::CreateForNewRun();
    LtvManager::ResetForTests();
    LtvManager::GetInstance();
}

void TarvelonPlayCounters::StartNewSession() {
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    counters.FlushSession();
    counters.IncrementByOne(MetaDataKeys::TotalSessionCount);
    counters.IncrementDailySessionCount();
}

std::int32_t TarvelonPlayCounters::TotalSessionCount() const {
    return MetaDataUtils::GetInstance().GetTotalSessionCount();
}

void TarvelonPlayCounters::CreateVersionRecord() {
    VersionCheckUtils::GetInstance();
}

void TarvelonPlayCounters::SendTimeSpendEvents(std::int64_t minutes) {
    QuilloEventUtils::GetInstance().SendTimeSpendEvents(minutes);
}

void TarvelonPlayCounters::LogBatteryLevel(bool sessionStart) {
    // The two keys are the only values MonitoringUtils::LogBatteryLevel acts on; it ignores other
    // text.
    MonitoringUtils::GetInstance().LogBatteryLevel(sessionStart ? MonitoringUtils::KeySessionStart
                                                                : MonitoringUtils::KeySessionEnd);
}

MonitoringData TarvelonPlayCounters::CreateMonitoringData() {
    return MonitoringUtils::GetInstance().CreateMonitoringData();
}

void TarvelonPlayCounters::MonitoringSample() {
    TarvelonCore* core = TarvelonCore::Instance();
    MonitoringUtils& monitoring = MonitoringUtils::GetInstance();
    // With the setting off or no core, the memory values keep what they last held, while frame
    // rates are still sampled.
    if (core != nullptr && core->openResponse.internal_config.memory_usage_enabled) {
        monitoring.SetMemoryUsage(TarvelonAndroid::GameMemoryUsage());
        monitoring.SetMemoryUsagePercentage(TarvelonAndroid::GameMemoryUsagePercentage());
    }
    // A frame of no duration (the first) has no rate; an infinite sample would
    // spoil the mean for a whole second.
    if (engine::Time::unscaledDeltaTime > 0.0f) {
        // A frame of 0.02 s is stored as 50. The index goes from 59 back to 0, so the oldest rate
        // is the one overwritten.
        _fpsBuffer[_c] = 1.0f / engine::Time::unscaledDeltaTime;
        _c = (_c + 1) % FpsBufferSize;
    }
    if (engine::Time::time - _lastUpdated >= 1.0) {
        // Set to the current time and not moved on by exactly one second: after a sample at 1.02
        // the next comes no earlier than 2.02. It moves even when the mean is not finite and
        // nothing is logged.
        _lastUpdated = engine::Time::time;
        _fps = MonitoringUtils::CalculateFps(_fpsBuffer);
        if (std::isfinite(_fps)) {
            // Both logs must grow together, since an entry in one is matched with the entry at the
            // same position in the other.
            monitoring.LogFps(std::round(static_cast<double>(_fps) * 10.0) / 10.0);
            monitoring.LogCurrentLevel();
        }
    }
}

void TarvelonPlayCounters::FetchDynamicEvents() {
    // The core runs the routine, so without one no request is made and the current events stay.
    if (TarvelonCore* core = TarvelonCore::Instance())
        core->StartCoroutine(QuilloEventUtils::GetInstance().FetchTokenLogicsFromEndpoint());
}
