/*
 * Joins a configured root and a path into a request URL, reading the settings again on each call.
 * No slash is added or checked at the join, so a path must bring its own leading one.
 */
#include "sdk/TarvelonConstants.h"

#include "sdk/TarvelonSettings.h"

std::string TarvelonConstants::ApiUrl(const std::string& path) {
    return TarvelonSettings::Get().apiRoot + path;
}

std::string TarvelonConstants::LiveOpsUrl(const std::string& path) {
    return TarvelonSettings::Get().liveOpsRoot + path;
}

std::string TarvelonConstants::PushUrl(const std::string& path) {
    return TarvelonSettings::Get().pushRoot + path;
}

std::string TarvelonConstants::DirectStoreBaseUrl() {
    const TarvelonSettings& settings = TarvelonSettings::Get();
    // With the flag off and an apiRoot of R, DS_LIST_PRODUCTS returns
    // R/v3/direct_store/list_products.
    return (isDevUrlEnabled ? settings.devApiRoot : settings.apiRoot) + "/v3";
}

std::string TarvelonConstants::DS_LIST_PRODUCTS() {
    return DirectStoreBaseUrl() + "/direct_store/list_products";
}

std::string TarvelonConstants::DS_START_CHECKOUT() {
    return DirectStoreBaseUrl() + "/direct_store/start_checkout";
}

std::string TarvelonConstants::DS_LIST_PAYMENTS() {
    return DirectStoreBaseUrl() + "/direct_store/list_ds_payments";
}

std::string TarvelonConstants::DS_MARK_PAYMENT_PROCESSED() {
    return DirectStoreBaseUrl() + "/direct_store/mark_ds_payment_processed";
}
