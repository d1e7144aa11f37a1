#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

// The SDK's process-wide remote configuration: key to text, filled from the
// backend's open response (and its cached copy), read everywhere through typed
// getters that take the caller's default. Every parse is locale-independent:
// the same text gives the same value under any process locale.
// Main thread only.
class RemoteConfig {
public:
    static RemoteConfig& GetInstance();

    // Fills the store from a configuration text:
    //   {"tag": "...", "data": {"keys": ["k", ...], "values": ["v", ...]}}
    // Each key takes the value at its index, replacing an older one; keys not
    // in the text keep their values. An empty or malformed text changes
    // nothing and returns false (malformed ones are logged).
    bool Init(const std::string& json);

    // Preloads from a flat JSON object of key to text, {"levelOptions": "{...}"}
    // (a number, bool, object or array member is stored as its JSON text, null
    // as no value). Bad input is logged and changes nothing.
    bool LoadFlatObject(const std::string& jsonText);
    void SetValue(const std::string& key, std::string value);

    // The stored text, or `def` when the key is absent or its value is null.
    // Without a default the answer is none for an absent value.
    std::optional<std::string> Get(const std::string& key,
                                   std::optional<std::string> def = std::nullopt) const;
    std::string Get(const std::string& key, const std::string& def) const;
    std::string Get(const std::string& key, const char* def) const;  // null reads as ""

    // Optional blanks around an optional sign and decimal digits; anything
    // else, or a value out of range, gives `def`.
    std::int32_t GetInt(const std::string& key, std::int32_t def) const;
    std::int64_t GetLong(const std::string& key, std::int64_t def) const;
    // Decimal point ".", thousands separator ",", exponent, a leading or
    // trailing sign or parentheses for negatives, the currency sign U+00A4 and
    // surrounding blanks; no hexadecimal. A text that is not finite in the
    // type (NaN, infinity, overflow) gives `def`.
    float GetFloat(const std::string& key, float def) const;
    double GetDouble(const std::string& key, double def) const;
    // "true" or "false" in any letter case with surrounding blanks; else `def`.
    bool GetBool(const std::string& key, bool def) const;

    // Moves on with every change to the stored values, so a reader may keep
    // what it derived from them while it reads the same revision.
    std::uint64_t Revision() const { return revision_; }

    const std::string& GetTag() const { return userTag; }
    void SetTag(std::string tag) { userTag = std::move(tag); }
    bool IsFirstOpen() const { return _firstOpen; }
    void SetFirstOpen(bool firstOpen) { _firstOpen = firstOpen; }

    // Back to the state at creation (no values, "NOT_TAGGED", not first open).
    // For tests only: the store otherwise never loses a value during a run.
    void Clear();

    static constexpr const char* kUntagged = "NOT_TAGGED";

private:
    RemoteConfig() = default;
    // Absent key and null value both read as absent.
    const std::string* Find(const std::string& key) const;

    // A null value (null in the configuration text) is kept as none.
    std::unordered_map<std::string, std::optional<std::string>> variables;
    std::string userTag = kUntagged;
    bool _firstOpen = false;
    std::uint64_t revision_ = 0;
};

// A remote key of the SDK core with its type and default.
template <typename T>
struct RemoteConfigKey {
    const char* key;
    T defaultValue;
};

inline bool ReadRemote(const RemoteConfigKey<bool>& k) {
    return RemoteConfig::GetInstance().GetBool(k.key, k.defaultValue);
}
inline std::int32_t ReadRemote(const RemoteConfigKey<std::int32_t>& k) {
    return RemoteConfig::GetInstance().GetInt(k.key, k.defaultValue);
}
inline float ReadRemote(const RemoteConfigKey<float>& k) {
    return RemoteConfig::GetInstance().GetFloat(k.key, k.defaultValue);
}

// The SDK core's own keys.
namespace SdkRemoteKeys {
inline constexpr RemoteConfigKey<bool> LogsEnabled{"tarvelon_logs_enabled", false};
inline constexpr RemoteConfigKey<float> MinimumTimeToLoadGameScene{
    "tarvelon_minimum_time_to_load_gamescene", 2.5f};
inline constexpr RemoteConfigKey<bool> SoundFixEnabled{"sound_fix_enabled", false};
inline constexpr RemoteConfigKey<bool> ConsentPlatformEnabled{"consent_platform_enabled", true};
inline constexpr RemoteConfigKey<bool> ConsentPlatformForced{"consent_platform_forced", false};
inline constexpr RemoteConfigKey<bool> IsAutoDenyEnabled{"is_auto_deny_enabled", true};
// 0 means no delay.
inline constexpr RemoteConfigKey<std::int32_t> CmpDelayHour{"cmp_delay_hour", 24};
inline constexpr RemoteConfigKey<bool> ConsentModeV2Enabled{"consent_mode_v2_enabled", false};
inline constexpr RemoteConfigKey<bool> ConversionValueServiceEnabled{
    "conversion_value_service_enabled", false};
inline constexpr RemoteConfigKey<bool> HexarPublishingSdkEnabled{
    "quillo_hexar_publishing_sdk_enabled", true};
inline constexpr RemoteConfigKey<std::int32_t> AdFreeDays{"ad_free_days", 1};
inline constexpr RemoteConfigKey<bool> AdCallbackLogsEnabled{"mendora_ad_callback_logs_enabled",
                                                             false};
// -1 means never.
inline constexpr RemoteConfigKey<std::int32_t> RateUsShowOnLevelCompleted{
    "mendora_rate_us_show_on_level_completed", -1};
inline constexpr RemoteConfigKey<bool> LiveOpsToolEnabled{"live_ops_tool_enabled", false};
inline constexpr RemoteConfigKey<bool> ChatEnabled{"tarvelon_chat_enabled", false};
inline constexpr RemoteConfigKey<bool> ShowVppa{"show_vppa", true};
// Seconds.
inline constexpr RemoteConfigKey<std::int32_t> StorageTimeout{"storage_timeout", 10};
inline constexpr RemoteConfigKey<float> StorageSaveIntervalSeconds{"storage_save_interval_seconds",
                                                                   30.0f};
inline constexpr RemoteConfigKey<std::int32_t> AgeRangeUnavailableCooldownDays{
    "age_range_unavailable_cooldown_days", 30};
inline constexpr RemoteConfigKey<bool> AnimationSoundEnabled{"animation_sound_enabled", true};
}  // namespace SdkRemoteKeys
