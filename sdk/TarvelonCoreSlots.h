#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "sdk/OpenResponse.h"
#include "sdk/TarvelonData.h"
#include "sdk/requests/RequestRecords.h"

// The parts of the SDK that plug into TarvelonCore. The core creates a
// stand-in for each at creation; the real one replaces it through the core's
// Set... call before the loader starts the core (an adapter loader's start-up
// hook is the place). All run on the main thread.

// The send queue: sending, retries and the queue file.
class ITarvelonRequestQueue {
public:
    virtual ~ITarvelonRequestQueue() = default;
    // Every producer's entry point.
    virtual void AddToQueue(TarvelonRequest request) = 0;
    // The sending pass: after every frame once the SDK is ready and sending is
    // allowed (force false), and once forced when focus is lost.
    virtual void ProcessQueues(bool force) = 0;
    // At focus loss, right after the forced pass.
    virtual void SaveQueues() = 0;
    // When the core first runs and when focus comes back.
    virtual void RebuildQueue() = 0;
    // At the end of every frame: keeps the queue file up to date with what
    // changed during the frame, in one write.
    virtual void PersistChanges() {}
};

// Until the real queue is in: keeps every request in memory, in order, and
// sends nothing.
class HeldRequestQueue : public ITarvelonRequestQueue {
public:
    void AddToQueue(TarvelonRequest request) override { held.push_back(std::move(request)); }
    void ProcessQueues(bool /*force*/) override {}
    void SaveQueues() override {}
    void RebuildQueue() override {}

    std::deque<TarvelonRequest> held;
};

// The compliance gates after the open response (TarvelonComplianceManager;
// a test may plug in another).
class ITarvelonComplianceGates {
public:
    virtual ~ITarvelonComplianceGates() = default;
    // The open response the gates decide on.
    virtual void SetOpenResponse(const OpenResponse& response) = 0;
    // True when an update is required: start-up stops for the run.
    virtual bool CheckForceUpdate() = 0;
    virtual void ShowBlockedPopUp() = 0;
    // True when the player is blocked: start-up stops for the run.
    virtual bool IsBlocked() const = 0;
    // The terms-and-privacy step, ending in `onOpen` (or in the
    // video-privacy notice, which ends in the game).
    virtual void ShowTosAndPp(std::function<void(const OnOpenResult&)> onOpen) = 0;
    // The player's answers, from the popups and, by action name, from the
    // native dialogs (TarvelonCore::UserConsentAction).
    virtual void SendTosAccept() = 0;
    virtual void SendVppaAccept() = 0;
    virtual void SendCcpaStatus(bool accepted) = 0;
    virtual void SendGdprAdConsentStatus(bool accepted) = 0;
};

// Play counters, monitoring and milestone events, as far as the core drives them.
class ITarvelonPlayCounters {
public:
    virtual ~ITarvelonPlayCounters() = default;
    // The counter store's creation at SDK start: counts this run as a session.
    virtual void StartRun() = 0;
    // Focus came back after more than focus_interval: a new session.
    virtual void StartNewSession() = 0;
    virtual std::int32_t TotalSessionCount() const = 0;
    // InitUtilities: the version record.
    virtual void CreateVersionRecord() = 0;
    // At focus loss, with the total play time.
    virtual void SendTimeSpendEvents(std::int64_t minutes) = 0;
    virtual void LogBatteryLevel(bool sessionStart) = 0;
    // The record queued to "/v3/monitoring" at focus loss.
    virtual MonitoringData CreateMonitoringData() = 0;
    // Each frame while the SDK is ready and monitoring is on.
    virtual void MonitoringSample() = 0;
    virtual void FetchDynamicEvents() = 0;
};

// Until the real stores are in: the lifetime and daily session counts in the
// preferences ("tarvelon_total_session_count", "tarvelon_daily_session_count",
// "tarvelon_last_recorded_date") and the battery levels; no milestones.
class BasicPlayCounters : public ITarvelonPlayCounters {
public:
    void StartRun() override;
    void StartNewSession() override;
    std::int32_t TotalSessionCount() const override;
    void CreateVersionRecord() override {}
    void SendTimeSpendEvents(std::int64_t /*minutes*/) override {}
    void LogBatteryLevel(bool sessionStart) override;
    MonitoringData CreateMonitoringData() override;
    void MonitoringSample() override {}
    void FetchDynamicEvents() override {}

    float sessionStartBatteryLevel = 0.0f;
    float sessionEndBatteryLevel = 0.0f;

private:
    static void IncrementTotal();
    static void IncrementDaily();
};

// Remote storage and collectibles. Without one the storage gate is open.
class ITarvelonRemoteStorage {
public:
    virtual ~ITarvelonRemoteStorage() = default;
    // Starts both requests; each sets its done flag on the core when it ends.
    virtual void RequestRemoteStorage() = 0;
    // At focus loss, once the storage was loaded.
    virtual void SaveRemoteStorage() = 0;
    // The player confirmed the collectible on screen: claim it.
    virtual void ReceiveCollectibleResponse() = 0;
    // Collectibles received and not yet claimed.
    virtual int PendingCollectibleCount() const = 0;
};
