#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Routine.h"
#include "sdk/store/PaymentRecords.h"

// Sales through the publisher's web store: the product list, a checkout page
// for an escrow code from the backend, the payments waiting to be granted
// (handed to the game once per run) and their acknowledgement once the game
// granted them. Granted ids wait in the preference "TARVELON_CONFIRM_QUEUE"
// until the backend acknowledged them, across restarts. Requests run as
// routines on the SDK core. Main thread only; nothing here runs before
// Initialize.
class TarvelonPayments {
public:
    static constexpr const char* Tag = "TarvelonPayments";
    static constexpr const char* ConfirmQueueKey = "TARVELON_CONFIRM_QUEUE";

    using ProductsCallback = std::function<void(const std::vector<TarvelonProduct>&)>;
    using PaymentCallback = std::function<void(const TarvelonPayment&)>;
    using ErrorCallback = std::function<void(const TarvelonPaymentsError&)>;

    // Once per run; later calls are ignored.
    static void Initialize(ProductsCallback onProductsFetched, PaymentCallback onPaymentPending,
                           ErrorCallback onError);
    static void PurchaseWeb(const std::string& productId,
                            std::function<void()> onPaymentDialogueClosed);
    // The game has granted `payment`.
    static void ConfirmPurchase(const std::optional<TarvelonPayment>& payment);
    static void CheckForPendingPurchases();

    // The checkout page's address for an escrow code.
    static std::string CheckoutUrl(const std::string& escrowCode, std::int64_t expiry,
                                   bool useWebView);

    static bool IsInitialized() { return _isInitialized; }
    static bool IsPurchaseFlowActive() { return _isPurchaseFlowActive; }
    static bool IsPolling();
    static const std::set<std::string>& ConfirmationQueue() { return _confirmationQueue; }

    // Back to "not initialised" (listeners removed, polling stopped). For tests.
    static void ResetForTests();

private:
    static void LoadConfirmationQueue();
    static void SaveConfirmationQueue();
    static void FetchProducts();
    static void OnCheckoutClosed(const std::string& reason);
    static void CheckPendingPayments(std::optional<double> timeout,
                                     std::function<void()> onComplete);
    static void HandlePendingList(const std::vector<TarvelonPayment>& payments);
    static void StartPolling();
    static engine::Routine PollingRoutine();
    static void ProcessConfirmationQueue();
    static void RaiseError(TarvelonPaymentErrorType type, const std::string& message,
                           const std::string& rawError = "", const std::string& productId = "",
                           const std::string& transactionId = "");

    static inline ProductsCallback OnProductsFetched;
    static inline PaymentCallback OnPaymentPending;
    static inline ErrorCallback OnError;
    static inline std::function<void()> OnPaymentDialogueClosed;
    static inline bool _isPurchaseFlowActive = false;
    static inline bool _isTestMode = false;
    static inline bool _isInitialized = false;
    static inline bool _isCheckingPurchases = false;
    static inline bool _hasLoggedCheckingEvent = false;
    static inline engine::RoutineHandle _activePollingCoroutine;
    static inline std::set<std::string> _confirmationQueue;
    static inline std::set<std::string> _activeConfirmations;
    static inline std::set<std::string> _knownPendingTransactionIds;
    static inline std::set<std::string> _notifiedPendingThisSession;
    static inline std::map<std::string, TarvelonPayment> _pendingPaymentInfo;
    static inline engine::EventHandle _webViewClosedHandle;
    static inline engine::EventHandle _focusHandle;
};
