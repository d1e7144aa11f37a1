/*
 * Runs web purchases from the product list through checkout to backend confirmation. PurchaseWeb
 * opens a checkout page, and its closing or the app's regained focus starts a poll that hands new
 * payments to the game through OnPaymentPending. The game answers with ConfirmPurchase, which puts
 * the transaction into a stored queue that is sent until the backend accepts it. State is static
 * and shared by the response handlers, so Initialize has to come first.
 */
#include "sdk/store/TarvelonPayments.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Preferences.h"
#include "platform/Time.h"
#include "platform/net/OpenUrl.h"
#include "platform/net/Url.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/Params.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonData.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/events/PlayRecords.h"

namespace {

namespace Keys {
constexpr RemoteConfigKey<bool> TestEnabled{"ds_payments_test_enabled", false};
constexpr RemoteConfigKey<bool> DevEnvEnabled{"ds_payments_dev_env_enabled", false};
constexpr RemoteConfigKey<bool> WebViewEnabled{"ds_webview_enabled", true};
// When on, this wins over the web view setting, as PurchaseWeb tests it first.
constexpr RemoteConfigKey<bool> UseCustomTabs{"ds_use_chrome_custom_tabs", false};
// A plain name rather than a typed key; CheckoutUrl supplies the fallback when it reads the value.
constexpr const char* CheckoutVar = "ds_checkout_var";
constexpr RemoteConfigKey<bool> CheckoutDevUrlEnabled{"ds_payments_checkout_dev_url_enabled",
                                                      false};
constexpr const char* CheckoutSuccessPath = "ds_checkout_success_path";
// With these fallbacks a poll makes up to 8 checks, with pauses of 1, 2, 4, 8, 16, 32 and 32
// seconds between them: 95 seconds of waiting, plus the time of the requests.
constexpr RemoteConfigKey<std::int32_t> PollingMaxAttempts{"ds_polling_max_attempts", 8};
constexpr RemoteConfigKey<float> PollingInitialInterval{"ds_polling_initial_interval", 1.0f};
constexpr RemoteConfigKey<float> PollingMaxInterval{"ds_polling_max_interval", 32.0f};
constexpr RemoteConfigKey<float> PollingTimeout{"ds_polling_timeout", 5.0f};
}  // namespace Keys

// Every start of a poll; a poll that is no longer the latest ends.
std::uint64_t pollGeneration = 0;
// Describes the latest poll only: StartPolling sets it, and a poll that has been replaced must not
// clear it.
bool polling = false;

// Also fills the record's base fields, so callers here pass a fresh request with just its own
// members set.
std::string Wrapped(BaseData& record) {
    TarvelonCore* core = TarvelonCore::Instance();
    const std::int64_t session = core ? core->GetCurrentSession().start_time : 0;
    record.FillBaseData(session);
    return TarvelonData::Wrap(record.ToJsonString(), session).ToJsonString();
}

// Without a core it returns and calls neither handler, so callers check for the core first. The
// record is turned into text before the coroutine starts, which lets callers pass a local request.
template <class Answer>
void Post(const std::string& url, BaseData& record,
          std::function<void(const GenericResponse<Answer>&)> onAnswer,
          std::function<void(const std::string&)> onError,
          std::optional<double> timeout = std::nullopt) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    GenericNetworkManager<Answer> manager;
    core->StartCoroutine(manager.PostWithResponse(url, Wrapped(record), std::move(onAnswer),
                                                  std::move(onError), timeout));
}

Params PaymentParams(const std::string& productId, double price, const std::string& transactionId) {
    return Params::New()
        .Set("product_id", productId)
        .Set("price", price)
        .Set("transaction_id", transactionId);
}

}  // namespace

