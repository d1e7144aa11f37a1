#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "sdk/ExpressionParser.h"
#include "sdk/events/PlayRecords.h"

// The milestone helper: sends attribution milestone tokens (ads watched,
// levels reached, play time, revenue) and evaluates the backend's dynamic
// events against the play counters. Sent unique tokens and the play-time
// milestone reached persist in the preferences. Main thread.
class QuilloEventUtils {
public:
    static constexpr const char* Tag = "[QuilloEventUtils]";
    static constexpr const char* SentTokensKey = "QL_Sent_Tokens";
    static constexpr const char* PlayTimeCounterKey = "QL_PlayTime_Counter_v2";

    static QuilloEventUtils& GetInstance();
    static QuilloEventUtils& CreateForNewRun();
    static void ResetForTests();

    void SendInterstitialEvents();
    void SendRewardedEvents();
    void SendLevelEvents(std::int32_t level);
    void SendRevenueEvents(float revenue);
    // At most one play-time milestone per call.
    void SendTimeSpendEvents(std::int64_t minutes);
    void CheckDynamicEvents();
    // Asks the backend for the dynamic events of this run; runs on the core.
    engine::Routine FetchTokenLogicsFromEndpoint();
    // The total play time (file "Time_Spend", ms) in whole minutes.
    static std::int64_t GetTimeSpentInMinutes();
    void SendToAttribution(const std::string& token);
    void SaveSentTokens();

    const std::vector<Events>& DynamicEvents() const { return _dynamicEvents; }
    void SetDynamicEvents(std::vector<Events> events) { _dynamicEvents = std::move(events); }
    const std::set<std::string>& SentTokens() const { return _sentTokens; }

    struct Key;  // only the creators make one
    explicit QuilloEventUtils(const Key&);

private:
    static std::unique_ptr<QuilloEventUtils>& Slot();
    void SendAdEvents(const char* lifetimeKey, const char* sessionKey, const std::string& at10,
                      const std::string& at25, const std::string& at50);

    std::vector<Events> _dynamicEvents;
    std::set<std::string> _sentTokens;
    bool _dynamicEventsLoggedOnce = false;
    bool _hasProcessedAppLaunch = false;
    std::array<const std::string*, 4> _playTimeTokens;
    std::array<std::int32_t, 4> _playTimes{30, 60, 120, 210};  // minutes
    ExpressionParser parser_;
};
