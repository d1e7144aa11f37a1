#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One slot of a post-bid chain as the ad configuration gives it, with its
// built-in ad unit id.
struct PostbidResolvedUnit {
    bool Enabled = true;
    int Order = 0;
    double Multiplier = 1.0;
    int MaxRetry = 1;  // negative: unlimited; 0 reads as 1
    int MaxConsecutiveFailCycles = 0;
    std::string AdUnitId;
    std::string PostbidAdUnitName;  // "postbid_interstitial_adunit_a" ...
    double MinMultiplier = 0.0;
    double MaxMultiplier = 0.0;
    double StepUp = 0.0;
    double StepDown = 0.0;
};

// A format's post-bid chain: the ad configuration's section
// ("postbid_interstitial" or "postbid_rewarded") joined with the format's
// built-in slot ids a, b and c.
struct PostbidResolvedChain {
    bool Enabled = false;
    bool DisableUnitAfterConsecutiveFailCycles = false;
    bool PersistDynamicMultiplier = false;
    bool FailApplyNextCycle = false;
    bool MidMultRetries = false;
    std::vector<PostbidResolvedUnit> Units;  // in slot order a, b, c

    // None when the section is absent, switched off or gives no slot that is
    // enabled and has an id. A section of the wrong shape is logged and gives none.
    static std::optional<PostbidResolvedChain> TryFromAdChain(
        const nlohmann::json& section, const std::string& chainKey,
        const std::array<std::string, 3>& slotIds);
};
