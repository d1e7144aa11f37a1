/*
 * Declares the counter store, its preference keys and the typed access to the preferences. Level,
 * ad and session figures live only in the preferences, so their getters hold no cached copy, while
 * the offer lists are also held in memory and written back on change. Level and ad counters have
 * no setters of their own: IncrementByOne and SetToPrefs take any key, normally one from
 * MetaDataKeys. The templates are defined at the end because they need both the class and its
 * logging.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Preferences.h"
#include "sdk/events/PlayRecords.h"

// The counter store: levels, ads and sessions (lifetime, per session, per
// local day), the last ten level results and the live-ops offer bookkeeping,
// all in the engine's preferences. Creating it is the start of a run: the
// session counters are flushed and the session is counted. Main thread.
class MetaDataUtils {
public:
    // Applies separately to the lifetime queue and the session queue.
    static constexpr std::size_t MaxOffers = 10;
    static constexpr std::size_t LastLevelsKept = 10;

    // Creates the store on first use (counting the session).
    static MetaDataUtils& GetInstance();
    // A new run: the store is created afresh (counting the session).
    static MetaDataUtils& CreateForNewRun();
    static void ResetForTests();

    // int, float and std::string entries; SetToPrefs also takes a 64-bit
    // integer, kept as its decimal text. Other types do not compile.
    template <class T>
    static T GetFromPrefs(const std::string& key, const T& def);
    // Each call logs the key with its value and saves the preferences, so a single write is
    // persisted at once.
    template <class T>
    static void SetToPrefs(const std::string& key, const T& value);

    // For std::int32_t entries only; the value is read and written back under the same key.
    void IncrementByOne(const std::string& key);
    void IncrementDailySessionCount();
    // Ends the per-session figures and takes a new revenue baseline. Lifetime and daily counters
    // are not touched.
    void FlushSession();
    // 'W' completed, 'F' failed; the record keeps the last ten.
    void UpdateLastXLevelsFailCount(char letter);

    std::int32_t GetCurrentLevel() const;
    std::string GetCurrentLevelId() const;
    std::int32_t GetLastLevel() const;
    std::string GetLastLevelState() const;
    std::string GetLastLevelId() const;
    std::int32_t GetLevelStartCount() const;
    std::int32_t GetLevelCompleteCount() const;
    std::int32_t GetTotalInterstitialCount() const;
    std::int32_t GetTotalRewardedCount() const;
    std::int32_t GetTotalSessionCount() const;
    // Read from the preferences; no method of this class writes this total.
    float GetTotalAdLtv() const;
    std::string GetLastXLevelsFailCount() const;
    std::int32_t GetSessionInterstitialCount() const;
    std::int32_t GetSessionRewardedCount() const;
    std::int32_t GetSessionLevelStartCount() const;
    std::int32_t GetSessionLevelCompleteCount() const;
    std::int32_t GetSessionLevelFailCount() const;
    std::int32_t GetSessionLevelRecurringFailCount() const;
    // Ad revenue since the last FlushSession, worked out from two stored values on each call.
    float GetSessionAdLtv() const;
    std::int32_t GetDailySessionCount() const;
    std::string GetLastRecordedDate() const;

    // Records the offer in both queues and raises its count. It does not record a first-offer
    // timestamp; that takes a separate AddFirstOffer call.
    void AddOffer(const Offer& offer);
    void IncreaseOfferCount(const std::string& name);
    void AddFirstOffer(const Offer& offer, const std::string& triggerPoint);
    void AddPurchasedOffer(const std::string& name);
    // Returns a copy, oldest offer first, so it stays valid when the queue changes.
    std::vector<Offer> GetOfferList() const;
    std::vector<Offer> GetSessionOfferList() const;
    // This and the two getters below return references to the live containers: they show later
    // changes and are valid only until the store is created afresh or reset.
    const std::map<std::string, FirstOfferTimestamp>& GetFirstOfferTimestamps() const {
        return firstOfferTimestamps;
    }
    const std::vector<std::string>& GetPurchasedOffers() const { return _purchasedOffers; }
    const std::map<std::string, OfferCounts>& GetOfferCounts() const { return offerCounts; }

    // Left incomplete here, which is what keeps other code from making one.
    struct Key;  // only the creators make one
    explicit MetaDataUtils(const Key&);

private:
    static std::unique_ptr<MetaDataUtils>& Slot();
    static void Log(const std::string& message);
    void LoadOffers();

    std::deque<Offer> offerQueue;
    // Starts empty in every run: the stored session list is deleted by FlushSession and LoadOffers
    // does not read it.
    std::deque<Offer> sessionOfferQueue;
    // Keyed by offer name, an underscore and the trigger point.
    std::map<std::string, FirstOfferTimestamp> firstOfferTimestamps;
    std::vector<std::string> _purchasedOffers;
    // Keyed by offer name. Unlike the queues it is not capped, so it still counts offers that have
    // dropped out of them.
    std::map<std::string, OfferCounts> offerCounts;
};

// The preference keys of the counter store.
namespace MetaDataKeys {
// These strings name values already stored on players' devices. Changing one makes the old value
// unreachable and its getter return the default.
inline constexpr const char* CurrentLevel = "tarvelon_current_level";
inline constexpr const char* CurrentLevelId = "tarvelon_current_level_id";
inline constexpr const char* LastLevel = "tarvelon_last_level";
inline constexpr const char* LastLevelState = "tarvelon_last_level_state";
inline constexpr const char* LastLevelId = "tarvelon_last_level_id";
inline constexpr const char* LevelStartCount = "tarvelon_level_start_count";
inline constexpr const char* LevelCompleteCount = "tarvelon_level_complete_count";
inline constexpr const char* SessionLevelStartCount = "tarvelon_session_level_start_count";
inline constexpr const char* SessionLevelCompleteCount = "tarvelon_session_level_complete_count";
inline constexpr const char* SessionLevelFailCount = "tarvelon_session_level_fail_count";
inline constexpr const char* SessionLevelRecurringFailCount =
    "tarvelon_session_level_recurring_fail_count";
inline constexpr const char* InterstitialCount = "tarvelon_QL_Interstitial_watch_Counter";
inline constexpr const char* RewardedCount = "tarvelon_QL_rewarded_watch_Counter";
inline constexpr const char* SessionInterstitialCount =
    "tarvelon_session_QL_Interstitial_watch_Counter";
inline constexpr const char* SessionRewardedCount = "tarvelon_session_QL_rewarded_watch_Counter";
inline constexpr const char* TotalSessionCount = "tarvelon_total_session_count";
inline constexpr const char* DailySessionCount = "tarvelon_daily_session_count";
inline constexpr const char* LastRecordedDate = "tarvelon_last_recorded_date";
inline constexpr const char* LastXLevelsFailCount = "tarvelon_last_X_levels_fail_count";
// The value of TotalAdLtv at the last flush, not an amount earned in the session.
inline constexpr const char* SessionStartLtv = "tarvelon_session_start_ltv_storage_key";
inline constexpr const char* TotalAdLtv = "ltv_storage_key";
inline constexpr const char* LastXOffers = "tarvelon_last_X_offers";
// Written by AddOffer for readers of the preferences; this class does not load it back.
inline constexpr const char* SessionLastXOffers = "tarvelon_session_last_X_offers";
inline constexpr const char* FirstOfferTimestamps = "tarvelon_first_offer_timestamps";
inline constexpr const char* OfferCountsKey = "tarvelon_offer_counts";
inline constexpr const char* PurchasedOffers = "tarvelon_purchased_offers";
}  // namespace MetaDataKeys

// T must match exactly. A bare "" as the default would deduce a character array and fail to
// compile, which is why callers spell out GetFromPrefs<std::string>.
template <class T>
T MetaDataUtils::GetFromPrefs(const std::string& key, const T& def) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return engine::Preferences::GetInt(key, def);
    } else if constexpr (std::is_same_v<T, float>) {
        return engine::Preferences::GetFloat(key, def);
    } else {
        // The condition depends on T, so it is checked only when this branch is instantiated and
        // does not reject the int and float cases.
        static_assert(std::is_same_v<T, std::string>, "Type not supported.");
        return engine::Preferences::GetString(key, def);
    }
}

template <class T>
void MetaDataUtils::SetToPrefs(const std::string& key, const T& value) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        Log("SetInt32with key: " + key + " and value: " + std::to_string(value));
        engine::Preferences::SetInt(key, value);
    } else if constexpr (std::is_same_v<T, float>) {
        Log("SetSinglewith key: " + key + " and value: " + std::to_string(value));
        engine::Preferences::SetFloat(key, value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        // Kept as text, so it is read back with GetFromPrefs<std::string> and parsed by the
        // caller: 5000000000 is stored as "5000000000".
        Log("SetInt64with key: " + key + " and value: " + std::to_string(value));
        engine::Preferences::SetString(key, std::to_string(value));
    } else {
        static_assert(std::is_same_v<T, std::string>, "Type not supported.");
        Log("SetStringwith key: " + key + " and value: " + value);
        engine::Preferences::SetString(key, value);
    }
    // Shared by all the branches, so whichever type was written is saved before the call returns.
    engine::Preferences::Save();
}