void TarvelonPayments::Initialize(ProductsCallback onProductsFetched,
                                  PaymentCallback onPaymentPending, ErrorCallback onError) {
    // A second call changes nothing; its callbacks are dropped.
    if (_isInitialized) return;
    _isTestMode = ReadRemote(Keys::TestEnabled);
    TarvelonConstants::SetIsDevUrlEnabled(ReadRemote(Keys::DevEnvEnabled));
    // The callbacks are in place before the queue is loaded, so that a loading error reaches
    // OnError.
    OnProductsFetched = std::move(onProductsFetched);
    OnPaymentPending = std::move(onPaymentPending);
    OnError = std::move(onError);
    _notifiedPendingThisSession.clear();
    LoadConfirmationQueue();
    _webViewClosedHandle = Tarvelon::OnWebViewClosed.Subscribe(
        [](const std::string& reason) { OnCheckoutClosed(reason); });
    // Focus is a second sign that the player is back, needed for pages opened outside the app's
    // own web view.
    _focusHandle = Tarvelon::OnApplicationFocusTrue.Subscribe([] { OnCheckoutClosed("focus"); });
    // Set before the calls below, because CheckPendingPayments returns at once while it is false.
    _isInitialized = true;
    FetchProducts();
    CheckPendingPayments(std::nullopt, nullptr);
    // Sends the confirmations left over from an earlier run.
    ProcessConfirmationQueue();
}

void TarvelonPayments::ResetForTests() {
    Tarvelon::OnWebViewClosed.Unsubscribe(_webViewClosedHandle);
    Tarvelon::OnApplicationFocusTrue.Unsubscribe(_focusHandle);
    // Makes a poll that is still running end at its next generation test.
    ++pollGeneration;
    polling = false;
    OnProductsFetched = nullptr;
    OnPaymentPending = nullptr;
    OnError = nullptr;
    OnPaymentDialogueClosed = nullptr;
    _isPurchaseFlowActive = _isTestMode = _isInitialized = false;
    _isCheckingPurchases = _hasLoggedCheckingEvent = false;
    _activePollingCoroutine = {};
    // Clears memory only. The stored queue stays in Preferences, and the next Initialize loads it
    // again.
    _confirmationQueue.clear();
    _activeConfirmations.clear();
    _knownPendingTransactionIds.clear();
    _notifiedPendingThisSession.clear();
    _pendingPaymentInfo.clear();
    TarvelonConstants::SetIsDevUrlEnabled(false);
}

bool TarvelonPayments::IsPolling() {
    return polling;
}

// ---- Confirmation queue ----

void TarvelonPayments::LoadConfirmationQueue() {
    _confirmationQueue.clear();
    if (!engine::Preferences::HasKey(ConfirmQueueKey)) return;
    try {
        const auto ids = engine::json::Get<std::vector<std::string>>(
            nlohmann::json::parse(engine::Preferences::GetString(ConfirmQueueKey)));
        _confirmationQueue.insert(ids.begin(), ids.end());
    } catch (const std::exception& e) {
        // A damaged text is reported and the session starts with an empty queue, so the failure
        // does not stop Initialize.
        _confirmationQueue.clear();
        RaiseError(TarvelonPaymentErrorType::Unknown,
                   "Failed to load confirmation queue, clearing local data.", e.what());
    }
}

void TarvelonPayments::SaveConfirmationQueue() {
    // Stored as a JSON array of ids, such as ["t1","t2"]; an empty queue is written as an empty
    // array, so confirmed ids do not come back after a restart.
    engine::Preferences::SetString(
        ConfirmQueueKey, nlohmann::json(std::vector<std::string>(_confirmationQueue.begin(),
                                                                 _confirmationQueue.end()))
                             .dump());
    if (!engine::Preferences::Save())
        RaiseError(TarvelonPaymentErrorType::Unknown, "Failed to save confirmation queue.");
}

// ---- Products ----

