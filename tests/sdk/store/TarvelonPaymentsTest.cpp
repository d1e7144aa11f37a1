/*
 * Runs the web store flow against scripted endpoints: product list, checkout, pending payments and
 * acknowledgement. The fixture starts the SDK, hands TarvelonPayments three callbacks and records
 * what they receive, next to the reports, the bridge calls and the revenue passed to the
 * attribution adapter. A payment goes from the pending list to the hand-over callback, then
 * through ConfirmPurchase to the acknowledgement, and a queue in the preferences carries
 * unacknowledged ones over a restart. Initialize has to come before purchases, and Settle lets
 * requests end before results are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/Url.h"
#include "sdk/AdapterDoubles.h"
#include "sdk/FakeAndroidBridge.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/store/TarvelonPayments.h"

namespace sdktest {
namespace {

using nlohmann::json;
using P = TarvelonPayments;

constexpr const char* kProducts = "/v3/direct_store/list_products";
constexpr const char* kCheckout = "/v3/direct_store/start_checkout";
constexpr const char* kPayments = "/v3/direct_store/list_ds_payments";
constexpr const char* kProcessed = "/v3/direct_store/mark_ds_payment_processed";

class RevenueRecorder : public NullAttribution {
public:
    void TrackPurchaseRevenue(const std::string& token, double revenue,
                              const std::string& currency) override {
        revenues.push_back(revenue);
        tokens.push_back(token);
        currencies.push_back(currency);
    }
    std::vector<double> revenues;
    std::vector<std::string> tokens, currencies;
};

json Payment(const std::string& id, const std::string& product = "gems", double price = 4.99) {
    return {{"purchasedProduct", {{"productId", product}, {"price", price}}},
            {"transactionId", id}};
}

class TarvelonPaymentsTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        backend.Route(TarvelonConstants::OPEN,
                      test::ScriptedResponse::Ok(json{
                          {"user_id", "u"},
                          {"remote_config_json",
                           ConfigText("t", {SdkRemoteKeys::LogsEnabled.key},
                                      {"true"})}}.dump()));
        backend.Route(kProducts,
                      test::ScriptedResponse::Ok(R"([{"productId":"gems","price":4.99}])"));
        backend.Route(kCheckout,
                      test::ScriptedResponse::Ok(R"({"escrowCode":"a+b&c","expiry":1700})"));
        // This route and the next take functions, so their answer is worked out at each request
        // and a test can change it without routing again.
        backend.Route(kPayments, [this] { return test::ScriptedResponse::Ok(Pending().dump()); });
        backend.Route(kProcessed, [this] {
            return processedOk ? test::ScriptedResponse::Ok("{}")
                               : test::ScriptedResponse::Status(500, "down");
        });
        Start();
    }

    void Start() {
        bridge = std::make_shared<FakeAndroidBridge>();
        TarvelonAndroid::SetControllerFactory([this] { return bridge; });
        LoadFirstScene();
        // The core must be ready before its adapter can be replaced. Each start gets a fresh
        // recorder, so revenue from before a restart is not in it.
        ASSERT_TRUE(StepUntil(SdkReady));
        attribution = std::make_shared<RevenueRecorder>();
        TarvelonCore::Instance()->attributionAdapter = attribution;
    }

    // Clears the payments state first, then restarts and starts the SDK again. The fixture's own
    // lists and the server's request log are kept, so counts run on across the restart.
    void RestartApp() {
        P::ResetForTests();
        Restart();
        Start();
    }

    // The pending list the backend answers, by call.
    json Pending() {
        // Calls are numbered from 0 across the whole test. The lock guards the counter and the
        // answer function, which runs while it is held and so must not take the lock itself.
        std::lock_guard lock(backend.mutex);
        const int call = pendingCalls++;
        return pendingAnswer ? pendingAnswer(call) : json::array();
    }
    void AnswerPending(std::function<json(int call)> answer) {
        std::lock_guard lock(backend.mutex);
        pendingAnswer = std::move(answer);
    }

    // A new product list replaces the recorded one, whereas payments and errors add up, which is
    // how a second hand-over would show.
    void Initialize() {
        P::Initialize([this](const std::vector<TarvelonProduct>& p) { products = p; },
                      [this](const TarvelonPayment& p) { handedOver.push_back(p.transactionId); },
                      [this](const TarvelonPaymentsError& e) { errors.push_back(e); });
    }
    // Until nothing is on the wire and the answers' routines have run.
    bool Settle() {
        // An answer's routine may start another request, so one idle moment does not count as the
        // end. Four idle steps in a row are needed: idle, idle, busy counts 1, 2, 0 and begins
        // again.
        int quiet = 0;
        return StepUntil([&] {
            quiet = engine::WebRequest::InFlight() == 0 ? quiet + 1 : 0;
            return quiet > 3;
        });
    }
    std::size_t CallsTo(const char* path) const { return backend.RequestsTo(path).size(); }

    std::shared_ptr<FakeAndroidBridge> bridge;
    std::shared_ptr<RevenueRecorder> attribution;
    std::function<json(int)> pendingAnswer;
    int pendingCalls = 0;
    std::atomic<bool> processedOk{true};
    std::vector<TarvelonProduct> products;
    std::vector<std::string> handedOver;
    std::vector<TarvelonPaymentsError> errors;
};

TEST_F(TarvelonPaymentsTest, InitializeListsProductsAndHandsOverPendingPaymentsOnce) {
    // The second entry has an empty transaction id and must not reach the callback.
    AnswerPending([](int) { return json::array({Payment("t1"), json{{"transactionId", ""}}}); });
    Initialize();
    Initialize();  // ignored
    ASSERT_TRUE(Settle());
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].productId, "gems");
    EXPECT_EQ(ReportsOf("tarvelon_ds_product_fetched").at(0).parameters->intVals.at(0).second, 1);
    EXPECT_EQ(handedOver, std::vector<std::string>{"t1"});
    // The server lists t1 again, but it has been handed over in this run, so neither a hand-over
    // nor a new pending report follows.
    P::CheckForPendingPurchases();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(handedOver.size(), 1u) << "once per run";
    EXPECT_EQ(ReportsOf("tarvelon_ds_payment_pending").size(), 1u);
    EXPECT_EQ(ReportsOf("tarvelon_ds_payment_checking").size(), 1u);
    EXPECT_EQ(CallsTo(kProducts), 1u);
    EXPECT_EQ(backend.badSignatures, 0);
}

TEST_F(TarvelonPaymentsTest, CheckoutFailuresAreReportedAndOpenNothing) {
    {
        engine::LogCapture log;
        P::PurchaseWeb("gems", nullptr);
        EXPECT_TRUE(log.Contains("[TarvelonPayments] TarvelonPayments not initialized."));
    }
    Initialize();
    ASSERT_TRUE(Settle());
    // A successful status without an escrow code is a failure of its own kind, told apart from the
    // 503 below.
    backend.Route(kCheckout, test::ScriptedResponse::Ok(R"({"expiry":5})"));
    P::PurchaseWeb("gems", nullptr);
    ASSERT_TRUE(Settle());
    backend.Route(kCheckout, test::ScriptedResponse::Status(503));
    P::PurchaseWeb("gems", nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Type, TarvelonPaymentErrorType::NoEscrowCode);
    EXPECT_EQ(errors[0].Message, "Checkout could not start: no escrow code returned.");
    EXPECT_EQ(errors[0].ProductId, "gems");
    EXPECT_EQ(errors[1].Type, TarvelonPaymentErrorType::StartCheckoutFailed);
    EXPECT_EQ(errors[1].Message, "Purchase failed while starting checkout.");
    EXPECT_EQ(ReportsOf("tarvelon_ds_escrow_failed").size(), 2u);
    // Three calls to PurchaseWeb were made, the one before Initialize included, against two
    // reported errors.
    EXPECT_EQ(ReportsOf("tarvelon_ds_escrow_started").size(), 3u);
    EXPECT_TRUE(bridge->CallsOf("openURLInWebView").empty());
    EXPECT_FALSE(P::IsPurchaseFlowActive());
}

TEST_F(TarvelonPaymentsTest, TheCheckoutAddressCarriesTheEscrowCodeUnchanged) {
    Initialize();
    ASSERT_TRUE(Settle());
    // Values with an ampersand show whether parameters are escaped one by one. Left raw,
    // code=a+b&c would fall apart into code=a+b and c, and the code would lose its end.
    RemoteConfig::GetInstance().SetValue("ds_checkout_var", "b&w");
    P::PurchaseWeb("gems", nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(RecordOf(backend.RequestsTo(kCheckout).at(0)).at("productId"), "gems");
    const auto opened = bridge->CallsOf("openURLInWebView");
    ASSERT_EQ(opened.size(), 1u);
    const std::string url = opened[0].args.at(0);
    EXPECT_EQ(url.rfind("https://pay.tarvelon.example/checkout-v3?", 0), 0u) << url;
    std::map<std::string, std::string> query;
    for (std::string pair : [&] {
             std::vector<std::string> parts;
             std::string rest = url.substr(url.find('?') + 1);
             // Cuts at each ampersand before anything is unescaped; what is left after the last
             // one is the final part, added below.
             for (std::size_t at; (at = rest.find('&')) != std::string::npos; rest.erase(0, at + 1))
                 parts.push_back(rest.substr(0, at));
             parts.push_back(rest);
             return parts;
         }()) {
        const std::size_t eq = pair.find('=');
        // A value that cannot be unescaped becomes a question mark and fails its comparison.
        query[pair.substr(0, eq)] = engine::Url::Unescape(pair.substr(eq + 1), true).value_or("?");
    }
    EXPECT_EQ(query["code"], "a+b&c");
    EXPECT_EQ(query["expiry"], "1700");
    EXPECT_EQ(query["checkout_context"], "tindral_webview");
    EXPECT_EQ(query["checkout_var"], "b&w");
    EXPECT_EQ(query["client_id"], "3");
    EXPECT_EQ(query["auto_redirect"], "true");
    EXPECT_EQ(query["success_path"], "/checkout-completed-successfully");
    EXPECT_TRUE(P::IsPurchaseFlowActive());
    EXPECT_EQ(ReportsOf("tarvelon_ds_checkout_started").at(0).parameters->stringVals.at(0).second,
              url);

    // Outside the web view: the direct context and the configured success path.
    const std::string direct = P::CheckoutUrl("x", 9, false);
    EXPECT_NE(direct.find("checkout_context=tindral_direct"), std::string::npos);
    EXPECT_EQ(direct.find("success_path"), std::string::npos);
}

TEST_F(TarvelonPaymentsTest, AQueuedPaymentIsNeitherAnnouncedNorHandedOverAgain) {
    processedOk = false;
    // The queue has to be stored before Initialize, which reads it. With the acknowledgement set
    // to fail, t1 stays both queued and listed by the server.
    engine::Preferences::SetString(P::ConfirmQueueKey, R"(["t1"])");
    AnswerPending([](int) { return json::array({Payment("t1"), Payment("t2", "coins", 0.99)}); });
    Initialize();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(handedOver, std::vector<std::string>{"t2"});
    const auto pending = ReportsOf("tarvelon_ds_payment_pending");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].parameters->stringVals.at(1).second, "t2");
    EXPECT_DOUBLE_EQ(pending[0].parameters->doubleVals.at(0).second, 0.99);
}

TEST_F(TarvelonPaymentsTest, AFailedAcknowledgementIsRetriedAfterARestart) {
    processedOk = false;
    AnswerPending([](int) { return json::array({Payment("t1")}); });
    Initialize();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(handedOver, std::vector<std::string>{"t1"});
    P::ConfirmPurchase(TarvelonPayment{TarvelonProduct{"gems", 4.99}, "t1"});
    ASSERT_TRUE(Settle());
    // Confirming twice is allowed while the acknowledgement is outstanding: the request is sent
    // again, but the revenue of 4.99 is not.
    P::ConfirmPurchase(TarvelonPayment{TarvelonProduct{"gems", 4.99}, "t1"});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(attribution->revenues, std::vector<double>{4.99}) << "revenue reported once";
    EXPECT_EQ(attribution->currencies, std::vector<std::string>{"USD"});
    EXPECT_EQ(CallsTo(kProcessed), 2u) << "the second confirm retries the acknowledgement";
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors.back().Type, TarvelonPaymentErrorType::ConfirmPurchaseBackendFailed);
    EXPECT_EQ(errors.back().TransactionId, "t1");
    // The id stands in the queue once, not twice, and this stored text is what the restart picks
    // up.
    EXPECT_EQ(engine::Preferences::GetString(P::ConfirmQueueKey), R"(["t1"])");
    EXPECT_TRUE(ReportsOf("tarvelon_ds_payment_completed").empty());

    // Unknown or empty transactions are refused.
    P::ConfirmPurchase(TarvelonPayment{std::nullopt, "nope"});
    P::ConfirmPurchase(std::nullopt);
    EXPECT_EQ(errors.back().Message, "ConfirmPurchase called with null or empty transactionId.");
    EXPECT_EQ(errors[errors.size() - 2].Message,
              "ConfirmPurchase called for transaction that is not reported as pending.");

    processedOk = true;
    RestartApp();
    // The server no longer lists t1, so the acknowledgement after the restart can come from the
    // stored queue alone.
    AnswerPending([](int) { return json::array(); });
    errors.clear();
    Initialize();
    ASSERT_TRUE(Settle());
    const auto acknowledged = backend.RequestsTo(kProcessed);
    ASSERT_EQ(acknowledged.size(), 3u);
    EXPECT_EQ(RecordOf(acknowledged[2]).at("transactionId"), "t1");
    // The completed report is sent when the backend accepts the acknowledgement, not when the game
    // confirms.
    ASSERT_EQ(ReportsOf("tarvelon_ds_payment_completed").size(), 1u);
    EXPECT_EQ(engine::Preferences::GetString(P::ConfirmQueueKey), "[]");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TarvelonPaymentsTest, ACorruptQueueGivesTheUnknownErrorAndStartsEmpty) {
    // The array is cut off. Though t1 can still be read in it, nothing of it is used: the queue is
    // empty and no acknowledgement goes out.
    engine::Preferences::SetString(P::ConfirmQueueKey, "[\"t1\", 7");
    Initialize();
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].Type, TarvelonPaymentErrorType::Unknown);
    EXPECT_EQ(errors[0].Message, "Failed to load confirmation queue, clearing local data.");
    EXPECT_TRUE(P::ConfirmationQueue().empty());
    EXPECT_EQ(CallsTo(kProcessed), 0u);
}

TEST_F(TarvelonPaymentsTest, OnlyTheFirstCloseEndsTheCheckoutAndPollingStopsAtAHandOver) {
    Initialize();
    ASSERT_TRUE(Settle());
    int closed = 0;
    P::PurchaseWeb("gems", [&] { ++closed; });
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(P::IsPurchaseFlowActive());
    // The third check after the close finds the payment.
    int before = 0;
    {
        std::lock_guard lock(backend.mutex);
        // The number of calls so far is also the number of the next one. With before = 1, calls 1
        // and 2 answer empty and call 3 brings t7.
        before = pendingCalls;
    }
    AnswerPending([before](int call) {
        return call >= before + 2 ? json::array({Payment("t7")}) : json::array();
    });
    ASSERT_TRUE(FakeAndroidBridge::Deliver("OnWebViewClosed", "user_closed"));
    // Regaining focus is a second sign that a checkout has ended. It arrives after the web view's
    // own message and must not run the callback or send the report again.
    Tarvelon::TriggerApplicationFocusTrue();
    EXPECT_EQ(closed, 1);
    const auto completed = ReportsOf("tarvelon_ds_checkout_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].parameters->stringVals.at(0).second, "user_closed");
    EXPECT_TRUE(P::IsPolling());
    EXPECT_EQ(ReportsOf("tarvelon_ds_payment_checking").size(), 2u) << "once more after a checkout";

    ASSERT_TRUE(StepUntil([] { return !P::IsPolling(); }));
    EXPECT_EQ(handedOver, std::vector<std::string>{"t7"});
    const std::size_t checks = CallsTo(kPayments);
    // Seventy seconds of stepped time would let a poll that is still scheduled show up as a
    // further request.
    StepSeconds(70.0);
    EXPECT_EQ(CallsTo(kPayments), checks) << "no check after the hand-over";
}

}  // namespace
}  // namespace sdktest
