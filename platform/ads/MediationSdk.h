#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Math.h"

namespace engine {

// What the ad-mediation SDK says about a served ad.
struct MediationAdInfo {
    std::string networkName;
    std::string adUnitIdentifier;
    std::string placement;
    std::string networkPlacement;
    std::string creativeIdentifier;
    // US dollars for this one impression (eCPM / 1000).
    double revenue = 0.0;
    // How the revenue was known: "exact", "publisher_defined", "estimated" or "undefined".
    std::string revenuePrecision;
    // The SDK's own format text: "INTER", "REWARDED" or "BANNER".
    std::string format;
    // From the load request to the answer.
    std::int64_t latencyMillis = 0;

    std::string ToString() const;
};

// Why a load or a display failed.
struct MediationErrorInfo {
    int code = 0;
    std::string message;
    // The mediated network's own error code, when one answered.
    int mediatedNetworkErrorCode = 0;
    // The waterfall's story of the failed load, as text.
    std::string adLoadFailureInfo;
    std::int64_t latencyMillis = 0;

    std::string ToString() const;
};

struct MediationReward {
    std::string label;
    int amount = 0;
};

// An audience segment: its id and the category ids the player matched.
struct MediationSegment {
    int key = 0;
    std::vector<int> values;
};

enum class BannerPosition { BottomCenter };

// The callbacks of the ad-mediation SDK. Every one but the revenue-paid
// events comes on the main thread, in the order the SDK decides, and never
// inside the call that caused it. Revenue-paid may come from any thread: its
// listeners only hand work over (and subscribe before the SDK starts).
struct MediationCallbacks {
    using Unit = const std::string&;
    using Info = const MediationAdInfo&;
    using Error = const MediationErrorInfo&;

    Event<> OnSdkInitialized;

    Event<Unit, Info> OnInterstitialLoaded;
    Event<Unit, Error> OnInterstitialLoadFailed;
    Event<Unit, Info> OnInterstitialDisplayed;
    Event<Unit, Info> OnInterstitialClicked;
    Event<Unit, Info> OnInterstitialHidden;
    Event<Unit, Error, Info> OnInterstitialDisplayFailed;
    Event<Unit, Info> OnInterstitialRevenuePaid;

    Event<Unit, Info> OnRewardedLoaded;
    Event<Unit, Error> OnRewardedLoadFailed;
    Event<Unit, Info> OnRewardedDisplayed;
    Event<Unit, Info> OnRewardedClicked;
    Event<Unit, Info> OnRewardedHidden;
    Event<Unit, Error, Info> OnRewardedDisplayFailed;
    Event<Unit, const MediationReward&, Info> OnRewardedReceivedReward;
    Event<Unit, Info> OnRewardedRevenuePaid;

    Event<Unit, Info> OnBannerLoaded;
    Event<Unit, Error> OnBannerLoadFailed;
    Event<Unit, Info> OnBannerClicked;
    Event<Unit, Info> OnBannerCollapsed;
    Event<Unit, Info> OnBannerExpanded;
    Event<Unit, Info> OnBannerRevenuePaid;
};

// The ad-mediation SDK as the ad wrapper drives it: start, global settings,
// full-screen units by ad unit id, one banner unit, and its callbacks.
// Readiness as reported here is the truth. Main thread, except as said on
// MediationCallbacks.
class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    // ---- Start ----
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Answers once with OnSdkInitialized.
    virtual void InitializeSdk() = 0;
    virtual void ShowMediationDebugger() = 0;

    // ---- Global settings ----
    virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    virtual void SetSegmentCollection(const std::vector<MediationSegment>& segments) = 0;
    virtual void TrackEvent(const std::string& name,
                            const std::map<std::string, std::string>& parameters) = 0;

    // ---- Interstitial and rewarded units ----
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                  const std::string& customData) = 0;
    virtual void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                               const std::string& value) = 0;
    // A local extra parameter carries an object (a header-bidding answer) as text.
    virtual void SetInterstitialLocalExtraParameter(const std::string& adUnitId,
                                                    const std::string& key,
                                                    const std::string& value) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                const std::string& customData) = 0;
    virtual void SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) = 0;
    virtual void SetRewardedAdLocalExtraParameter(const std::string& adUnitId,
                                                  const std::string& key,
                                                  const std::string& value) = 0;

    // ---- Banner ----
    // Creating loads the banner by itself; creating it again replaces it.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    // Density-independent pixels, for the full screen width.
    virtual float GetAdaptiveBannerHeight() const = 0;

    MediationCallbacks& Callbacks() { return callbacks_; }

private:
    MediationCallbacks callbacks_;
};

// The process-wide slot of the ad-mediation SDK: the device has one.
class MediationSdk {
public:
    // The SDK in the slot; a simulated one with default settings when none was put in.
    static IMediationSdk& Current();
    static std::shared_ptr<IMediationSdk> CurrentShared();
    // Null empties the slot (the next Current makes a default simulator).
    static void Set(std::shared_ptr<IMediationSdk> sdk);
};

}  // namespace engine