void TarvelonPayments::FetchProducts() {
    // Checked here because Post would return silently and the game would never hear about the
    // failure.
    if (!TarvelonCore::Instance()) {
        RaiseError(TarvelonPaymentErrorType::ProductsFetchFailed,
                   "TarvelonCore.Instance is null while fetching products.");
        return;
    }
    Tarvelon::Event("tarvelon_ds_product_fetching", -1);
    BaseData request;
    Post<std::vector<TarvelonProduct>>(
        TarvelonConstants::DS_LIST_PRODUCTS(), request,
        [](const GenericResponse<std::vector<TarvelonProduct>>& answer) {
            // An answer without data becomes an empty list, and the callback still runs with it.
            const std::vector<TarvelonProduct> products =
                answer.data.value_or(std::vector<TarvelonProduct>{});
            Tarvelon::Event(
                "tarvelon_ds_product_fetched", -1,
                Params::New().Set("product_count", static_cast<std::int32_t>(products.size())));
            if (OnProductsFetched) OnProductsFetched(products);
        },
        [](const std::string& error) {
            RaiseError(TarvelonPaymentErrorType::ProductsFetchFailed, "Failed to fetch products.",
                       error);
        });
}

// ---- Checkout ----

void TarvelonPayments::PurchaseWeb(const std::string& productId,
                                   std::function<void()> onPaymentDialogueClosed) {
    // Sent before the checks, so it counts attempts, including those that fail right below.
    Tarvelon::Event("tarvelon_ds_escrow_started", -1, Params::New().Set("product_id", productId));
    if (!_isInitialized) {
        RaiseError(TarvelonPaymentErrorType::StartCheckoutFailed,
                   "TarvelonPayments not initialized.", "", productId);
        return;
    }
    if (!TarvelonCore::Instance()) {
        RaiseError(TarvelonPaymentErrorType::StartCheckoutFailed, "TarvelonCore.Instance is null.",
                   "", productId);
        return;
    }
    // Kept until the checkout closes. If the checkout fails to start, the game learns of it
    // through OnError instead.
    OnPaymentDialogueClosed = std::move(onPaymentDialogueClosed);
    const bool useWebView = ReadRemote(Keys::WebViewEnabled);
    StartCheckoutRequest request;
    request.productId = productId;
    request.isTest = _isTestMode;
    // Only records the event. The handlers call RaiseError themselves, since each has its own
    // error type.
    const auto failed = [productId] {
        Tarvelon::Event("tarvelon_ds_escrow_failed", -1,
                        Params::New().Set("product_id", productId));
    };
    Post<PaymentCheckoutResponse>(
        TarvelonConstants::DS_START_CHECKOUT(), request,
        [productId, useWebView, failed](const GenericResponse<PaymentCheckoutResponse>& answer) {
            if (!answer.data || answer.data->escrowCode.empty()) {
                RaiseError(TarvelonPaymentErrorType::NoEscrowCode,
                           "Checkout could not start: no escrow code returned.", "", productId);
                failed();
                return;
            }
            const PaymentCheckoutResponse& checkout = *answer.data;
            Tarvelon::Event("tarvelon_ds_escrow_completed", -1,
                            Params::New()
                                .Set("product_id", productId)
                                .Set("escrow_code", checkout.escrowCode)
                                .Set("expiry", static_cast<double>(checkout.expiry)));
            std::string url = CheckoutUrl(checkout.escrowCode, checkout.expiry, useWebView);
            // Set before a page opens, so that the next close or focus signal is taken as the end
            // of this checkout.
            _isPurchaseFlowActive = true;
            // Lets the poll after this checkout log one new checking event; its further checks
            // stay quiet.
            _hasLoggedCheckingEvent = false;
            if (ReadRemote(Keys::UseCustomTabs)) {
                // Built again with the direct form, because the first url may carry the web view's
                // context and redirect settings.
                url = CheckoutUrl(checkout.escrowCode, checkout.expiry, false);
                Tarvelon::Event("tarvelon_ds_checkout_started", -1,
                                Params::New().Set("url", url).Set("method", "chrome_custom_tabs"));
                TarvelonAndroid::openURLInChromeCustomTab(url);
                return;
            }
            Tarvelon::Event("tarvelon_ds_checkout_started", -1, Params::New().Set("url", url));
            if (useWebView)
                TarvelonAndroid::openURLInWebView(url);
            else
                engine::OpenUrl::Open(url);
        },
        [productId, failed](const std::string& error) {
            RaiseError(TarvelonPaymentErrorType::StartCheckoutFailed,
                       "Purchase failed while starting checkout.", error, productId);
            failed();
        });
}

