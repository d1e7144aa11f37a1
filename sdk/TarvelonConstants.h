#pragma once

#include <string>

// File names under the persistent data folder, backend paths and the URLs
// built from the settings' roots.
class TarvelonConstants {
public:
    // Files (plain text).
    static constexpr const char* REMOTE_CONFIG_FILE = "TARVELON_REMOTE_CONFIG_DATA";
    static constexpr const char* FIRST_OPEN_TIME = "TARVELON_FIRST_OPEN_TIME";
    static constexpr const char* USER_DB_ID = "USER_DB_ID";
    static constexpr const char* CACHED_OPEN_RESPONSE = "CACHED_OPEN_RESPONSE";
    static constexpr const char* OFFLINE_FLAG = "OFFLINE_FLAG";
    static constexpr const char* FIRST_OPEN_TS = "FIRST_OPEN_TS";
    static constexpr const char* INSTALL_TIME_FOR_CV = "INSTALL_TIME_FOR_CV";
    static constexpr const char* TimeSpend = "Time_Spend";
    static constexpr const char* TC_STRING = "TARVELON_TC_STRING";
    static constexpr const char* AGE_RANGE_CHECK_DISPLAY_CACHE = "AGE_RANGE_CHECK_DISPLAY_CACHE";
    static constexpr const char* AGE_RANGE_UNAVAILABLE_COOLDOWN = "AGE_RANGE_UNAVAILABLE_COOLDOWN";
    // Preference keys of the local storage copy.
    static constexpr const char* STORAGE_VERSION = "STORAGE_VERSION";
    static constexpr const char* STORAGE_LOCAL = "TARVELON_STORAGE_LOCAL";

    // Paths below the publisher backend's API root.
    static constexpr const char* OPEN = "/v3/open";
    static constexpr const char* USER = "/v4/user";
    static constexpr const char* EVENT = "/v3/event";
    static constexpr const char* AD_EVENT = "/v3/ad_event";
    static constexpr const char* SESSION = "/v3/session";
    static constexpr const char* MONITORING = "/v3/monitoring";
    static constexpr const char* TRANSACTION = "/v3/transaction";
    static constexpr const char* HEALTH_CHECK = "/health_check";
    static constexpr const char* TOS_ACCEPT = "/v3/tos/accept";
    static constexpr const char* VPPA_ACCEPT = "/v3/vppa/accept";
    static constexpr const char* CCPA_STATUS = "/v3/ccpa/status";
    static constexpr const char* GDPR_STATUS = "/v3/gdpr/status";
    static constexpr const char* GDPR_PIN = "/v3/gdpr/pin";
    static constexpr const char* SETTINGS = "/v3/settings";
    static constexpr const char* EVENT_RETRIEVE = "/v3/event/retrieve";
    static constexpr const char* STORAGE_DOWNLOAD = "/v3/storage/download";
    static constexpr const char* STORAGE_SYNC = "/v3/storage/sync";
    // Below the live-ops and push roots.
    static constexpr const char* COLLECTIBLES = "/api/v2/collectibles";
    static constexpr const char* OFFERS = "/api/v2/offers";
    static constexpr const char* PUSH_REGISTER = "/api/v1/register";

    // The production API root followed by `path`: every SDK request's URL.
    static std::string ApiUrl(const std::string& path);
    static std::string LiveOpsUrl(const std::string& path);
    static std::string PushUrl(const std::string& path);

    // Nothing in this game switches it on.
    static bool IsDevUrlEnabled() { return isDevUrlEnabled; }
    static void SetIsDevUrlEnabled(bool enabled) { isDevUrlEnabled = enabled; }

    // Built anew on every read, from the root chosen by IsDevUrlEnabled.
    static std::string DirectStoreBaseUrl();
    static std::string DS_LIST_PRODUCTS();
    static std::string DS_START_CHECKOUT();
    static std::string DS_LIST_PAYMENTS();
    static std::string DS_MARK_PAYMENT_PROCESSED();

private:
    static inline bool isDevUrlEnabled = false;
};

class TarvelonVersion {
public:
    static constexpr const char* SDK_VERSION = "2026.09.2";
};

// The publisher's ad package.
class Version {
public:
    static constexpr const char* SDK_VERSION = "2026.09.2";
};

class VersionMendora {
public:
    static constexpr const char* MENDORA_VERSION = "2026.09.2";
    static constexpr const char* MENDORA_VARIANT = "max";
};

enum class QLAdFormat { Interstitial, RewardedAd, Banner };

class TarvelonBrandingDefaults {
public:
    struct Color {
        float r, g, b, a;
    };
    // RGBA (48, 24, 103, 255).
    static constexpr Color QuilloBackgroundColor{0.1882353f, 0.0941176f, 0.4039216f, 1.0f};
    static constexpr bool QuilloLogoEnabledByDefault = true;
};
