// The facade's live-ops offer operations.
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/events/MetaDataUtils.h"

namespace {
// A function-local static, built on first use, so it is ready even if another file's static setup
// calls in early.
std::shared_ptr<ITarvelonOfferListener>& Listener() {
    static std::shared_ptr<ITarvelonOfferListener> listener;
    return listener;
}

// The parameters shared by the offer events. All three are strings, so a swapped argument compiles
// without complaint.
Params OfferParams(const std::string& userSegment, const std::string& iapItemName,
                   const std::string& offerName) {
    return Params::New()
        .Set("userSegment", userSegment)
        .Set("iapItemName", iapItemName)
        .Set("offerName", offerName);
}
}  // namespace

// Replaces the previous listener; null removes it. Nothing is replayed, so a listener set late
// misses earlier readiness calls.
void Tarvelon::SetOfferListener(std::shared_ptr<ITarvelonOfferListener> listener) {
    Listener() = std::move(listener);
}

void Tarvelon::IsOfferEligibleToShow(const OfferMetaData& offerMetaData,
                                     std::function<void(const OfferData*)> callback) {
    TarvelonCore* core = TarvelonCore::Instance();
    // With the feature off, or without a core or adapter, the callback is answered with null
    // before this method returns. Otherwise the answer comes through the adapter's request.
    if (!ReadRemote(SdkRemoteKeys::LiveOpsToolEnabled) || !core || !core->liveOpsAdapter) {
        if (callback) callback(nullptr);
        return;
    }
    core->liveOpsAdapter->OfferGenerateRequest(offerMetaData, std::move(callback));
}

void Tarvelon::OfferShownEvent(const std::string& userSegment, const std::string& iapItemName,
                               const std::string& offerName, const std::string& triggerPoint) {
    // Sent before the adapter is looked up, so the event goes out even when the counters cannot be
    // updated.
    Event("tarvelon_offer_shown", -1,
          OfferParams(userSegment, iapItemName, offerName).Set("triggerPoint", triggerPoint));
    TarvelonCore* core = TarvelonCore::Instance();
    if (!core || !core->liveOpsAdapter) {
        TarvelonLog::Log("LIVEOPS", "LiveOpsTarvelonAdapter is NULL");
        return;
    }
    // The counters take the whole offer from the adapter's last response, not from the names
    // passed in. Without a response, only the event is recorded.
    if (const Offer* offer = core->liveOpsAdapter->GetCurrentOfferResponse()) {
        MetaDataUtils& counters = MetaDataUtils::GetInstance();
        counters.AddOffer(*offer);
        counters.AddFirstOffer(*offer, triggerPoint);
    }
}

void Tarvelon::OfferAcceptedEvent(const std::string& userSegment, const std::string& iapItemName,
                                  const std::string& offerName) {
    Event("tarvelon_offer_purchased", -1, OfferParams(userSegment, iapItemName, offerName));
    // Counted by name alone, so unlike OfferShownEvent this needs neither the adapter nor a stored
    // response.
    MetaDataUtils::GetInstance().AddPurchasedOffer(offerName);
}

void Tarvelon::OfferCanceledEvent(const std::string& userSegment, const std::string& iapItemName,
                                  const std::string& offerName) {
    Event("tarvelon_offer_canceled", -1, OfferParams(userSegment, iapItemName, offerName));
}

// The parameter order differs from the other offer events: closeReason comes first, and
// iapItemName stands before userSegment.
void Tarvelon::OfferClosedEvent(const std::string& closeReason, const std::string& iapItemName,
                                const std::string& userSegment, const std::string& offerName,
                                const std::string& triggerPoint) {
    Params params = OfferParams(userSegment, iapItemName, offerName);
    params.Set("closeReason", closeReason).Set("triggerPoint", triggerPoint);
    Event("tarvelon_offer_closed", -1, params);
    // Raised after the event is recorded, so listeners that react to the closing run last.
    if (OnOfferClosed.ListenerCount() > 0) OnOfferClosed.Invoke();
}

// Called by the live-ops manager each time one side becomes ready, so the listener can hear from
// it several times and should wait until both values are true.
void Tarvelon::TriggerLiveOpsReady(bool isOfferAssetsReady, bool isOfferProductsReady) {
    if (const auto& listener = Listener())
        listener->OnLiveOpsReady(isOfferAssetsReady, isOfferProductsReady);
}

// This and the triggers below only forward to the listener. Without one, the call is dropped.
void Tarvelon::TriggerOfferShown(const OfferData& offer) {
    if (const auto& listener = Listener()) listener->OnOfferShown(offer);
}

void Tarvelon::TriggerOfferPurchaseRequested(const PurchaseOption& option) {
    if (const auto& listener = Listener()) listener->OnOfferPurchaseRequested(option);
}

void Tarvelon::TriggerOfferDismissed() {
    if (const auto& listener = Listener()) listener->OnOfferDismissed();
}