std::string TarvelonPayments::CheckoutUrl(const std::string& escrowCode, std::int64_t expiry,
                                          bool useWebView) {
    // Both site roots are followed by a path that begins with a slash.
    const TarvelonSettings& settings = TarvelonSettings::Get();
    const std::string& site = ReadRemote(Keys::CheckoutDevUrlEnabled) ? settings.devPaymentSiteRoot
                                                                      : settings.paymentSiteRoot;
    // Query values are escaped: an escrow code holding "+", "&" or "#" must
    // reach the page as it is.
    const auto value = [](std::string_view text) { return engine::Url::EscapeQueryValue(text); };
    std::string url =
        site + "/checkout-v3?code=" + value(escrowCode) + "&expiry=" + std::to_string(expiry) +
        "&checkout_context=" + (useWebView ? "tindral_webview" : "tindral_direct") +
        "&checkout_var=" + value(RemoteConfig::GetInstance().Get(Keys::CheckoutVar, "default")) +
        "&client_id=3";
    // The web view always gets the fixed success path and the automatic redirect. The direct form
    // gets a success path only if remote config names one.
    if (useWebView) {
        url += "&auto_redirect=true&success_path=" + value("/checkout-completed-successfully");
    } else {
        const std::string successPath =
            RemoteConfig::GetInstance().Get(Keys::CheckoutSuccessPath, "");
        if (!successPath.empty()) url += "&success_path=" + value(successPath);
    }
    return url;
}

void TarvelonPayments::OnCheckoutClosed(const std::string& reason) {
    if (_isPurchaseFlowActive) {
        // Cleared first, because a web view close and a regained focus can both follow one
        // checkout. The second signal then takes the other branch, and neither the dialogue
        // callback nor the poll starts twice.
        _isPurchaseFlowActive = false;
        if (OnPaymentDialogueClosed) OnPaymentDialogueClosed();
        Tarvelon::Event("tarvelon_ds_checkout_completed", -1, Params::New().Set("reason", reason));
        StartPolling();
    } else {
        // Coming back without a checkout costs a single check, not a whole poll.
        CheckPendingPayments(std::nullopt, nullptr);
    }
    // Each return to the app is also a chance to resend confirmations that failed before.
    ProcessConfirmationQueue();
}

// ---- Pending payments ----

void TarvelonPayments::CheckForPendingPurchases() {
    CheckPendingPayments(std::nullopt, nullptr);
}

// Runs one check at a time. `onComplete` is called on success, on error and when the check is
// skipped, where it runs before this method returns; PollingRoutine waits for it and would hang
// otherwise.
void TarvelonPayments::CheckPendingPayments(std::optional<double> timeout,
                                            std::function<void()> onComplete) {
    if (_isCheckingPurchases || !_isInitialized || !TarvelonCore::Instance()) {
        if (onComplete) onComplete();
        return;
    }
    if (!_hasLoggedCheckingEvent) {
        _hasLoggedCheckingEvent = true;
        Tarvelon::Event("tarvelon_ds_payment_checking", -1);
    }
    _isCheckingPurchases = true;
    BaseData request;
    Post<std::vector<TarvelonPayment>>(
        TarvelonConstants::DS_LIST_PAYMENTS(), request,
        [onComplete](const GenericResponse<std::vector<TarvelonPayment>>& answer) {
            // Cleared before the list is handled, so that a game callback can start another check.
            _isCheckingPurchases = false;
            HandlePendingList(answer.data.value_or(std::vector<TarvelonPayment>{}));
            if (onComplete) onComplete();
        },
        [onComplete](const std::string& error) {
            _isCheckingPurchases = false;
            RaiseError(TarvelonPaymentErrorType::PendingCheckFailed,
                       "Failed to check pending payments.", error);
            if (onComplete) onComplete();
        },
        timeout);
}

