#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/MediationSdk.h"

namespace engine {

// How one ad format behaves in the simulator. Money in US dollars per
// thousand impressions, times in seconds of the engine's unscaled clock.
struct SimulatedAdFormat {
    double fillRate = 0.9;  // 0..1
    double ecpmMin = 2.0;
    double ecpmMax = 20.0;
    double loadSecondsMin = 1.0;
    double loadSecondsMax = 4.0;
    double showSecondsMin = 15.0;
    double showSecondsMax = 30.0;
};

// The simulator's settings, as in assets/settings/AdNetworkSimulator.json.
struct AdNetworkSimulatorSettings {
    double readySeconds = 1.0;
    SimulatedAdFormat interstitial;
    SimulatedAdFormat rewarded;
    SimulatedAdFormat banner{0.95, 0.2, 2.0, 0.5, 2.0, 0.0, 0.0};
    double closeEarlyRate = 0.1;    // a full-screen ad closed before its end (no reward)
    double clickRate = 0.05;        // a shown ad clicked once
    double displayFailRate = 0.02;  // a ready ad that fails to display
    double bannerRefreshSeconds = 30.0;
    // Names of the simulated ad networks, one picked per served ad.
    std::vector<std::string> networks{"Lumen Exchange", "Brightwave", "Corvid Media"};
    bool revenueFromWorkerThread = true;
    // A shown full-screen ad takes the engine's focus and pauses it, as on a phone.
    bool pauseGameWhileShown = true;
    // The per-unit extra parameter read as the unit's price floor (eCPM in US
    // dollars, as text): a load whose drawn eCPM is below it does not fill.
    std::string priceFloorParameter = "jC7Fp";

    // Missing members keep their defaults, unknown ones are ignored; rates are
    // clamped to 0..1 and ranges put in order. None, with `error` set, when
    // the text is not a JSON object of this shape.
    static std::optional<AdNetworkSimulatorSettings> Parse(const std::string& text,
                                                           std::string& error);
};

// The game's ad-mediation SDK on a machine without one: units load after a
// drawn latency with a fill rate and a drawn eCPM, stay ready until shown;
// a shown ad displays, pays, may be clicked, rewards near its end unless
// closed early, and hides after its length; a banner loads after creation
// and refreshes with a payment each time. Every draw comes from its own
// generator, so one seed gives the same callbacks in the same frames.
// Callbacks are delivered by the frame loop (after the frame's updates);
// revenue-paid comes from a worker thread that the simulator waits for.
class SimulatedMediationSdk : public IMediationSdk {
public:
    explicit SimulatedMediationSdk(AdNetworkSimulatorSettings settings = {},
                                   std::uint64_t seed = 0);
    ~SimulatedMediationSdk() override;
    SimulatedMediationSdk(const SimulatedMediationSdk&) = delete;
    SimulatedMediationSdk& operator=(const SimulatedMediationSdk&) = delete;

    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void SetVerboseLogging(bool enabled) override { verbose_ = enabled; }
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void InitializeSdk() override;
    void ShowMediationDebugger() override {}

