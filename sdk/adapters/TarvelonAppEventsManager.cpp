/*
 * Starts the app-events SDK with advertiser tracking off, turns tracking on when allowed, and
 * forwards ad and purchase revenue. Activation is asynchronous when the SDK is not yet
 * initialised, and both routes end in ActivateWithoutTracking.
 */
#include "sdk/adapters/TarvelonAppEventsManager.h"

#include "sdk/TarvelonLog.h"

namespace {

void Called(const char* operation) {
    TarvelonLog::Log(TarvelonAppEventsManager::kTag, std::string(operation) + " is Called");
}

// Leaves both advertiser switches off whatever they were before, so AllowDataTracking has to come
// after activation to have a lasting effect.
void ActivateWithoutTracking(IAppEventsSdk& sdk) {
    sdk.ActivateApp();
    sdk.SetAdvertiserIdCollectionEnabled(false);
    sdk.SetAdvertiserTrackingEnabled(false);
}

}  // namespace

TarvelonAppEventsManager::TarvelonAppEventsManager(std::shared_ptr<IAppEventsSdk> sdk)
    : sdk_(std::move(sdk)) {}

void TarvelonAppEventsManager::ActivateAppEvents(const std::string& appId,
                                                 const std::string& clientToken) {
    Called("ActivateAppEvents");
    // An SDK that is already running is not initialised twice; it is only activated, with tracking
    // switched off again.
    if (sdk_->IsInitialized()) {
        ActivateWithoutTracking(*sdk_);
        return;
    }
    // The SDK outlives the completion, and the completion holds it.
    sdk_->Init(appId, clientToken, "en_US", [sdk = sdk_] {
        // The completion also runs after a failed start, so the state is checked before the SDK is
        // used.
        if (!sdk->IsInitialized()) {
            TarvelonLog::Log("TARVELON INIT", "App events SDK failed to initialise");
            return;
        }
        ActivateWithoutTracking(*sdk);
    });
}

void TarvelonAppEventsManager::AllowDataTracking() {
    Called("AllowDataTracking");
    if (!sdk_->IsInitialized()) return;
    sdk_->SetAdvertiserIdCollectionEnabled(true);
    sdk_->SetAdvertiserTrackingEnabled(true);
}

void TarvelonAppEventsManager::LogAdImpression(float revenue, const std::string& currency) {
    Called("LogAdImpression");
    sdk_->LogAppEvent("AdImpression", revenue, {{IAppEventsSdk::kCurrencyParameter, currency}});
}

void TarvelonAppEventsManager::LogPurchase(float amount, const std::string& currency) {
    Called("LogPurchase");
    sdk_->LogPurchase(amount, currency);
}