void TarvelonPayments::HandlePendingList(const std::vector<TarvelonPayment>& payments) {
    // The set mirrors the latest list only. ConfirmPurchase accepts an id from here or from the
    // queue, and refuses others.
    _knownPendingTransactionIds.clear();
    for (const TarvelonPayment& payment : payments) {
        const std::string& id = payment.transactionId;
        if (id.empty()) continue;
        // Added before the callback below, so that the game may call ConfirmPurchase from inside
        // OnPaymentPending.
        _knownPendingTransactionIds.insert(id);
        // Skips payments already being confirmed or already handed over, so repeated checks do not
        // grant a product twice in one session.
        if (_confirmationQueue.count(id) || _notifiedPendingThisSession.count(id)) continue;
        const std::string productId =
            payment.purchasedProduct ? payment.purchasedProduct->productId : "";
        const double price = payment.purchasedProduct ? payment.purchasedProduct->price : 0.0;
        Tarvelon::Event("tarvelon_ds_payment_pending", -1, PaymentParams(productId, price, id));
        // Without a callback the payment is not marked as handed over, so a later check can still
        // deliver it.
        if (OnPaymentPending) {
            _notifiedPendingThisSession.insert(id);
            OnPaymentPending(TarvelonPayment{payment.purchasedProduct, id});
        }
    }
}

void TarvelonPayments::StartPolling() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core) return;
    // Only one poll runs at a time. The new generation number also ends an old one that gets past
    // the stop.
    if (_activePollingCoroutine) core->StopCoroutine(_activePollingCoroutine);
    ++pollGeneration;
    polling = true;
    _activePollingCoroutine = core->StartCoroutine(PollingRoutine());
}

engine::Routine TarvelonPayments::PollingRoutine() {
    const std::uint64_t generation = pollGeneration;
    const std::int32_t attempts = ReadRemote(Keys::PollingMaxAttempts);
    const float maxInterval = ReadRemote(Keys::PollingMaxInterval);
    const double timeout = ReadRemote(Keys::PollingTimeout);
    float pause = ReadRemote(Keys::PollingInitialInterval);
    // A poll succeeds when this set has grown, meaning that a new payment reached the game. With 2
    // ids at the start, a third one ends the loop.
    const std::size_t handedOverAtStart = _notifiedPendingThisSession.size();
    for (std::int32_t check = 0; check < attempts; ++check) {
        // Shared with the answer handler, which may run after this routine was stopped and must
        // still have something to write to.
        auto done = std::make_shared<bool>(false);
        CheckPendingPayments(timeout, [done] { *done = true; });
        while (!*done) co_await engine::NextFrame();
        // Leaves `polling` alone, because it now belongs to the newer poll.
        if (generation != pollGeneration) co_return;
        if (_notifiedPendingThisSession.size() > handedOverAtStart) break;
        // No pause after the last check, since nothing would follow it.
        if (check + 1 == attempts) break;
        co_await engine::WaitForSeconds(pause);
        // Doubles up to the limit: with a limit of 32, a pause of 16 becomes 32 and then stays
        // there. The first pause is used as configured.
        pause = std::min(pause * 2.0f, maxInterval);
    }
    if (generation == pollGeneration) polling = false;
}

// ---- Confirmation ----

