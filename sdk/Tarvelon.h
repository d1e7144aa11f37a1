#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Routine.h"
#include "sdk/Params.h"
#include "sdk/popups/PopupType.h"
#include "sdk/store/OfferMetaData.h"
#include "sdk/store/OfferRecords.h"
#include "sdk/store/TarvelonStorageManager.h"

class TarvelonCore;
struct SettingsResponse;

// The SDK's static facade: where the game, its analytics tracker and the ad
// wrapper report what happens. Every report becomes an event or transaction
// record on the core's send queue; without a core in the first scene a report
// is logged as a warning and dropped. Main thread only.
class Tarvelon {
public:
    static constexpr const char* LEVEL_STARTED = "level_started";
    static constexpr const char* LEVEL_FAILED = "level_failed";
    static constexpr const char* LEVEL_COMPLETED = "level_completed";
    static constexpr const char* REWARDED_IMPRESSION_LOST = "rewarded_impression_lost";
    static constexpr const char* IAP_SHOP_OPENED = "iap_shop_opened";
    static constexpr const char* IAP_ITEM_TAPPED = "iap_item_tapped";
    static constexpr const char* IAP_PURCHASE_STARTED = "iap_purchase_started";
    static constexpr const char* IAP_PURCHASE_COMPLETED = "iap_purchase_completed";
    static constexpr const char* IAP_PURCHASE_FAILED = "iap_purchase_failed";
    static constexpr const char* IAP_PURCHASE_RESTORED = "iap_purchase_restored";
    static constexpr const char* SoundPrefsKey = "tarvelon_in_game_sound_enabled";

    static inline engine::Event<> OnLevelCompleted;
    static inline engine::Event<> OnDismissOfferUI;
    static inline engine::Event<> OnOfferClosed;
    static inline engine::Event<> OnCollectibleClaimed;
    static inline engine::Event<const std::string&> OnDeepLink;
    static inline engine::Event<> OnApplicationFocusTrue;
    static inline engine::Event<const std::string&> OnWebViewClosed;

    // Starts the SDK from the loader: puts the send queue and the play
    // counters into the core, counts the run and starts the core.
    static void Init();
    // Puts the send queue and the play counters into `core` unless they are
    // in already; what the core held so far moves to the queue. Idempotent.
    static void InstallEvents(TarvelonCore& core);

    // A custom event with level time 0.
    static void Event(const std::string& type, std::int32_t level,
                      std::optional<Params> parameters = std::nullopt,
                      const std::string& originalLevelId = "");
    static void CustomEvent(const std::string& type, std::int32_t level,
                            const std::string& originalLevelId, std::int64_t levelTime,
                            std::optional<Params> parameters = std::nullopt);
    // Reported once each time a gameplay scene starts.
    static void LevelStarted(std::int32_t level, const std::string& originalLevelId,
                             std::optional<Params> parameters = std::nullopt);
    static void LevelCompleted(std::int32_t level, const std::string& originalLevelId,
                               std::optional<Params> parameters = std::nullopt);
    static void LevelFailed(std::int32_t level, const std::string& originalLevelId,
                            std::optional<Params> parameters = std::nullopt);
    static void Transaction(const std::string& type, std::int32_t level, std::int64_t amount,
                            std::int64_t finalAmount, const std::string& source);

    // Every ad step, queued to the ad-event path while ad-callback logging is on.
    static void AdEventV2(const std::string& type, const std::string& json);
    static void AdEvent(const std::string& type, std::int32_t level,
                        const std::string& originalLevelId, std::int64_t levelTime,
                        std::optional<Params> parameters = std::nullopt);

    // The level record of the ad wrapper's placement reports.
    struct AdLevel {
        std::int32_t level = 0;
        std::string original_level;
        std::int64_t level_time = 0;
    };
    static void RewardedEvent(const std::string& eventType, const AdLevel& level,
                              const std::string& type, const std::string& source,
                              const std::string& item, const std::string& adUuid,
                              std::int32_t result, const std::string& mediationInfo);
    static void InterstitialEvent(const std::string& eventType, const AdLevel& level,
                                  const std::string& source, const std::string& adUuid,
                                  std::int32_t result, const std::string& mediationInfo);
    static void RewardedImpressionLost(const std::string& type, const std::string& source,
                                       const std::string& item,
                                       std::optional<Params> parameters = std::nullopt);
    static void IapShopOpened(const std::string& source,
                              std::optional<Params> parameters = std::nullopt);
    static void IapItemTapped(const std::string& productId, double price,
                              const std::string& currency, const std::string& source,
                              std::optional<Params> parameters = std::nullopt);
    static void IapPurchaseStarted(const std::string& productId, double price,
                                   const std::string& currency, const std::string& source,
                                   std::optional<Params> parameters = std::nullopt);
    static void IapPurchaseCompleted(const std::string& productId, double price,
                                     const std::string& currency, const std::string& source,
                                     std::optional<Params> parameters = std::nullopt);
    static void IapPurchaseFailed(const std::string& productId, double price,
                                  const std::string& currency, const std::string& source,
                                  std::optional<Params> parameters = std::nullopt);
    static void IapPurchaseRestored(const std::string& productId, double price,
                                    const std::string& currency, const std::string& source,
                                    std::optional<Params> parameters = std::nullopt);

    // Keys of `extra` that `base` lacks are added to it.
    static void MergeParams(Params& base, const Params& extra);