    void SetExtraParameter(const std::string& key, const std::string& value) override;
    void SetHasUserConsent(bool consent) override { hasUserConsent_ = consent; }
    void SetDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }
    void SetSegmentCollection(const std::vector<MediationSegment>& segments) override;
    void TrackEvent(const std::string& name,
                    const std::map<std::string, std::string>& parameters) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                          const std::string& customData) override;
    void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) override {
        Units(Kind::Interstitial)[adUnitId].extraParameters[key] = value;
    }
    void SetInterstitialLocalExtraParameter(const std::string&, const std::string&,
                                            const std::string&) override {}

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
    void SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                     const std::string& value) override {
        Units(Kind::Rewarded)[adUnitId].extraParameters[key] = value;
    }
    void SetRewardedAdLocalExtraParameter(const std::string&, const std::string&,
                                          const std::string&) override {}

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerPlacement(const std::string&, const std::string&) override {}
    void SetBannerExtraParameter(const std::string&, const std::string&,
                                 const std::string&) override {}
    void SetBannerLocalExtraParameter(const std::string&, const std::string&,
                                      const std::string&) override {}
    void SetBannerBackgroundColor(const std::string&, Color color) override {
        bannerColor_ = color;
    }
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    float GetAdaptiveBannerHeight() const override { return 50.0f; }

    // Delivers every callback that is due by the unscaled clock. The frame
    // loop calls it; tests may too.
    void Tick();

    const AdNetworkSimulatorSettings& Settings() const { return settings_; }
    bool IsSdkInitialized() const { return initialized_; }
    // Interstitial and rewarded loads and banner creations asked so far.
    int LoadRequests() const { return loadRequests_; }
    // A banner exists, has loaded and is shown.
    bool IsBannerShowing() const;
    bool HasUserConsent() const { return hasUserConsent_; }
    bool DoNotSell() const { return doNotSell_; }
    const std::string& UserId() const { return userId_; }
    const std::string& SdkKey() const { return sdkKey_; }
    // The last value given for a global or a unit's extra parameter.
    std::optional<std::string> ExtraParameter(const std::string& key) const;
    std::optional<std::string> UnitExtraParameter(bool rewarded, const std::string& adUnitId,
                                                  const std::string& key) const;
    // The last audience segments given, and whether they came before InitializeSdk.
    const std::vector<MediationSegment>& SegmentCollection() const { return segments_; }
    bool SegmentsSetBeforeInitialize() const { return segmentsBeforeInitialize_; }

private:
    enum class Kind { Interstitial, Rewarded };
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        UnitState state = UnitState::Idle;
        MediationAdInfo ad;
        std::uint64_t generation = 0;
        std::map<std::string, std::string> extraParameters;
    };
    struct Pending {
        double due = 0.0;
        std::uint64_t order = 0;
        std::function<void()> action;
    };
    struct Banner {
        std::string adUnitId;
        std::uint64_t generation = 0;
        bool exists = false;
        bool loaded = false;
        bool visible = false;
    };

    void Schedule(double delaySeconds, std::function<void()> action);
    double Uniform(double min, double max);
    bool Chance(double rate);
    MediationAdInfo DrawAd(const SimulatedAdFormat& format, const std::string& adUnitId,
                           double latencySeconds);
    void Load(Kind kind, const std::string& adUnitId);
    // The unit's price floor; 0 when it has none that reads as a number.
    double PriceFloor(const Unit& unit) const;
    void Show(Kind kind, const std::string& adUnitId, const std::string& placement);
    void LoadBanner(std::uint64_t generation, double delaySeconds);
    void PayRevenue(Event<const std::string&, const MediationAdInfo&>& paid,
                    const std::string& adUnitId, const MediationAdInfo& ad);
    void TakeFocus();
    void ReturnFocus();
    std::map<std::string, Unit>& Units(Kind kind) {
        return kind == Kind::Interstitial ? interstitials_ : rewardeds_;
    }

    AdNetworkSimulatorSettings settings_;
    std::mt19937_64 generator_;
    std::vector<Pending> pending_;  // ordered by (due, order)
    std::uint64_t nextOrder_ = 0;
    std::map<std::string, Unit> interstitials_;
    std::map<std::string, Unit> rewardeds_;
    Banner banner_;
    Color bannerColor_{};
    std::map<std::string, std::string> extraParameters_;
    std::vector<MediationSegment> segments_;
    bool segmentsBeforeInitialize_ = false;
    std::string sdkKey_;
    std::string userId_;
    bool verbose_ = false;
    bool initializeAsked_ = false;
    bool initialized_ = false;
    bool hasUserConsent_ = false;
    bool doNotSell_ = false;
    int loadRequests_ = 0;
    int fullscreenShowing_ = 0;
};

}  // namespace engine
