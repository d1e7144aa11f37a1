/*
 * Defines what the web store sends and receives as JSON, plus the error record for its payments.
 * Requests extend BaseData and write themselves through ToJson, while responses are filled from
 * JSON by the record macro or by a handwritten from_json.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "sdk/BaseData.h"

// The web store's records. Requests are the envelope plus their own members.

struct StartCheckoutRequest : BaseData {
    std::string productId;
    bool isTest = false;
    // The base call comes first, so the envelope is written before this request's members are
    // added to the same JSON object.
    void ToJson(nlohmann::json& json) const override {
        BaseData::ToJson(json);
        json["productId"] = productId;
        json["isTest"] = isTest;
    }
};

struct MarkPaymentProcessedRequest : BaseData {
    std::string transactionId;
    void ToJson(nlohmann::json& json) const override {
        BaseData::ToJson(json);
        json["transactionId"] = transactionId;
    }
};

struct PaymentCheckoutResponse {
    std::string escrowCode;
    std::int64_t expiry = 0;  // passed on to the checkout page unchanged
};
ENGINE_JSON_RECORD(PaymentCheckoutResponse, escrowCode, expiry)

struct TarvelonProduct {
    std::string productId;
    double price = 0.0;  // USD
};
ENGINE_JSON_RECORD(TarvelonProduct, productId, price)

// A payment waiting to be granted; the product may be absent.
struct TarvelonPayment {
    std::optional<TarvelonProduct> purchasedProduct;
    std::string transactionId;
};
// The shape is checked before the payment is touched. The reset then drops values of an earlier
// read, so a reused record cannot keep an old product.
inline void from_json(const nlohmann::json& json, TarvelonPayment& payment) {
    engine::json::RequireObject(json);
    payment = TarvelonPayment{};
    engine::json::Member(json, "purchasedProduct", payment.purchasedProduct);
    engine::json::Member(json, "transactionId", payment.transactionId);
}

// The numbers are spelled out, so adding a value in the middle does not shift the others.
enum class TarvelonPaymentErrorType {
    Unknown = 0,
    ProductsFetchFailed = 1,
    StartCheckoutFailed = 2,
    NoEscrowCode = 3,
    PendingCheckFailed = 4,
    ConfirmPurchaseInvalidTransaction = 5,
    ConfirmPurchaseBackendFailed = 6,
};

struct TarvelonPaymentsError {
    TarvelonPaymentErrorType Type = TarvelonPaymentErrorType::Unknown;
    std::string Message;
    std::string RawError;
    std::string ProductId;
    std::string TransactionId;
};
