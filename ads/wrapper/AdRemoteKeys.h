/*
 * Gathers the remote keys the ad wrapper reads, with their value types and defaults, and the fixed
 * names it writes to events, crash keys and files. ReadRemote is overloaded on the type of the
 * key, so a caller passes a key and gets the matching value, or the key's own default, without
 * repeating either. The plain text keys at the top have no default, and their reader has to supply
 * one.
 */
#pragma once

#include <cstdint>
#include <string>

#include "sdk/RemoteConfig.h"

// The default travels with the key, so two readers of one key can't disagree about it.
inline double ReadRemote(const RemoteConfigKey<double>& k) {
    return RemoteConfig::GetInstance().GetDouble(k.key, k.defaultValue);
}
// Gives back an owned string, so the result doesn't depend on the lifetime of the configuration's
// text.
inline std::string ReadRemote(const RemoteConfigKey<const char*>& k) {
    return RemoteConfig::GetInstance().Get(k.key, k.defaultValue);
}

// Every remote key the ad wrapper reads, with its type and default. The
// three unit ids default to the built-in ids (QuilloAdIds), so they carry
// no default here.
namespace AdRemoteKeys {
// Read through UnitId in the manager, which takes the built-in id when the remote text is absent
// and also when it is empty.
inline constexpr const char* CustomBannerAdUnitId = "ql_custom_banner_ad_unit_id_android";
inline constexpr const char* CustomInterstitialAdUnitId =
    "ql_custom_interstitial_ad_unit_id_android";
inline constexpr const char* CustomRewardedAdUnitId = "ql_custom_rewarded_ad_unit_id_android";
// Handed to the mediation SDK before it is initialised, so a value that changes later in the
// session has no effect there.
inline constexpr RemoteConfigKey<bool> VerboseLoggingEnabled{"mendora_ads_verbose_logging_enabled",
                                                             false};
// Read once, when the SDK reports that it is ready; true opens the debugger screen over the game
// at that moment.
inline constexpr RemoteConfigKey<bool> MediationDebuggerEnabled{"max_mediation_debugger_enabled",
                                                                false};
// Seconds.
inline constexpr RemoteConfigKey<float> AttributionIdTimeout{"attribution_id_timeout", 1.0f};
// While false, the consent platform's analytics decision isn't passed on, even when there is one.
// The crash-report decision doesn't depend on this key.
inline constexpr RemoteConfigKey<bool> ConsentModeV2Enabled{"consent_mode_v2_enabled", false};
// Seconds; 0 or less reports every call.
inline constexpr RemoteConfigKey<std::int32_t> InterstitialShowCallEventThrottleSeconds{
    "mendora_interstitial_show_call_event_throttle_seconds", 5};
// When true, closing a rewarded ad that brought no reward callback still grants the reward, and
// the close record is marked grantedOnDismiss.
inline constexpr RemoteConfigKey<bool> RewardedGrantOnDismissEnabled{
    "mendora_rewarded_grant_on_dismiss_enabled", false};
inline constexpr RemoteConfigKey<const char*> PriceFloorExtraParamKey{
    "max_price_floor_extra_param_key", "jC7Fp"};
inline constexpr RemoteConfigKey<bool> RewardedReplacementEnabled{
    "mendora_rewarded_replacement_enabled", false};
inline constexpr RemoteConfigKey<bool> RewardedReplacementNoFillEnabled{
    "mendora_rewarded_replacement_no_fill_enabled", false};
inline constexpr RemoteConfigKey<double> RewardedReplacementEcpmMultiplier{
    "mendora_rewarded_replacement_ecpm_multiplier", 1.0};
inline constexpr RemoteConfigKey<double> RewardedReplacementNoFillEcpmMultiplier{
    "mendora_rewarded_replacement_no_fill_ecpm_multiplier", 0.0};
inline constexpr RemoteConfigKey<std::int32_t> RewardedReplacementNoFillTimeoutSeconds{
    "mendora_rewarded_replacement_no_fill_timeout_seconds", 60};
// Clamped to 1 ... 20.
inline constexpr RemoteConfigKey<std::int32_t> RecentShownEcpmCount{
    "mendora_recent_shown_ecpm_count", 3};
inline constexpr RemoteConfigKey<double> RevenueForwardingThreshold{"rev_fw_threshold", 1000.0};
inline constexpr RemoteConfigKey<std::int32_t> RevenueForwardingFrequencyPercentage{
    "rev_fw_frequency_percentage", 10};
inline constexpr RemoteConfigKey<bool> InterstitialEnabled{"mendora_interstitial_enabled", true};
inline constexpr RemoteConfigKey<std::int32_t> InterstitialDisplayInterval{
    "mendora_ads_interstitial_display_interval", 60};
inline constexpr RemoteConfigKey<std::int32_t> InterstitialFirstLevelToDisplay{
    "mendora_ads_interstitial_first_level_to_display", 15};
inline constexpr RemoteConfigKey<std::int32_t> InterstitialLevelFrequency{
    "mendora_ads_interstitial_level_frequency", 2};
inline constexpr RemoteConfigKey<std::int32_t> FirstInterstitialDelay{
    "mendora_ads_first_interstitial_delay", 0};
inline constexpr RemoteConfigKey<const char*> DisplayLogic{"mendora_ads_display_logic",
                                                           "level_based"};
inline constexpr RemoteConfigKey<std::int32_t> FirstInterstitialDisplayAfterStart{
    "mendora_ads_interstitial_first_int_display_after_start", 90};
inline constexpr RemoteConfigKey<bool> RewardedResetsInterstitialTimer{
    "mendora_ads_rewarded_resets_interstitial_timer", true};
inline constexpr RemoteConfigKey<bool> RewardedResetsInterstitialLevelFrequency{
    "mendora_ads_rewarded_resets_interstitial_level_frequency", true};
inline constexpr RemoteConfigKey<bool> BannerEnabled{"mendora_banner_enabled", false};
inline constexpr RemoteConfigKey<std::int32_t> FirstBannerDelay{"mendora_ads_first_banner_delay",
                                                                1200};
}  // namespace AdRemoteKeys