void TarvelonPayments::ConfirmPurchase(const std::optional<TarvelonPayment>& payment) {
    if (!payment || payment->transactionId.empty()) {
        RaiseError(TarvelonPaymentErrorType::ConfirmPurchaseInvalidTransaction,
                   "ConfirmPurchase called with null or empty transactionId.");
        return;
    }
    const std::string& id = payment->transactionId;
    const std::string productId =
        payment->purchasedProduct ? payment->purchasedProduct->productId : "";
    const bool queued = _confirmationQueue.count(id) != 0;
    // A queued id is accepted even if the latest list lacks it, so that the game can retry a
    // confirmation that failed.
    if (!_knownPendingTransactionIds.count(id) && !queued) {
        RaiseError(TarvelonPaymentErrorType::ConfirmPurchaseInvalidTransaction,
                   "ConfirmPurchase called for transaction that is not reported as pending.", "",
                   productId, id);
        return;
    }
    // Revenue is tracked only when the id enters the queue, so confirming again while it waits
    // does not report the amount twice.
    if (!queued) {
        if (TarvelonCore* core = TarvelonCore::Instance(); core && core->attributionAdapter)
            core->attributionAdapter->TrackPurchaseRevenue(
                AttributionTokens::Ds_payment,
                payment->purchasedProduct ? payment->purchasedProduct->price : 0.0, "USD");
        _confirmationQueue.insert(id);
        _pendingPaymentInfo[id] = *payment;
        // Saved before the request goes out, so a confirmation cut off by an app exit is sent
        // again at the next Initialize.
        SaveConfirmationQueue();
    }
    ProcessConfirmationQueue();
}

void TarvelonPayments::ProcessConfirmationQueue() {
    if (_confirmationQueue.empty() || !TarvelonCore::Instance()) return;
    // A copy: answers may arrive while the ids are walked.
    const std::vector<std::string> ids(_confirmationQueue.begin(), _confirmationQueue.end());
    for (const std::string& id : ids) {
        // A request for this id is still on its way. Its handlers remove the mark, which makes the
        // id eligible again if it failed.
        if (_activeConfirmations.count(id)) continue;
        _activeConfirmations.insert(id);
        MarkPaymentProcessedRequest request;
        request.transactionId = id;
        Post<nlohmann::json>(
            TarvelonConstants::DS_MARK_PAYMENT_PROCESSED(), request,
            [id](const GenericResponse<nlohmann::json>&) {
                std::string productId;
                double price = 0.0;
                // Payment details live in memory only. For an id loaded from an earlier run the
                // event carries an empty product id and a price of 0.
                if (auto info = _pendingPaymentInfo.find(id);
                    info != _pendingPaymentInfo.end() && info->second.purchasedProduct) {
                    productId = info->second.purchasedProduct->productId;
                    price = info->second.purchasedProduct->price;
                }
                Tarvelon::Event("tarvelon_ds_payment_completed", -1,
                                PaymentParams(productId, price, id));
                _confirmationQueue.erase(id);
                _activeConfirmations.erase(id);
                _pendingPaymentInfo.erase(id);
                SaveConfirmationQueue();
            },
            [id](const std::string& error) {
                // The id stays in the queue, and only the in-flight mark goes. It is removed
                // before the error is raised, so a handler may call ConfirmPurchase again at once.
                // Otherwise the next close, focus or Initialize retries it.
                _activeConfirmations.erase(id);
                RaiseError(TarvelonPaymentErrorType::ConfirmPurchaseBackendFailed,
                           "Failed to confirm purchase with backend.", error, "", id);
                SaveConfirmationQueue();
            });
    }
}

// Logs first, then tells the game if it gave a callback. The raw error joins the log line after "
// | " only when there is one, while the callback receives each part separately.
void TarvelonPayments::RaiseError(TarvelonPaymentErrorType type, const std::string& message,
                                  const std::string& rawError, const std::string& productId,
                                  const std::string& transactionId) {
    TarvelonLog::LogError(
        Tag, "[TarvelonPayments] " + message + (rawError.empty() ? "" : " | " + rawError));
    if (OnError) OnError(TarvelonPaymentsError{type, message, rawError, productId, transactionId});
}