    static void SetUserState(const std::string& key, std::int32_t value);
    static void RemoveUserStateField(const std::string& key);
    static void ClearUserState();

    static bool IsInGameSoundEnabled();
    static void SetInGameSoundEnabled(bool enabled);
    // After full-screen ads: with the core's sound fix on, waits 3 s first.
    static engine::Routine ResetSoundWithDelay();

    // The rating request at a level: "RateUs_ShowCalled", then the store's
    // review; "RateUs_Shown" or "RateUs_NotShown" follow from its result.
    static void RequestRateUs(std::int32_t level, const std::string& source = "level_completed");
    static void ShowRateUsPopup();

    // The support desk's screens (skipped without an installed support desk),
    // and a support e-mail with the player's ids.
    static void ShowFAQ();
    static void ShowConversation();
    static void ShowSupportView();
    // The mailto address ShowSupportView opens.
    static std::string SupportViewUrl();

    // The no-connection notice, when the device reports no internet: records
    // the offline session (crash key, offline-flag file) and shows the SDK
    // popup or, with its popup switch off, the native dialog.
    static void ShowNetworkOfflineDialog();
    // The general alert: the SDK popup, else (switched off or not shown) the
    // native dialog. A missing title or message shows as empty.
    static void ShowAlertDialog(const std::optional<std::string>& title,
                                const std::optional<std::string>& message);
    // Whether the SDK draws popups of this type (else the native dialog).
    static bool UseNewPopupSystem(PopupType type);

    // The save copy kept on the backend and its collectibles (this game binds
    // no model). The model is held until the end of the run.
    template <class T>
    static void LoadStorage(std::shared_ptr<T> model, bool autoClaim) {
        LogLoadingStorage();
        TarvelonStorageManager::GetInstance().LoadStorage(std::move(model), autoClaim);
    }
    static void SaveStorage();
    static int GetPendingCollectiblesCount();
    static bool HasPendingCollectibles();
    static std::vector<CollectibleInfo> GetPendingCollectibles();
    static void ClaimNextCollectible();

    // Live-ops offers. The listener hears readiness, shown offers, purchase
    // requests and dismissals; without one they go nowhere.
    static void SetOfferListener(std::shared_ptr<ITarvelonOfferListener> listener);
    // Asks the live-ops service about an offer at the metadata's trigger
    // point; null (at once) while "live_ops_tool_enabled" is off or without
    // the live-ops adapter.
    static void IsOfferEligibleToShow(const OfferMetaData& offerMetaData,
                                      std::function<void(const OfferData*)> callback);
    static void OfferShownEvent(const std::string& userSegment, const std::string& iapItemName,
                                const std::string& offerName, const std::string& triggerPoint);
    static void OfferAcceptedEvent(const std::string& userSegment, const std::string& iapItemName,
                                   const std::string& offerName);
    static void OfferCanceledEvent(const std::string& userSegment, const std::string& iapItemName,
                                   const std::string& offerName);
    static void OfferClosedEvent(const std::string& closeReason, const std::string& iapItemName,
                                 const std::string& userSegment, const std::string& offerName = "",
                                 const std::string& triggerPoint = "");
    static void TriggerLiveOpsReady(bool isOfferAssetsReady, bool isOfferProductsReady);
    static void TriggerOfferShown(const OfferData& offer);
    static void TriggerOfferPurchaseRequested(const PurchaseOption& option);
    static void TriggerOfferDismissed();

    // The legal and privacy settings: fetched from the backend
    // ("/v3/settings") and shown in the settings popup, or in the bridge's
    // native settings view when its popup switch is off.
    static void ShowSettingsView();
    static void ShowSettingsViewInGame();
    static void ShowSettingsContentInGame(const SettingsResponse& settingsData);
    // The settings popup's "Consent Settings": the consent platform's second layer.
    static void OnCmpButtonClicked();
    // The in-game settings panel; the chat entry follows "tarvelon_chat_enabled",
    // the support entry the open answer's support desk switch.
    static void ShowInGameSettingsPopup(std::function<void(bool)> onVibrationChanged,
                                        std::function<void(bool)> onSoundChanged,
                                        std::function<void()> onChatRequested,
                                        std::function<void()> onRestorePurchasesRequested);

    static void TriggerApplicationFocusTrue();
    static void TriggerDeepLink(const std::string& url);
    static void TriggerWebViewClosed(const std::string& url);
    static void TriggerCollectibleClaimed();

    struct Report {
        std::string type;
        std::int32_t level = 0;
        std::string levelId;
        std::optional<Params> parameters;
    };
    // The latest reports (at most MaxReports), oldest first, sent or not.
    static constexpr std::size_t MaxReports = 512;
    static const std::vector<Report>& Reports();
    // For tests.
    static void ClearReports();
    // The reports, the facade's static events and the user state. For tests.
    static void ResetForTests();

private:
    static void LogLoadingStorage();
    static std::vector<Report>& Recorded();
    static void Record(const std::string& type, std::int32_t level, const std::string& levelId,
                       const std::optional<Params>& parameters);
    static void IapEvent(const char* name, const std::string& productId, double price,
                         const std::string& currency, const std::string& source,
                         const std::optional<Params>& parameters);
    static void SendEvent(const char* path, const std::string& type, std::int32_t level,
                          const std::string& originalLevelId, std::int64_t levelTime,
                          const std::optional<Params>& parameters);
};