// The ad-configuration list parameter of the retry periods, and its default.
namespace AdConfigParameters {
// The list's pieces are read as whole seconds, one wait per failed load, starting over after the
// last.
inline constexpr const char* RetryPeriods = "retry_periods";
}

// Names the ad wrapper writes: files, crash keys, resources and events.
namespace AdWrittenNames {
inline constexpr const char* RecentShownEcpmsFile = "recent_shown_ecpms";
// The name without folder or extension; the version reporter adds the assets folder and ".json".
inline constexpr const char* NetworkVersionsResource = "MaxNetworkVersions";
// Goes around the network name in lower case: "NetA" becomes "max_network_neta_android_adapter".
inline constexpr const char* NetworkCrashKeyPrefix = "max_network_";
inline constexpr const char* NetworkCrashKeySuffix = "_android_adapter";
inline constexpr const char* UserTagCrashKey = "user_tag";
inline constexpr const char* AdsInitEvent = "ads_init";
// Sent after the wait for the attribution id has ended, so it comes later than the SDK's own ready
// callback.
inline constexpr const char* SdkInitializedEvent = "OnSdkInitializedEvent";
inline constexpr const char* AnalyticsInstanceIdEvent = "tarvelon_analytics_instance_id";
inline constexpr const char* AnalyticsInstanceIdParameter = "analyticsInstanceId";
inline constexpr const char* BannerPlacement = "MY_BANNER_PLACEMENT";
// Its value is sent as the text "True" or "False", not as a number or a lower-case word.
inline constexpr const char* AdaptiveBannerParameter = "adaptive_banner";
}  // namespace AdWrittenNames
