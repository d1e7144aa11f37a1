#pragma once

#include <array>
#include <cstdint>

#include "sdk/TarvelonCoreSlots.h"

// What the core drives of the play counters, the monitoring store and the
// milestone helper, including the per-frame frame-rate sampling.
class TarvelonPlayCounters : public ITarvelonPlayCounters {
public:
    static constexpr std::size_t FpsBufferSize = 60;

    // Creates the stores afresh: the counter store counts the session.
    void StartRun() override;
    void StartNewSession() override;
    std::int32_t TotalSessionCount() const override;
    void CreateVersionRecord() override;
    void SendTimeSpendEvents(std::int64_t minutes) override;
    void LogBatteryLevel(bool sessionStart) override;
    MonitoringData CreateMonitoringData() override;
    void MonitoringSample() override;
    void FetchDynamicEvents() override;

private:
    std::array<float, FpsBufferSize> _fpsBuffer{};
    std::size_t _c = 0;
    double _lastUpdated = 0.0;  // engine seconds
    float _fps = 0.0f;
};
