#pragma once

#include <string>

// Which formats the ad wrapper loads by itself once the mediation SDK is ready.
struct AdInitConfig {
    bool loadInterstitial = true;
    bool loadRewarded = true;
    bool loadBanner = false;
};

// An interstitial load failure as the wrapper reports it.
struct MediationError {
    std::string description;
    int code = 0;

    int getErrorCode() const { return code; }
    int getCode() const { return code; }
    const std::string& getDescription() const { return description; }
    std::string ToString() const { return std::to_string(code) + " : " + description; }
};

// What a replacement interstitial is shown for: the rewarded request it stands in for.
struct ReplacementImpression {
    std::string adUnitId;
    std::string adUuid;
    std::string category;
    std::string source;
    std::string item;
    std::string reason;  // "ecpm" or "no_fill"
};
