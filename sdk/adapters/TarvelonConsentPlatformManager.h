#pragma once

#include <memory>
#include <optional>

#include "platform/Routine.h"
#include "sdk/ITarvelonAdapter.h"
#include "sdk/adapters/vendors/VendorSdks.h"

// The consent-platform adapter: shows the CMP's banner at start-up to players
// in the EEA (or to all when forced), denies all when asked to, hands each ad
// network its decision through the Android bridge, keeps the crash-report,
// analytics and attribution decisions for this run and passes the CMP's TCF
// string to the core. Start-up always ends: a CMP that stays silent for
// kSilenceTimeout counts as an error. Made with make_shared.
class TarvelonConsentPlatformManager
    : public IConsentPlatformTarvelonAdapter,
      public std::enable_shared_from_this<TarvelonConsentPlatformManager> {
public:
    static constexpr const char* kTag = "CMP";
    // Unscaled seconds without a ready or an error answer.
    static constexpr double kSilenceTimeout = 10.0;

    // The CMP's ids of the services whose decisions are used.
    static constexpr const char* kMendoraTemplate = "fHczTMzX8";
    static constexpr const char* kAdNetwork1Template = "HWSNU_Ll1";
    static constexpr const char* kAdNetwork2Template = "9dchbL797";
    static constexpr const char* kAdNetwork3Template = "IEbRp3saT";
    static constexpr const char* kAdNetwork4Template = "hpb62D82I";
    static constexpr const char* kCrashReportTemplate = "cE0B0wy4Z";
    static constexpr const char* kAttributionTemplate = "Jy6PlrM3";
    static constexpr const char* kAnalyticsTemplate = "diWdt4yLB";

    explicit TarvelonConsentPlatformManager(
        std::shared_ptr<IConsentSdk> sdk = VendorSdks::Consent());

    std::string AdapterName() const override { return "TarvelonConsentPlatformManager"; }

    void InitializeCmp(bool isUcEnabled, bool isEea, bool isUcForced, bool isAutoDeny,
                       bool shouldInitWithDelay, std::function<void(bool, bool)> onInitialize,
                       std::function<void()> onAttributionTrackingSet,
                       std::function<void()> onLoadGame) override;
    void ShowSecondLayer() override;
    bool DidCrashReportConsentSet() const override { return _didCrashReportConsentSet; }
    bool DidAnalyticsConsentSet() const override { return _didAnalyticsConsentSet; }
    bool DidAttributionConsentSet() const override { return _didAttributionConsentSet; }
    bool GetCrashReportConsentStatus() const override { return StatusOf(_crashReportConsent); }
    bool GetAnalyticsConsentStatus() const override { return StatusOf(_analyticsConsent); }
    bool GetAttributionConsentStatus() const override { return StatusOf(_attributionConsent); }
    bool GetIsCmpInitialized() const override;

    // The second layer's look.
    static CmpBannerSettings GetBannerSettings();
    static CmpBannerSettings::General GetGeneralStyleSettings();
    static CmpBannerSettings::FirstLayer GetFirstLayerStyleSettings();

    // Back to a fresh process: no decisions. For tests.
    static void ResetForTests();

private:
    struct Callbacks {
        std::function<void(bool, bool)> onInitialize;
        std::function<void()> onAttributionTrackingSet;
        std::function<void()> onLoadGame;
        bool answered = false;  // the CMP's first answer (or the time-out) came
    };

    void StartStep(bool isUcEnabled, bool isEea, bool isUcForced, bool isAutoDeny,
                   std::shared_ptr<Callbacks> callbacks);
    void OnReady(bool shouldCollectConsent, bool isAutoDeny, std::shared_ptr<Callbacks> callbacks);
    void ShowFirstLayer(std::shared_ptr<Callbacks> callbacks);
    void OnDismissed(const CmpConsentResponse& response, const Callbacks& callbacks);
    void PassTcString();
    static engine::Routine SilenceTimeout(std::shared_ptr<Callbacks> callbacks);
    static engine::Routine ShowAfterEscape(std::weak_ptr<TarvelonConsentPlatformManager> self,
                                           std::shared_ptr<Callbacks> callbacks);
    // Step 1 and 2 of applying the player's choices; callbacks may be null.
    static void ApplyConsents(const std::vector<CmpServiceConsent>& consents,
                              const std::function<void()>& onAttributionTrackingSet);
    static bool StatusOf(const std::optional<CmpServiceConsent>& record) {
        return record && record->status;
    }

    std::shared_ptr<IConsentSdk> sdk_;

    static inline bool _didCrashReportConsentSet = false;
    static inline bool _didAnalyticsConsentSet = false;
    static inline bool _didAttributionConsentSet = false;
    static inline std::optional<CmpServiceConsent> _crashReportConsent;
    static inline std::optional<CmpServiceConsent> _analyticsConsent;
    static inline std::optional<CmpServiceConsent> _attributionConsent;
};
